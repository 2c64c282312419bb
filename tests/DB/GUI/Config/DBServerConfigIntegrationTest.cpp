/*
 * Drives the configuration dialogs of SQLite, PostgreSQL and MySQL libraries against a temporary
 * file and the test servers, and checks the outcome in the dialog's fields, in the messages and in
 * the data that was stored. The usual path is to queue button answers with Answer, click, and
 * compare fShown with the expected texts. Answers have to be queued before the click, because a
 * modal message box holds the click up until a timer presses its button. A test that needs a
 * server fails at once when TSQLTestServers has no connection string for it.
 */
#include "TDBConfigGuiTest.h"

#include "DBSchemaCatalogue.h"

#include "DB/GUI/Config/TDBLiteConfigForm.h"
#include "DB/GUI/Config/TDBProMySQLConfigForm.h"
#include "DB/GUI/Config/TDBProPGConfigForm.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "support/SQLTestServers.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// First argument of the configuration reads below; the dialog's saved setup login is found under
// this name.
const QString kPreferences = QStringLiteral("preferences");

// Wants upper-case hex digits in groups of 8-4-4-4-12 inside braces, 38 characters in all; an ID
// in lower case does not match.
bool IsBracedID(const QString& iID) {
  static const QRegularExpression braced(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
  return braced.match(iID).hasMatch();
}

// The expected report with one line per role, so "created" gives "trevalon_readonly: created"
// first. The order of the levels counts, because the tests compare whole lists.
QStringList RoleLines(const QString& iVerb) {
  QStringList lines;
  for (const char* level : {"readonly", "studio", "dj", "foldermanager", "manager", "admin"})
    lines << QStringLiteral("trevalon_%1: %2").arg(level, iVerb);
  return lines;
}

}  // namespace

// Adds nothing to the base fixture but a suite name of its own.
class DBServerConfigIntegration : public TDBConfigGuiTest {};

// The setup makes a library of the current version with a new braced ID in every dialect.
TEST_F(DBServerConfigIntegration, SetupMakesALibraryOfTheCurrentVersion) {
  for (const char* dialect : {"sqlite", "pg", "mysql"}) {
    // One fixture serves all three passes, so the message of the previous dialect has to go first.
    fShown.clear();
    Answer({"OK"});
    QString id;
    Ref<ISQLConnection> library;
    if (QString(dialect) == "sqlite") {
      // Without a file name there is nothing to accept, so OK stays disabled until a database has
      // been created.
      const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
      EXPECT_FALSE(form->btnOk->isEnabled());
      form->CreateNewDatabase(TempPath("new.trdb"));
      EXPECT_TRUE(form->btnOk->isEnabled());
      EXPECT_EQ(form->edFilename->text(), TempPath("new.trdb"));
      id = form->edDatabaseID->text();
      // A second connection to the file, so that the checks below read what was written and not
      // what the dialog remembers.
      library = TDBConnectionLite::CreateConnection(TempPath("new.trdb"), {}, {});
    } else {
      const QString server = QString(dialect) == "pg" ? TSQLTestServers::PostgreSQL() : TSQLTestServers::MariaDB();
      // ASSERT leaves the whole test, not just this pass: without a PostgreSQL server the MySQL
      // pass does not run either.
      ASSERT_FALSE(server.isEmpty()) << dialect;
      const Ref<TDBConnectionPro> connection = MakePro(dialect, server);
      // Held by the common base class, so that both server dialogs go through the same steps
      // below.
      std::unique_ptr<TDBProConfigForm> form;
      if (QString(dialect) == "pg")
        form = Dialog<TDBProPGConfigForm>(Ref<IInterface>(connection));
      else
        form = Dialog<TDBProMySQLConfigForm>(Ref<IInterface>(connection));
      form->btnSetup->click();
      id = form->edDatabaseID->text();
      library = CreateSQLConnection(server);
    }
    EXPECT_EQ(fShown, QStringList({"Setup completed successfully."})) << dialect;
    EXPECT_TRUE(IsBracedID(id)) << dialect << " " << id.toStdString();
    // The literal has to follow each new schema version, and the setup scripts of all three
    // dialects have to reach it.
    EXPECT_EQ(ReadDBSchemaVersion(*library), 24) << dialect;
    // The ID in the dialog must be the one in the library, or later logins would carry a wrong
    // one.
    EXPECT_EQ(QueryDBValue(*library, "SELECT value FROM config WHERE name='dbid'"), id) << dialect;
    EXPECT_EQ(QueryDBValue(*library, "SELECT name FROM stations"), "Default") << dialect;
  }
}

