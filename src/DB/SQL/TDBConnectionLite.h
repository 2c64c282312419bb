#pragma once

#include "DB/SQL/TBaseLocalDBConnection.h"

// A library in one SQLite file (class ID "TrevalonDBLite"), registered by the local-database
// module. The file must exist and end in ".trdb" (any letter case); logins play no part. Stores
// "Filename", with the root folder written as "$DATAFOLDER/" (read with "/" or "\"), and
// "Synchronous" when it is set.
class TDBConnectionLite : public TBaseLocalDBConnection, public virtual IDBConnectionLite {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBConnectionLite(const Ref<IInstanceData>& iInstance);
  ~TDBConnectionLite() override;

  // A connection to the file, which SQLite creates when it does not exist (the database tools'
  // copy target).
  static Ref<ISQLConnection> CreateConnection(const QString& iFilename, const QString& iSynchronousMode,
                                              const QString& iExtraOptions);

  TDBCapabilities GetDBCapabilities() override { return {dbcStorageRedirection}; }
  // "Database (Library.trdb)": the file's name tells libraries apart, in the panes and in the log
  // of a file that is missing or damaged.
  QString GetDefaultCaption() override;
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetField(fFilename, kLoginChanged, iValue); }
  QString GetSynchronousMode() override { return ReadLocked(fSynchronousMode); }
  void SetSynchronousMode(const QString& iValue) override { SetField(fSynchronousMode, kLoginChanged, iValue); }

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  Ref<ISQLConnection> OpenSQLConnection(const QString& iUser, const QString& iPassword) override;

private:
  QString fFilename;
  QString fSynchronousMode;
};
