/*
 * Defines one back end class per SQL dialect and picks among them by key; the classes differ only
 * in their class info and in the dialect handed to TSQLDBBackend.
 */
#include "DB/SQL/SQLDBBackends.h"

// Produces a class's ClassInfo and constructor. The class info is a function-local static, built
// on the first call and shared from then on; #ClassName turns the class name into its registered
// text.
#define TREVALON_DIALECT_BACKEND(ClassName, DialectKey)                                                        \
  const TInstanceObjectClass& ClassName::ClassInfo() {                                                        \
    static const auto info =                                                                                  \
        TInstanceObjectClass::Declare<ClassName, TSQLDBBackend>(QStringLiteral(#ClassName), {});              \
    return info;                                                                                              \
  }                                                                                                           \
  ClassName::ClassName(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,           \
                       TDBBackendOptions iOptions)                                                            \
      : TSQLDBBackend(iInstance, iConnection, TSQLDialect::ForKey(QStringLiteral(DialectKey)), iOptions) {}

// Each key here must equal the one that CreateSQLDBBackend compares for the same class.
TREVALON_DIALECT_BACKEND(TSQLiteDBBackend, "sqlite")
TREVALON_DIALECT_BACKEND(TPostgreSQLDBBackend, "pg")
TREVALON_DIALECT_BACKEND(TMSSQLDBBackend, "mssql")
TREVALON_DIALECT_BACKEND(TMySQLDBBackend, "mysql")

#undef TREVALON_DIALECT_BACKEND

Ref<ISQLDBBackend> CreateSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                                      const QString& iDialect, TDBBackendOptions iOptions) {
  // The comparison is exact and case-sensitive: "sqlite" matches, "SQLite" goes on to the refusal
  // below.
  if (iDialect == u"sqlite") return MakeRef<TSQLiteDBBackend>(iInstance, iConnection, iOptions);
  if (iDialect == u"pg") return MakeRef<TPostgreSQLDBBackend>(iInstance, iConnection, iOptions);
  if (iDialect == u"mssql") return MakeRef<TMSSQLDBBackend>(iInstance, iConnection, iOptions);
  if (iDialect == u"mysql") return MakeRef<TMySQLDBBackend>(iInstance, iConnection, iOptions);
  // The dialect's own refusal of an unknown key.
  TSQLDialect::ForKey(iDialect);
  // Gives this path a return value; ForKey raises for an unknown key first.
  return {};
}