// MySQL has no step to 23: a library of version 22 stops there, and the reminder about the role
// permissions follows only an upgrade that returned.
TEST_F(DBServerConfigIntegration, AMySQLLibraryOfVersion22StopsBeforeVersion23) {
  const QString server = TSQLTestServers::MariaDB();
  ASSERT_FALSE(server.isEmpty());
  // Puts the server's database at version 22, the starting point for both upgrade runs below.
  LoadDBFixture(*CreateSQLConnection(server), "library-v22-mysql.sql");
  const auto form = Dialog<TDBProMySQLConfigForm>(Ref<IInterface>(MakePro("mysql", server)));
  Answer({"OK"});
  form->btnUpgradeCheck->click();
  ASSERT_TRUE(form->btnUpgradeUpgrade->isEnabled());
  fShown.clear();
  // No to the first box ends the run without an error, so the reminder comes second. With Yes
  // further down, the error message takes its place.
  Answer({"No", "OK"});
  form->btnUpgradeUpgrade->click();
  // Stops the test before fShown[1] is read from a list that is too short.
  ASSERT_EQ(fShown.size(), 2);
  EXPECT_EQ(fShown[1], "If you are using the multi-user security features, remember to update the role permissions.");
  fShown.clear();
  Answer({"Yes", "OK"});
  form->btnUpgradeUpgrade->click();
  ASSERT_EQ(fShown.size(), 2);
  EXPECT_EQ(fShown[1], "Error upgrading to version 23: Resource db_upgrade_23_mysql not found");
  // Read over a new connection: the failed step has left the version where it was.
  EXPECT_EQ(ReadDBSchemaVersion(*CreateSQLConnection(server)), 22);
}

// The roles exist once per server: the second run finds all six; then the grants.
TEST_F(DBServerConfigIntegration, SecurityRolesAreCreatedOnceAndGranted) {
  const QString server = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(server.isEmpty());
  // The grants need existing tables; the last check looks at the one for items.
  CreateDBSchema(*CreateSQLConnection(server), "pg");
  const auto form = Dialog<TDBProPGConfigForm>(Ref<IInterface>(MakePro("pg", server)));
  fShown.clear();
  // One OK for each of the three clicks below, used up in that order.
  Answer({"OK", "OK", "OK"});
  form->btnCreateRoles->click();
  form->btnCreateRoles->click();
  form->btnRolePermissions->click();
  ASSERT_EQ(fShown.size(), 3);
  // The report separates its lines with '\r', and SkipEmptyParts drops the empty piece a trailing
  // one would leave. Expecting "created" six times means that the server must not have these roles
  // before the test; a new schema does not remove them, since they belong to the server and not to
  // the database.
  EXPECT_EQ(fShown[0].split('\r', Qt::SkipEmptyParts), RoleLines("created"));
  EXPECT_EQ(fShown[1].split('\r', Qt::SkipEmptyParts), RoleLines("already exists"));
  EXPECT_EQ(fShown[2], "Role permissions set successfully.");
  // Asks the server's own catalogue, so the grant itself is checked and not just the dialog's
  // message.
  EXPECT_EQ(QueryDBValue(*CreateSQLConnection(server),
                         "SELECT privilege_type FROM information_schema.role_table_grants WHERE "
                         "grantee='trevalon_readonly' AND table_name='items'"),
            "SELECT");
}

