#pragma once

#include "Classes/Instance/IDatabase.h"

class ISQLConnection;

// A database that another product keeps on an SQL server.
class ISQLDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{26414284-B722-4BAF-8FC1-A3AC11AA3C09}"_guid;

  // The open connection; "Not connected." without one. The caller uses it outside the database's
  // lock, on one thread at a time.
  virtual Ref<ISQLConnection> GetConnection() = 0;
};
