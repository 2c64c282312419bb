/*
 * Checks the connections to a library database at four depths: the text of the connection strings,
 * the settings read from and written to config values, the connect itself with its refusals, and a
 * configured instance that answers from a library file. The LocalDBConnection fixture makes a
 * library file with CreateLibraryFile, whose returned database ID has to be handed to
 * LiteConnection, since a connect compares it with the ID in the file. Several tests open a
 * second, raw connection to the same file to change it behind the connection under test. The
 * integration fixture repeats the connect against PostgreSQL and MariaDB servers.
 */
#include "DB/TDBTest.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/SQLTestServers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs one statement on the library.
void Execute(ISQLConnection& iConnection, const QString& iSQL) {
  iConnection.PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

// The connection strings as the drivers get them. Values are quoted, so that no value can end
// itself or add options; the extra options come last and win.
TEST(LocalDBConnectionStrings, QuoteEveryValueAndAppendTheExtraOptions) {
  struct TCase {
    QString Built;
    const char* Expected;
  };
  // The server strings differ in how they treat host and login. PostgreSQL splits "db:6543" into
  // Server db and Port 6543 and falls back to 5432, while SQL Server keeps "sql,1433" whole. An
  // empty user makes the SQL Server string ask for OSAuthent and drop the password, so "ignored"
  // must not show up.
  const TCase cases[] = {
      {SQLiteConnectionString("/srv/db/lib.trdb", "", ""),
       R"(DriverID=SQLite;Database="/srv/db/lib.trdb";Synchronous="";OpenMode=CreateUTF8;SharedCache=False;)"
       R"(LockingMode=Normal;StringFormat=Unicode;DateTimeFormat=String;)"},
      {PostgreSQLConnectionString("db:6543", "radio", "dj", "secret", ""),
       R"(DriverID=PG;Server="db";Port="6543";Database="radio";User_name="dj";Password="secret";)"},
      {PostgreSQLConnectionString("db", "radio", "dj", "", ""),
       R"(DriverID=PG;Server="db";Port="5432";Database="radio";User_name="dj";Password="";)"},
      // The digits after the last colon are the port; a colon followed by anything else is part of
      // the name.
      {PostgreSQLConnectionString("fe80::1:5433", "radio", "dj", "", ""),
       R"(DriverID=PG;Server="fe80::1";Port="5433";Database="radio";User_name="dj";Password="";)"},
      {PostgreSQLConnectionString("db:54x", "radio", "dj", "", "LoginTimeout=3;"),
       R"(DriverID=PG;Server="db:54x";Port="5432";Database="radio";User_name="dj";Password="";LoginTimeout=3;)"},
      {MSSQLConnectionString("sql,1433", "radio", "", "ignored", ""),
       R"(DriverID=MSSQL;Server="sql,1433";Database="radio";OSAuthent=True;)"},
      {MSSQLConnectionString("sql", "radio", "sa", "pw", ""),
       R"(DriverID=MSSQL;Server="sql";Database="radio";User_name="sa";Password="pw";)"},
      {MySQLConnectionString("maria", "radio", "dj", "pw", "Port=3307;"),
       R"(DriverID=MySQL;Server="maria";Database="radio";User_name="dj";Password="pw";Port=3307;)"},
  };
  for (const TCase& stringCase : cases) EXPECT_EQ(stringCase.Built, QString::fromUtf8(stringCase.Expected));
}

// Builds each string and parses it again, so that quoting and parsing are tested as a pair. If the
// quote after pa ended the value, the parser would find the password pa and a second Database
// entry named other; the two expectations together show that neither happens.
TEST(LocalDBConnectionStrings, APasswordWithQuotesAndSemicolonsReachesTheDriverWhole) {
  const QString password = QStringLiteral(R"(pa";Database="other";x)");
  for (const QString& built : {PostgreSQLConnectionString("db", "radio", "dj", password, ""),
                               MySQLConnectionString("db", "radio", "dj", password, ""),
                               MSSQLConnectionString("db", "radio", "dj", password, "")}) {
    const TSQLConnectionString parsed(built);
    EXPECT_EQ(parsed.Value("Password"), password);
    EXPECT_EQ(parsed.Value("Database"), "radio");
  }
}

class LocalDBConnection : public TDBTest {
protected:
  // A new library file of the current schema; its database ID.
  QString CreateLibraryFile(const QString& iName) {
    const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(TempPath(iName), {}, {});
    return CreateDBSchema(*connection, QStringLiteral("sqlite"));
  }
  Ref<TDBConnectionLite> LiteConnection(const QString& iFilename, const QString& iDatabaseID) {
    const Ref<TDBConnectionLite> connection = MakeRef<TDBConnectionLite>(Instance());
    connection->SetFilename(iFilename);
    connection->SetDatabaseID(iDatabaseID);
    return connection;
  }
};

// Where the library file is stored: under the root folder as "$DATAFOLDER/", read with either
// delimiter; the synchronous mode only when set; no login of its own.
TEST_F(LocalDBConnection, LiteKeysWriteTheRootFolderAsDataFolder) {
  const Ref<TDBConnectionLite> connection = MakeRef<TDBConnectionLite>(Instance());
  const Ref<IConfigValues> values = CreateConfigValues();
  values->Add(QStringLiteral("Filename=$DATAFOLDER\\libraries\\main.trdb"));
  values->Add(QStringLiteral("User=ignored"));
  // The value itself holds an equals sign. The entry is split at the first one, so the name is
  // ExtraConnectionOptions and BusyTimeout=500; arrives whole.
  values->Add(QStringLiteral("ExtraConnectionOptions=BusyTimeout=500;"));
  connection->SetConfig(values);
  EXPECT_EQ(connection->GetFilename(), TempPath("libraries/main.trdb"));
  EXPECT_EQ(connection->GetUser(), "");
  EXPECT_EQ(connection->GetExtraConnectionOptions(), "BusyTimeout=500;");
  // Writing turns the absolute path back into the placeholder, with forward slashes although it
  // was read with backslashes. An index of -1 means that the key is absent, which is stricter than
  // an empty value.
  Ref<IConfigValues> written = connection->GetConfig();
  EXPECT_EQ(written->ReadString("Filename", {}), "$DATAFOLDER/libraries/main.trdb");
  EXPECT_EQ(written->ReadString("ExtraConnectionOptions", {}), "BusyTimeout=500;");
  EXPECT_EQ(written->IndexOfName("Synchronous"), -1);
  EXPECT_EQ(written->IndexOfName("User"), -1);
  EXPECT_EQ(written->IndexOfName("Password"), -1);

  values->Clear();
  values->Add(QStringLiteral("Filename=$DATAFOLDER/main.trdb"));
  values->Add(QStringLiteral("Synchronous=OFF"));
  connection->SetConfig(values);
  EXPECT_EQ(connection->GetFilename(), TempPath("main.trdb"));
  written = connection->GetConfig();
  EXPECT_EQ(written->ReadString("Synchronous", {}), "OFF");

  connection->SetFilename(QStringLiteral("/srv/elsewhere.trdb"));
  EXPECT_EQ(connection->GetConfig()->ReadString("Filename", {}), "/srv/elsewhere.trdb");
}

// Only User is in the values, so SetConfig must leave the host and database set before it alone;
// clearing missing keys would turn both into empty strings. The port stays inside the one Host
// value. PlaylistCacheHours is written although the test never sets it.
TEST_F(LocalDBConnection, ServerKeysKeepTheirValueWhenMissing) {
  const Ref<TDBConnectionProPG> connection = MakeRef<TDBConnectionProPG>(Instance());
  connection->SetHost(QStringLiteral("db:6543"));
  connection->SetDatabase(QStringLiteral("radio"));
  const Ref<IConfigValues> values = CreateConfigValues();
  values->Add(QStringLiteral("User=dj"));
  connection->SetConfig(values);
  EXPECT_EQ(connection->GetHost(), "db:6543");
  EXPECT_EQ(connection->GetDatabase(), "radio");
  const Ref<IConfigValues> written = connection->GetConfig();
  EXPECT_EQ(written->ReadString("Host", {}), "db:6543");
  EXPECT_EQ(written->ReadString("Database", {}), "radio");
  EXPECT_EQ(written->ReadString("User", {}), "dj");
  EXPECT_NE(written->IndexOfName("PlaylistCacheHours"), -1);
}

// What a connect to a library file says: the file checks come first, then the schema version and
// the database ID.
TEST_F(LocalDBConnection, LiteConnectRefusesWhatIsNoCurrentLibrary) {
  const QString id = CreateLibraryFile(QStringLiteral("library.trdb"));
  // Both copies are taken before the loop below starts to change the version row, so they keep the
  // schema's own version whatever a case writes into library.trdb. library.db has the same content
  // as the good file and differs in its name alone, which is what gets it refused; CAPITALS.TRDB
  // shows that the extension is compared without regard to case.
  ASSERT_TRUE(QFile::copy(TempPath("library.trdb"), TempPath("library.db")));
  ASSERT_TRUE(QFile::copy(TempPath("library.trdb"), TempPath("CAPITALS.TRDB")));
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {});
  struct TCase {
    const char* File;
    const char* DatabaseID;  // nullptr: the library's
    const char* Version;     // nullptr: no version row
    const char* Expected;
  };
  // An empty database ID is no wildcard: it is compared like any other and refused, with nothing
  // between "Expected: " and the full stop. Versions on either side of 24 get different advice: 23
  // asks for an upgrade of the database, 25 for one of the program. The %s stands for the ID that
  // is made at run time.
  const TCase cases[] = {
      {"library.trdb", nullptr, "24", "(no failure)"},
      {"CAPITALS.TRDB", nullptr, "24", "(no failure)"},
      {"missing.trdb", nullptr, "24", "File not found."},
      {"library.db", nullptr, "24",
       "This does not seem to be a Unicode database file. Please perform a Unicode conversion from the database "
       "connection properties dialog."},
      {"library.trdb", "{other}", "24", "Database ID does not match. Expected: {other}. Found: %s"},
      {"library.trdb", "", "24", "Database ID does not match. Expected: . Found: %s"},
      {"library.trdb", nullptr, "23", "Invalid schema version (found 23, need 24). Please upgrade your database."},
      {"library.trdb", nullptr, "25",
       "Invalid schema version (found 25, need 24). Please upgrade the Trevalon software on this computer."},
      {"library.trdb", nullptr, nullptr, "Unable to retrieve schema version"},
  };
  for (const TCase& connectCase : cases) {
    SCOPED_TRACE(connectCase.Expected);
    // Deleting first gives each case a clean start. Without it the row of the case before would
    // stay, and the last case, which wants no row at all, would still find version 25.
    Execute(*library, QStringLiteral("DELETE FROM config WHERE name='schemaversion'"));
    if (connectCase.Version)
      Execute(*library, QStringLiteral("INSERT INTO config (name, value) VALUES ('schemaversion', '%1')")
                            .arg(QString::fromLatin1(connectCase.Version)));
    const Ref<TDBConnectionLite> connection =
        LiteConnection(TempPath(QString::fromLatin1(connectCase.File)),
                       connectCase.DatabaseID ? QString::fromLatin1(connectCase.DatabaseID) : id);
    EXPECT_EQ(FailureOf([&] { connection->SetActiveSync(); }), QString::fromUtf8(connectCase.Expected).replace("%s", id));
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address. The state is checked besides the message, so a refusal that left the connection
    // open would be noticed.
    EXPECT_EQ(connection->GetState(), connectCase.Expected == std::string("(no failure)") ? dsConnected : dsDisconnected);
    connection->SetActive(false);
  }
  // SQLite creates a missing file when it is opened in a creating mode, such as the CreateUTF8 of
  // the connection string, so a failed connect could leave an empty library behind. The check for
  // the file has to come before the open.
  EXPECT_FALSE(QFile::exists(TempPath("missing.trdb")));
}

