/*
 * Sets up the PostgreSQL roles and checks them from both sides: the texts the setup procedures
 * return, and what logins holding those roles can do. One connection creates the schema, roles,
 * permissions and test logins. Each login then opens its own connection, where the dialect reads
 * its level. The order matters, since the grants need the roles and the later connections need the
 * logins.
 */
#include "DBSchemaCatalogue.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/DBSetupProcedures.h"
#include "DB/SQL/TSQLDialect.h"
#include "support/SQLTestServers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kAllRolesCreated =
    "trevalon_readonly: created\rtrevalon_studio: created\rtrevalon_dj: created\r"
    "trevalon_foldermanager: created\rtrevalon_manager: created\rtrevalon_admin: created\r";

// Swaps the user in a copy of the connection string. The match is exact, so a string without that
// user entry comes back unchanged and would connect as its original user.
QString LoginConnection(const QString& iDatabase, const QString& iUser) {
  return QString(iDatabase).replace(QStringLiteral("User_name=trevalon;"), QStringLiteral("User_name=%1;").arg(iUser));
}

TEST(DBRolesIntegration, PostgreSQLRolesGrantTheirLevels) {
  const QString database = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(database.isEmpty());
  const Ref<ISQLConnection> setup = CreateSQLConnection(database);
  CreateDBSchema(*setup, QStringLiteral("pg"));
  EXPECT_EQ(RunCreateDBRoles(*setup, QStringLiteral("pg")), kAllRolesCreated);
  // A second run must change nothing and report each of the six roles as existing.
  EXPECT_EQ(RunCreateDBRoles(*setup, QStringLiteral("pg")), QString::fromLatin1(kAllRolesCreated).replace(QStringLiteral("created"), QStringLiteral("already exists")));
  EXPECT_EQ(RunSetDBRolePermissions(*setup, QStringLiteral("pg")), "Role permissions set successfully.");

  // Statements run in order, each role before its grant. The quoted upper-case role is distinct
  // from the lower-case one, as PostgreSQL folds only unquoted names.
  for (const char* statement :
       {"CREATE ROLE dj_manager LOGIN", "GRANT trevalon_dj TO dj_manager", "GRANT trevalon_manager TO dj_manager",
        "CREATE ROLE \"TREVALON_DJ\" NOLOGIN", "CREATE ROLE capitals LOGIN", "GRANT \"TREVALON_DJ\" TO capitals",
        "CREATE ROLE nobody LOGIN", "CREATE ROLE dj LOGIN", "GRANT trevalon_dj TO dj"})
    setup->PrepareStatement(QString::fromLatin1(statement))->ExecuteUpdatePrepared();

  const std::unique_ptr<TSQLDialect> dialect = TSQLDialect::ForKey(QStringLiteral("pg"));
  struct TLoginLevel {
    const char* User;
    bool HasLevel;
    TDBUserLevel Level;
  };
  // With two roles the higher one counts: dj_manager holds DJ and manager and must read as
  // ulManager. A login without a role must give false, and its level is then not compared.
  for (const TLoginLevel& login : {TLoginLevel{"dj_manager", true, ulManager}, TLoginLevel{"capitals", true, ulDJ},
                                   TLoginLevel{"nobody", false, ulReadOnly}, TLoginLevel{"dj", true, ulDJ}}) {
    const Ref<ISQLConnection> connection = CreateSQLConnection(LoginConnection(database, QString::fromLatin1(login.User)));
    TDBUserLevel level = ulReadOnly;
    EXPECT_EQ(dialect->TryReadUserLevel(*connection, level), login.HasLevel) << login.User;
    if (login.HasLevel) {
      EXPECT_EQ(level, login.Level) << login.User;
    }
  }

  // The DJ writes the playlist, reads the configuration and may not change it.
  const Ref<ISQLConnection> dj = CreateSQLConnection(LoginConnection(database, QStringLiteral("dj")));
  dj->PrepareStatement(QStringLiteral("INSERT INTO playlist (station, subplaylist, slot, pos) VALUES (1, 0, '2024-05-01 10:00:00', 0)"))
      ->ExecuteUpdatePrepared();
  EXPECT_EQ(QueryDBValue(*dj, QStringLiteral("SELECT value FROM config WHERE name='schemaversion'")), "24");
  EXPECT_THROW(dj->PrepareStatement(QStringLiteral("UPDATE config SET value='x' WHERE name='dbid'"))->ExecuteUpdatePrepared(),
               ESQLError);
  EXPECT_THROW(dj->PrepareStatement(QStringLiteral("INSERT INTO stations (name) VALUES ('Mine')"))->ExecuteUpdatePrepared(),
               ESQLError);
}

}  // namespace
