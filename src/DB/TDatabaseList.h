#pragma once

#include "Classes/Config/TConfigObjectList.h"
#include "Classes/Instance/IDatabaseList.h"

#include <mutex>
#include <vector>

// The instance's configured databases ("Database0", "Database1", … of the category "database").
// A database's "DATABASE_CHANGE" counts as an item change. After every change of the members or
// their unique IDs the list reports each unique ID that two databases share, and copies its
// members to the cache that FindByUniqueIDCached reads without the list's lock.
class TDatabaseList : public TConfigObjectList, public virtual IDatabaseList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDatabaseList(const Ref<IInstanceData>& iInstance);
  TDatabaseList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);
  ~TDatabaseList() override;

  Ref<IDatabase> GetItem(int iIndex) override;
  // Connects outside the list's lock, which the databases share: one database's slow connect keeps
  // no other thread from the list.
  void ConnectAllSync() override;
  Ref<IDatabase> FindByUniqueID(const QString& iUniqueID) override;
  Ref<IDatabase> FindByUniqueIDCached(const QString& iUniqueID, bool iUseDefault,
                                      const Ref<IDatabase>& iExcept) override;

protected:
  void IncUpdateState() override;

private:
  std::vector<Ref<IDatabase>> Databases();

  std::mutex fCacheMutex;
  std::vector<Ref<IDatabase>> fCache;
  // The unique IDs the last check saw, in list order.
  QStringList fCheckedIDs;
};