// A read is answered while another program writes to the library: only the writer waits for the
// file, a reader does not (a library served to several clients answered "database is locked").
TEST_F(LocalDBConnection, AReadIsAnsweredWhileAnotherConnectionWrites) {
  const QString id = CreateLibraryFile(QStringLiteral("library.trdb"));
  const Ref<TDBConnectionLite> connection = LiteConnection(TempPath("library.trdb"), id);
  // Set before connecting, because the option becomes part of the connection string. It keeps the
  // wait of the refused write below short.
  connection->SetExtraConnectionOptions(QStringLiteral("BusyTimeout=100;"));
  connection->SetActiveSync();
  ASSERT_EQ(connection->GetState(), dsConnected);
  const Ref<ISQLConnection> writer = TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {});
  // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. The insert
  // then stays uncommitted, so the connection under test meets a file with a writer in the middle
  // of its work: reading the old state is still possible, a second write is not.
  Execute(*writer, QStringLiteral("BEGIN IMMEDIATE"));
  Execute(*writer, QStringLiteral("INSERT INTO config (name, value) VALUES ('Greeting', 'Hello')"));
  QString version;
  EXPECT_EQ(FailureOf([&] { version = connection->GetConfigValue("schemaversion", {}); }), "(no failure)");
  EXPECT_EQ(version, "24");
  // The write waits for the other writer, and says why when it gives up.
  EXPECT_NE(FailureOf([&] { connection->SetConfigValue("Greeting", "Hi"); }), "(no failure)");
  Execute(*writer, QStringLiteral("COMMIT"));
  EXPECT_EQ(connection->GetConfigValue("Greeting", {}), "Hello");
  connection->SetActive(false);
}