// The setup login is the default login unless turned off; its settings are kept per database on
// this computer, a password only when it is to be saved.
TEST_F(DBServerConfigIntegration, TheSetupLoginFollowsItsRulesAndIsKeptPerDatabase) {
  const QString server = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(server.isEmpty());
  const QString id = CreateDBSchema(*CreateSQLConnection(server), "pg");
  const Ref<TDBConnectionPro> connection = MakePro("pg", server);
  // The ID has to be set before the dialog is made, because it is part of the section name under
  // which the setup login is kept.
  connection->SetDatabaseID(id);
  const QString section = "DBSetup " + id;
  {
    const auto form = Dialog<TDBProPGConfigForm>(Ref<IInterface>(connection));
    EXPECT_TRUE(form->cbSetupLoginIsDefaultLogin->isChecked());
    EXPECT_FALSE(form->edSetupUser->isEnabled());
    // Setting text from code works on a disabled field too. The name is therefore present during
    // the first login test, which must ignore it.
    form->edSetupUser->setText("nobody");
    fShown.clear();
    Answer({"OK", "OK"});
    // The default login is used while the box is on, the typed setup user once it is off.
    form->btnTestSetupLogin->click();
    form->cbSetupLoginIsDefaultLogin->click();
    EXPECT_TRUE(form->edSetupUser->isEnabled());
    EXPECT_TRUE(form->cbSaveSetupPassword->isEnabled());
    form->btnTestSetupLogin->click();
    ASSERT_EQ(fShown.size(), 2);
    EXPECT_EQ(fShown[0], "Setup login OK.");
    // The failure names the typed user, which shows that the default login was no longer used.
    EXPECT_TRUE(fShown[1].contains("nobody")) << fShown[1].toStdString();
    form->edSetupUser->setText("admin");
    form->edSetupPassword->setText("secret");
    form->btnOkClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // The defaults passed here differ from the expected values, so a missing key would fail the
  // checks. The password typed without ticking the save box is thus stored as an empty string, not
  // left out.
  EXPECT_FALSE(config->ReadOnOff(kPreferences, section, "UseDefaultLogin", true));
  EXPECT_EQ(config->ReadString(kPreferences, section, "SetupUser", "?"), "admin");
  EXPECT_EQ(config->ReadString(kPreferences, section, "SetupPassword", "?"), "");
  {
    // A new dialog on the same connection has to load what the first one stored.
    const auto form = Dialog<TDBProPGConfigForm>(Ref<IInterface>(connection));
    EXPECT_FALSE(form->cbSetupLoginIsDefaultLogin->isChecked());
    EXPECT_EQ(form->edSetupUser->text(), "admin");
    EXPECT_EQ(form->edSetupPassword->text(), "");
    EXPECT_FALSE(form->cbSaveSetupPassword->isChecked());
    form->edSetupPassword->setText("secret");
    form->cbSaveSetupPassword->setChecked(true);
    form->btnOkClick();
  }
  // ReadString returns the encoded form with its prefix, ReadPassword the decoded password.
  EXPECT_TRUE(config->ReadString(kPreferences, section, "SetupPassword", {}).startsWith("base64:"));
  EXPECT_EQ(config->ReadPassword(kPreferences, section, "SetupPassword", {}), "secret");
  // Another database ID reads another section: the defaults.
  connection->SetDatabaseID("{00000000-0000-0000-0000-000000000000}");
  const auto other = Dialog<TDBProPGConfigForm>(Ref<IInterface>(connection));
  EXPECT_TRUE(other->cbSetupLoginIsDefaultLogin->isChecked());
  EXPECT_EQ(other->edSetupUser->text(), "");
}

// Without a database ID the question comes twice: first through the database's requests, then
// directly in SQL; the last answer decides.
TEST_F(DBServerConfigIntegration, OKWithoutDatabaseIDAsksTwice) {
  const QString server = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(server.isEmpty());
  const QString id = CreateDBSchema(*CreateSQLConnection(server), "pg");
  const QString question = "Database ID has not yet been retrieved. Do you want to retrieve it now?";
  // Answers are the buttons to press and Shown the boxes expected for them. With No, Yes, OK the
  // first question is declined, the second retrieves the ID in SQL, and a message confirms it; Yes
  // to the first question retrieves it without a further box. No twice saves an empty ID, while
  // Cancel keeps the dialog open and the connection as it was.
  const struct {
    QStringList Answers;
    bool Saved;
    QString StoredID;
    QStringList Shown;
  } cases[] = {
      {{"No", "No"}, true, "", {question, question}},
      {{"No", "Cancel"}, false, "unchanged", {question, question}},
      {{"No", "Yes", "OK"}, true, id, {question, question, "Database ID retrieved successfully."}},
      {{"Yes"}, true, id, {question}},
  };
  for (const auto& test : cases) {
    // Each case needs its own connection, since a saved case changes the ID stored in it.
    const Ref<TDBConnectionPro> connection = MakePro("pg", server);
    // A marker that no library has as its ID, to tell whether OK wrote to the connection.
    connection->SetDatabaseID("unchanged");
    const auto form = Dialog<TDBProPGConfigForm>(Ref<IInterface>(connection));
    // The empty field is what brings up the question, although the connection still has an ID.
    form->edDatabaseID->clear();
    fShown.clear();
    Answer(test.Answers);
    form->btnOkClick();
    EXPECT_EQ(fShown, test.Shown) << test.Answers.join(',').toStdString();
    // A dialog that was not closed still has its initial result, which is not Accepted.
    EXPECT_EQ(form->result() == QDialog::Accepted, test.Saved) << test.Answers.join(',').toStdString();
    EXPECT_EQ(connection->GetDatabaseID(), test.StoredID) << test.Answers.join(',').toStdString();
  }
}
