#pragma once

#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Instance/IDatabase.h"

// The instance's configured databases, stored as the sections "Database0", "Database1", … of the
// configuration category "database", each with "Type" naming the database's class.
class IDatabaseList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{3CB43F40-31DC-4DE8-8FD3-150C428AD0E0}"_guid;

  // Under the list's read lock; ERangeError for an index out of range.
  virtual Ref<IDatabase> GetItem(int iIndex) = 0;
  // Connects every enabled database now; one that fails is logged and left to its connect thread.
  virtual void ConnectAllSync() = 0;
  // Under the list's read lock: the first database whose unique ID is exactly iUniqueID, or none.
  virtual Ref<IDatabase> FindByUniqueID(const QString& iUniqueID) = 0;
  // Without the list's lock, from any thread: the first database other than iExcept whose unique ID
  // is iUniqueID, or with an empty iUniqueID the first other than iExcept; none when none is.
  // iUseDefault does not change the result.
  virtual Ref<IDatabase> FindByUniqueIDCached(const QString& iUniqueID, bool iUseDefault,
                                              const Ref<IDatabase>& iExcept) = 0;
};