// A library at another schema version stays so however often the connect thread tries: the
// first refusal is logged and the connection stays disconnected until its settings change.
TEST_F(LocalDBConnection, TheConnectThreadStopsAtALibraryOfAnotherSchema) {
  const QString id = CreateLibraryFile(QStringLiteral("library.trdb"));
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {});
  Execute(*library, QStringLiteral("UPDATE config SET value='23' WHERE name='schemaversion'"));
  const Ref<TDBConnectionLite> connection = LiteConnection(TempPath("library.trdb"), id);
  // The clock is the test's own, so cycles pass without real waiting. The connect thread sleeps
  // for one cycle after an attempt; a waiter for now plus kConnectCycle therefore means that the
  // attempt is over and its state and log lines can be read. Reading them earlier would race with
  // the thread.
  const auto awaitCycleEnd = [&] {
    ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + TBaseDatabase::kConnectCycle));
  };
  const auto refusals = [&] {
    return LogLines().filter(QStringLiteral("Invalid schema version (found 23, need 24)")).size();
  };
  connection->SetActive(true);
  awaitCycleEnd();
  EXPECT_EQ(connection->GetState(), dsDisconnected);
  EXPECT_EQ(refusals(), 1);
  // Each advance ends the thread's wait, and awaiting the next one proves that it did come round
  // again. Without that second step the loop could finish before the thread had a chance to log a
  // further refusal.
  for (int cycle = 0; cycle < 3; ++cycle) {
    fClock.Advance(TBaseDatabase::kConnectCycle);
    awaitCycleEnd();
  }
  EXPECT_EQ(connection->GetState(), dsDisconnected);
  EXPECT_EQ(refusals(), 1);

  // Upgraded and reconfigured, it connects again.
  Execute(*library, QStringLiteral("UPDATE config SET value='24' WHERE name='schemaversion'"));
  // A tick on, so that the wait after the next cycle is told from the one before it.
  fClock.Advance(1);
  // The version row is corrected before the setting changes, since the change is what allows a new
  // attempt, and an attempt made too early would find 23 again and stop. The mode matters here
  // only as a change.
  connection->SetSynchronousMode(QStringLiteral("NORMAL"));
  awaitCycleEnd();
  EXPECT_EQ(connection->GetState(), dsConnected) << connection->GetErrorMessage().toStdString();
  connection->SetActive(false);
}

