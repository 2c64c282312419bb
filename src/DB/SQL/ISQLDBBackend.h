#pragma once

#include "Classes/SQL/ISQLConnection.h"
#include "DB/IDBBackend.h"

class IStrings;

// A back end that serves the library from an SQL database.
class ISQLDBBackend : public virtual IDBBackend {
public:
  static constexpr TGUID IID = "{16E70816-CFFC-4471-8D0E-E91381D6E1C0}"_guid;

  // The connection the back end serves from (for the database tools and the local connections).
  virtual Ref<ISQLConnection> GetConnection() = 0;
  // The file names of the items in a storage, in order of file name, with their item IDs in the
  // same order. A storage that is not a number raises the conversion error. Under the update lock.
  virtual void GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) = 0;
};
