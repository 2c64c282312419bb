#pragma once

#include "DB/SQL/TBaseLocalDBConnection.h"

// A library on a database server, reached with the login of the connection (User, Password),
// registered by the server database module. Stores "Host" and "Database". Keeps local copies of
// playlists and handles its messages on a thread of its own.
class TDBConnectionPro : public TBaseLocalDBConnection, public virtual IDBConnectionPro {
public:
  // How the kind of server is reached: its back end's dialect key and its connection builder.
  struct TServerKind {
    const char* Dialect;
    Ref<ISQLConnection> (*Connect)(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                   const QString& iPassword, const QString& iExtraOptions);
  };

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TDBConnectionPro(const Ref<IInstanceData>& iInstance, const TServerKind& iKind);
  ~TDBConnectionPro() override;

  TDBCapabilities GetDBCapabilities() override {
    return {dbcLoginCredentials, dbcPlaylistCaching, dbcStorageRedirection};
  }
  QString GetHost() override { return ReadLocked(fHost); }
  void SetHost(const QString& iValue) override { SetField(fHost, kLoginChanged, iValue); }
  QString GetDatabase() override { return ReadLocked(fDatabase); }
  void SetDatabase(const QString& iValue) override { SetField(fDatabase, kLoginChanged, iValue); }

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  Ref<ISQLConnection> OpenSQLConnection(const QString& iUser, const QString& iPassword) override;

private:
  const TServerKind fKind;
  QString fHost;
  QString fDatabase;
};

// PostgreSQL (class ID "TrevalonDBPro"); a host "name:port" names the port, 5432 otherwise.
class TDBConnectionProPG : public TDBConnectionPro, public virtual IDBConnectionProPG {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TDBConnectionProPG(const Ref<IInstanceData>& iInstance);
  static Ref<ISQLConnection> CreateConnection(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                              const QString& iPassword, const QString& iExtraOptions);
};

// Microsoft SQL Server (class ID "TrevalonDBProMSSQL"); without a user, the system's login.
class TDBConnectionProMSSQL : public TDBConnectionPro, public virtual IDBConnectionProMSSQL {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TDBConnectionProMSSQL(const Ref<IInstanceData>& iInstance);
  static Ref<ISQLConnection> CreateConnection(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                              const QString& iPassword, const QString& iExtraOptions);
};

// MySQL and MariaDB (class ID "TrevalonDBProMySQL").
class TDBConnectionProMySQL : public TDBConnectionPro, public virtual IDBConnectionProMySQL {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TDBConnectionProMySQL(const Ref<IInstanceData>& iInstance);
  static Ref<ISQLConnection> CreateConnection(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                              const QString& iPassword, const QString& iExtraOptions);
};