// The instance's database list makes the configured library connection, which serves the model's
// operations from the file.
TEST_F(LocalDBConnection, AConfiguredLibraryFileAnswersThroughTheInstance) {
  // SQLite creates a file but not the folders above it, so data has to exist before the library is
  // made.
  ASSERT_TRUE(QDir().mkpath(TempPath("data")));
  const QString id = CreateLibraryFile(QStringLiteral("data/lib.trdb"));
  {
    // The block lets go of this connection before the instance opens the file. B goes in before A,
    // so B gets ID 1 and A gets ID 2; the listing further down must come back in the order a, b
    // with the IDs in step, as 2,1.
    const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("data/lib.trdb"), {}, {});
    Execute(*library, QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES "
                                     "('Music', '', '/srv/music/')"));
    Execute(*library, QStringLiteral("INSERT INTO items (title, storage, filename) VALUES ('B', 1, '/b.mp3')"));
    Execute(*library, QStringLiteral("INSERT INTO items (title, storage, filename) VALUES ('A', 1, '/a.mp3')"));
  }
  WriteTempFile("config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id +
                                        "\r\nFilename=$DATAFOLDER/data/lib.trdb\r\n")
                                           .toUtf8());
  CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  ASSERT_EQ(databases->GetCount(), 1);
  databases->ConnectAllSync();
  const Ref<IDBConnectionLite> connection = Supports<IDBConnectionLite>(databases->GetItem(0));
  ASSERT_TRUE(connection);
  ASSERT_EQ(connection->GetState(), dsConnected) << connection->GetErrorMessage().toStdString();
  EXPECT_EQ(connection->GetUniqueID(), "TrevalonDB:" + id);
  EXPECT_EQ(connection->GetConfigValue("schemaversion", {}), "24");
  connection->SetConfigValue("Greeting", "Hello");
  EXPECT_EQ(connection->GetConfigValue("Greeting", {}), "Hello");
  EXPECT_EQ(connection->GetStations()->GetCommaText(), "1=Default");
  EXPECT_EQ(connection->GetStorageLocation("1"), "/srv/music/");
  EXPECT_EQ(connection->CreateFolder("Jingles", {}), "1");
  Ref<IStrings> filenames;
  Ref<IStrings> ids;
  connection->GetFilenamesForStorage("1", filenames, ids);
  EXPECT_EQ(filenames->GetCommaText(), "/a.mp3,/b.mp3");
  EXPECT_EQ(ids->GetCommaText(), "2,1");
  EXPECT_FALSE(LogLines().join('\n').contains("Error")) << LogLines().join('\n').toStdString();
}

