#pragma once

#include "modules/MiscDatabases/IConfigurableSQLDatabase.h"
#include "modules/MiscDatabases/TBaseSQLDatabase.h"

#include <QString>

// An SQL database reached with five settings: "Protocol" (the access layer's driver ID), "Host"
// (a port may follow after ":"), "Database", "User" and "Password" (stored as a password). Unique
// ID: the class ID, the host and the database joined by ":"; caption: the class description and the
// host in parentheses.
class TBaseConfigurableSQLDatabase : public TBaseSQLDatabase, public virtual IConfigurableSQLDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseConfigurableSQLDatabase(const Ref<IInstanceData>& iInstance);

  QString GetUniqueID() override;
  // The access layer's connection string of the settings: every value quoted by the layer's rule, so
  // a quote or ";" in a password stays part of it.
  QString ConnectionString();

protected:
  QString GetDefaultCaption() override;
  void DoConnect() override;

private:
  QString fProtocol;
  QString fHost;
  QString fDatabase;
  QString fUser;
  QString fPassword;
};
