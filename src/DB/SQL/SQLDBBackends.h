#pragma once

#include "DB/SQL/TSQLDBBackend.h"

// The back end of each SQL dialect: TSQLDBBackend with that dialect's insert keys, temporary
// tables and security roles (TSQLDialect).

class TSQLiteDBBackend : public TSQLDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TSQLiteDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                   TDBBackendOptions iOptions);
};

class TPostgreSQLDBBackend : public TSQLDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TPostgreSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                       TDBBackendOptions iOptions);
};

class TMSSQLDBBackend : public TSQLDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TMSSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                  TDBBackendOptions iOptions);
};

class TMySQLDBBackend : public TSQLDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TMySQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                  TDBBackendOptions iOptions);
};

// The back end of the dialect key ("sqlite", "pg", "mssql", "mysql") on an open connection; raises
// "Invalid database type: %s" for another key and the back end's own errors (schema version).
Ref<ISQLDBBackend> CreateSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                                      const QString& iDialect, TDBBackendOptions iOptions = {});