// Files are deleted only inside a storage's folder.
TEST_F(LocalDBConnection, DeletesFilesOfItsStoragesOnly) {
  const QString id = CreateLibraryFile(QStringLiteral("lib.trdb"));
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("lib.trdb"), {}, {});
  Execute(*library, QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', '%1')")
                        .arg(TempPath("music/")));
  const QString inside = WriteTempFile("music/a.mp3", "x");
  const QString outside = WriteTempFile("other/a.mp3", "x");
  const Ref<TDBConnectionLite> connection = LiteConnection(TempPath("lib.trdb"), id);
  connection->SetActiveSync();
  EXPECT_EQ(FailureOf([&] { connection->DeleteFile(outside); }),
            "The file " + outside + " cannot be deleted because it is not located in one of the registered storages.");
  // As text this path starts with the storage folder, so a plain prefix test would accept it, but
  // the two dots lead to other/a.mp3. The refusal names the path as it was given, not the resolved
  // one.
  const QString climbing = TempPath("music/../other/a.mp3");
  EXPECT_EQ(FailureOf([&] { connection->DeleteFile(climbing); }),
            "The file " + climbing + " cannot be deleted because it is not located in one of the registered storages.");
  EXPECT_EQ(FailureOf([&] { connection->DeleteFile("http://host/a.mp3"); }),
            "The file http://host/a.mp3 cannot be deleted because it is not a local file.");
  EXPECT_EQ(FailureOf([&] { connection->DeleteFile(inside); }), "(no failure)");
  EXPECT_FALSE(QFile::exists(inside));
  EXPECT_TRUE(QFile::exists(outside));
  // The path is still inside the storage, so the second delete passes that check and fails at the
  // file, which is gone. The reason after the colon is left open.
  EXPECT_TRUE(FailureOf([&] { connection->DeleteFile(inside); }).startsWith("Error deleting " + inside + ": "));
}

