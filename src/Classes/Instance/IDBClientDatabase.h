#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDatabase.h"

// A database reached through the database server: its storages' files are "dbserver:<database
// ID>:<storage>:<path>" names, which only it can turn into URLs.
class IDBClientDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{294C8213-B33A-4705-89E5-A1AE3451B842}"_guid;

  // Whether the name is a file of this database; its URL path, or with iAbsolute the whole URL
  // with the credentials.
  virtual bool ResolveDBUrl(const QString& iFilename, bool iAbsolute, QString& oURL) = 0;
  // The modification date of a file of this database on the server; false when the name is no
  // file of this database or the server gives no date.
  virtual bool GetFileDate(const QString& iFilename, TDateTime& oDate) = 0;
};
