/*
 * Runs a shared list of database operations through the local connection of SQLite, PostgreSQL and
 * MySQL and compares each answer with the one the list expects. A test creates a library, fills
 * it, connects to it and then refills it before each case, so that no case sees what another has
 * written. Two connections are in use: fConnection prepares and inspects the data directly, while
 * fDBConnection is the one under test.
 */
#include "DB/SQL/SQLRequestTable.h"

#include "Classes/Base/TimeText.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "support/DBOperationCases.h"

#include <gtest/gtest.h>

namespace {

// The tables the cases write, children first, so that emptying them keeps every key valid.
const char* const kWrittenTables[] = {
    "playlistlog",   "playlist_attributes", "playlist_info",   "playlist",         "subplaylists",
    "item_restrictions", "item_icons",      "item_containercontent", "item_cuedata", "item_cuemarkers",
    "item_attributes", "item_folders",      "items",           "storages",         "folder_config",
    "folders",       "station_config"};

// The model's operations through the local connection of each kind of library, on a library that
// holds what the recording back end answers: the same results as there, new keys aside.
class LocalDBConnectionContract : public SQLRequestTableTest {
protected:
  // Disconnects and releases the connection before the base class tears down, because it was made
  // with the instance. The pointer is null when a test ended before Connect.
  void TearDown() override {
    if (fDBConnection) fDBConnection->SetActive(false);
    fDBConnection = {};
    SQLRequestTableTest::TearDown();
  }

  // The library the answers describe, made anew for each case.
  void FillLibrary() {
    // Children go before their parents, in the order of the list. Deleting items before
    // item_folders, for example, could violate a foreign key.
    for (const char* table : kWrittenTables) Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    // These two rows have to stay: the schema version belongs to the library itself, and the ID is
    // changed below by an UPDATE, which would do nothing without its row.
    Execute(QStringLiteral("DELETE FROM config WHERE name NOT IN ('schemaversion', 'dbid')"));
    // Parents come first here, the reverse of the deletion: the storage and the folder exist
    // before the items, and the items before their folder entries.
    const QStringList rows = {
        QStringLiteral("UPDATE config SET value='radio' WHERE name='dbid'"),
        QStringLiteral("INSERT INTO config (name, value) VALUES ('WeekReference', '2024-01-01')"),
        QStringLiteral("INSERT INTO station_config (station, name, value) VALUES (1, 'Logo', 'x.png')"),
        QStringLiteral("INSERT INTO storages (idx, name, description, defaultLocation) VALUES (3, 'Music', '', '/srv/audio')"),
        QStringLiteral("INSERT INTO folders (idx, name) VALUES (12, 'Rock')"),
        QStringLiteral("INSERT INTO items (idx, title, artist, type, duration, totalduration, xmltype, storage, filename) "
                       "VALUES (3, 'Three', 'Abba 1', 'Music', 180, 180, 'File', 3, 'Rock/c.mp3')"),
        QStringLiteral("INSERT INTO items (idx, title, artist, type, duration, totalduration, xmltype, storage, filename) "
                       "VALUES (5, 'Five', 'Abba 2', 'Music', 200, 200, 'File', 3, 'Rock/a.mp3')"),
        QStringLiteral("INSERT INTO item_folders (item, folder) VALUES (3, 12)"),
        QStringLiteral("INSERT INTO item_folders (item, folder) VALUES (5, 12)"),
        QStringLiteral("INSERT INTO subplaylists (idx, name, groupname, target_duration) VALUES (1, 'News', '', 300)"),
    };
    for (const QString& row : rows) Execute(row);
    const TDateTime slot = EncodeDateTime(2024, 5, 1, 10);
    // The hour is bound as a parameter and not written into the text, which leaves its format to
    // the driver of each dialect.
    const Ref<ISQLPreparedStatement> entry = fConnection->PrepareStatement(QStringLiteral(
        "INSERT INTO playlist (station, subplaylist, slot, pos, item, state, uniqueid) VALUES (1, 0, :slot, 0, 5, "
        "'Normal', '{a}')"));
    entry->SetTimestampByName(QStringLiteral("slot"), slot);
    entry->ExecuteUpdatePrepared();
    const Ref<ISQLPreparedStatement> version = fConnection->PrepareStatement(QStringLiteral(
        "INSERT INTO playlist_info (station, subplaylist, slot, version) VALUES (1, :subplaylist, :slot, :version)"));
    // One prepared statement serves both rows: subplaylist 0 gets version 5 and subplaylist 1 gets
    // version 9 for the same hour.
    for (const auto& [subPlaylist, number] : {std::pair{0, 5}, std::pair{1, 9}}) {
      version->SetIntByName(QStringLiteral("subplaylist"), subPlaylist);
      version->SetTimestampByName(QStringLiteral("slot"), slot);
      version->SetIntByName(QStringLiteral("version"), number);
      version->ExecuteUpdatePrepared();
    }
    const Ref<ISQLPreparedStatement> attribute = fConnection->PrepareStatement(QStringLiteral(
        "INSERT INTO playlist_attributes (station, slot, name, value) VALUES (1, :slot, 'Show', 'Morning')"));
    attribute->SetTimestampByName(QStringLiteral("slot"), slot);
    attribute->ExecuteUpdatePrepared();
    // Keys given above are not drawn from PostgreSQL's sequences: new rows go on after them.
    if (Dialect() == u"pg")
      for (const char* table : {"items", "folders", "storages"})
        fConnection
            ->PrepareStatement(QStringLiteral("SELECT setval('%1_idx_seq', (SELECT MAX(idx) FROM %1))").arg(QLatin1String(table)))
            ->ExecuteQueryPrepared();
  }