// The server connections through the throw-away servers: the connection string of the settings
// reaches the right database, whatever the password holds.
class LocalDBConnectionIntegration : public LocalDBConnection {
protected:
  // Connects with a password that, unquoted, would name another database (the server trusts
  // loopback logins, so only the string's form decides) and checks that the library answers.
  static void ConnectWithAQuotedPassword(TBaseLocalDBConnection& ioConnection, const TSQLConnectionString& iSettings,
                                         const QString& iDatabaseID) {
    ioConnection.SetDatabaseID(iDatabaseID);
    ioConnection.SetUser(iSettings.Value("User_name"));
    ioConnection.SetPassword(QStringLiteral(R"(pa";Database="nosuchdb";x)"));
    EXPECT_EQ(FailureOf([&] { ioConnection.SetActiveSync(); }), "(no failure)");
    ASSERT_EQ(ioConnection.GetState(), dsConnected);
    EXPECT_EQ(ioConnection.GetConfigValue("schemaversion", {}), "24");
  }
};

TEST_F(LocalDBConnectionIntegration, PostgreSQLConnectsWithHostPortAndAQuotedPassword) {
  const QString server = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(server.isEmpty());
  const TSQLConnectionString settings(server);
  const QString id = CreateDBSchema(*CreateSQLConnection(server), QStringLiteral("pg"));
  const Ref<TDBConnectionProPG> connection = MakeRef<TDBConnectionProPG>(Instance());
  connection->SetHost(settings.Value("Server") + u':' + settings.Value("Port"));
  connection->SetDatabase(settings.Value("Database"));
  ConnectWithAQuotedPassword(*connection, settings, id);
  // An ASSERT in the helper ends only the helper, so the test itself has to stop here rather than
  // go on with a connection that is not connected.
  if (HasFatalFailure()) return;
  EXPECT_EQ(connection->CreateFolder("Jingles", {}), "1");
  EXPECT_TRUE(Supports<IDBConnectionProPG>(Ref<IInterface>(connection.Get())));
  connection->SetActive(false);
}

TEST_F(LocalDBConnectionIntegration, MariaDBConnectsThroughTheMySQLConnection) {
  const QString server = TSQLTestServers::MariaDB();
  ASSERT_FALSE(server.isEmpty());
  const TSQLConnectionString settings(server);
  const QString id = CreateDBSchema(*CreateSQLConnection(server), QStringLiteral("mysql"));
  const Ref<TDBConnectionProMySQL> connection = MakeRef<TDBConnectionProMySQL>(Instance());
  connection->SetHost(settings.Value("Server"));
  connection->SetDatabase(settings.Value("Database"));
  // Unlike the PostgreSQL host, this one carries no port; it travels as an extra option, so a
  // server on 3307 gives "Port=3307;".
  connection->SetExtraConnectionOptions("Port=" + settings.Value("Port") + u';');
  ConnectWithAQuotedPassword(*connection, settings, id);
  if (HasFatalFailure()) return;
  EXPECT_EQ(connection->GetStations()->GetCommaText(), "1=Default");
  connection->SetActive(false);
}

}  // namespace