  // The dialect's local connection to the library, connected.
  void Connect() {
    // Takes the test's connection string apart, because the local connections want host, database
    // and user one by one.
    const TSQLConnectionString settings(fConnectionString);
    if (Dialect() == u"sqlite") {
      const Ref<TDBConnectionLite> lite = MakeRef<TDBConnectionLite>(Instance());
      lite->SetFilename(settings.Value("Database"));
      fDBConnection = lite;
    } else {
      // Both branches are converted to the common base reference, since the conditional operator
      // needs one type for its two results.
      const Ref<TDBConnectionPro> server = Dialect() == u"pg" ? Ref<TDBConnectionPro>(MakeRef<TDBConnectionProPG>(Instance()))
                                                              : Ref<TDBConnectionPro>(MakeRef<TDBConnectionProMySQL>(Instance()));
      // PostgreSQL takes the port with the host; the others as an extra option.
      if (Dialect() == u"pg") {
        // Gives one text of the form host:port.
        server->SetHost(settings.Value("Server") + u':' + settings.Value("Port"));
      } else {
        server->SetHost(settings.Value("Server"));
        server->SetExtraConnectionOptions("Port=" + settings.Value("Port") + u';');
      }
      server->SetDatabase(settings.Value("Database"));
      server->SetUser(settings.Value("User_name"));
      server->SetPassword(settings.Value("Password"));
      fDBConnection = server;
    }
    // Has to equal the dbid that FillLibrary writes, so the library must be filled before
    // connecting.
    fDBConnection->SetDatabaseID(QStringLiteral("radio"));
    // Compares the failure as text, so that the message of a failed connection appears in the
    // test's output.
    EXPECT_EQ(FailureOf([&] { fDBConnection->SetActiveSync(); }), "(no failure)");
    // A fatal failure leaves only this method. The test therefore wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(fDBConnection->GetState(), dsConnected);
  }

  Ref<TBaseLocalDBConnection> fDBConnection;
};

TEST_P(LocalDBConnectionContract, EveryOperationAnswersAsTheRecordingBackEndDoes) {
  ASSERT_TRUE(CreateLibrary());
  // This first filling is for Connect, which needs the library's ID. The cases get their own
  // below.
  FillLibrary();
  ASSERT_NO_FATAL_FAILURE(Connect());
  for (const TDBOperationCase& test : DBOperationCases(Instance())) {
    SCOPED_TRACE(test.Name);
    FillLibrary();
    // Extra rows of a case go in after the refill, which would otherwise delete them.
    for (const QString& statement : test.LibrarySetup) Execute(statement);
    QString result;
    try {
      // A raised error counts as an answer too: its message takes the place of the result, so
      // cases can expect a failure.
      result = test.Call(*fDBConnection);
    } catch (const Exception& error) {
      result = error.Message();
    }
    // A case may state a different answer for a real library. Without one, the general result
    // applies.
    QString expected = test.LibraryResult.value_or(test.Result);
    // The key of a new row differs between servers, as a counter may run on after rows are
    // deleted. It is therefore read after the call as the highest idx of the table and put in
    // place of %new.
    if (!test.LibraryKeyTable.isEmpty())
      expected.replace(QStringLiteral("%new"), QueryRows(*fConnection, QStringLiteral("SELECT MAX(idx) FROM ") + test.LibraryKeyTable));
    EXPECT_EQ(result.toStdString(), expected.toStdString());
  }
}

// The parameter is the dialect and also serves as the test's name, so it may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, LocalDBConnectionContract, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
