/*
 * Checks how a database connection is set up and what it offers afterwards. A test gives the
 * connection its configuration, prepares the fake back end's answers and then connects, in that
 * order, because connecting already compares the database ID, the station and the login with them.
 * A failure must leave the connection disconnected with its message kept. The remaining tests look
 * at which settings are written back for which capabilities, and at how storage folders from the
 * configuration replace those of the database.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "DB/TDBPermissions.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <gtest/gtest.h>

class DBConnection : public TDBTest {
protected:
  Ref<TTestDBConnection> MakeConnection(TDBCapabilities iCapabilities = {dbcStorageRedirection}) {
    return MakeRef<TTestDBConnection>(Instance(), iCapabilities);
  }
  // Takes lines of the form Name=Value and replaces the connection's configuration with them, so
  // it has to run before connecting.
  static void Configure(const Ref<TTestDBConnection>& iConnection, const QStringList& iLines) {
    const Ref<IConfigValues> values = CreateConfigValues();
    for (const QString& line : iLines) values->Add(line);
    iConnection->SetConfig(values);
  }
  // An empty result means that the connection was made; otherwise it is the message of the
  // exception.
  static QString ConnectFailure(const Ref<TTestDBConnection>& iConnection) {
    try {
      iConnection->SetActiveSync();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }
  // Copies the list into a Qt type that the test macros can compare and print in one go.
  static QStringList Lines(const Ref<IStrings>& iStrings) {
    QStringList result;
    for (int i = 0; i < iStrings->GetCount(); ++i) result.append(iStrings->GetItem(i));
    return result;
  }
};

TEST_F(DBConnection, ConnectChecksTheDatabaseIDAndLimitsTheUserLevel) {
  struct TCase {
    const char* Name;
    QStringList Config;
    QString ConfigAnswer;
    QString Failure;
    TDBUserLevel Level;
    bool UpdateItems;
  };
  // The configured ID must equal the "dbid" in the answer, and two missing IDs count as equal. A
  // limit lowers the administrator level to the one named, while a word that names no level is
  // ignored and leaves ulAdmin.
  const TCase cases[] = {
      {"another database", {"DatabaseID=radio"}, R"({"dbid":"other"})",
       "Database ID does not match. Expected: radio. Found: other", ulReadOnly, false},
      {"none configured, one found", {}, R"({"dbid":"radio"})", "Database ID does not match. Expected: . Found: radio",
       ulReadOnly, false},
      {"none configured, none found", {}, R"({})", {}, ulAdmin, true},
      {"limited to DJ", {"DatabaseID=radio", "LimitUserLevel=DJ"}, R"({"dbid":"radio"})", {}, ulDJ, false},
      {"limited to Manager", {"DatabaseID=radio", "LimitUserLevel=Manager"}, R"({"dbid":"radio"})", {}, ulManager, true},
      {"a limit that is no level", {"DatabaseID=radio", "LimitUserLevel=Boss"}, R"({"dbid":"radio"})", {}, ulAdmin, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<TTestDBConnection> connection = MakeConnection();
    // Also called for an empty list, which sets an empty configuration; the message then shows
    // nothing after "Expected:".
    Configure(connection, test.Config);
    connection->Backend->Answer("GET", "/config", test.ConfigAnswer);
    EXPECT_EQ(ConnectFailure(connection), test.Failure);
    EXPECT_EQ(connection->GetState(), test.Failure.isEmpty() ? dsConnected : dsDisconnected);
    EXPECT_EQ(connection->GetErrorMessage(), test.Failure);
    // After a failed attempt the rights are those of a disconnected connection, hence ulReadOnly
    // in the failing cases.
    EXPECT_EQ(connection->GetPermissions()->GetUserLevel(), test.Level);
    // Updating items needs more than the DJ level, so it disappears for DJ and stays for Manager.
    // Reverse lookup does not depend on the level or on being connected.
    EXPECT_EQ(connection->GetCapabilities().Contains(dcUpdateItem), test.UpdateItems);
    EXPECT_TRUE(connection->GetCapabilities().Contains(dcReverseLookup));
  }
}

TEST_F(DBConnection, StationsAreSortedNaturallyAndTheStationMustExist) {
  const Ref<TTestDBConnection> connection = MakeConnection();
  connection->Backend->Answer("GET", "/stations", R"([{"ID":"10","Name":"Station 10"},{"ID":"1","Name":"Station 9"}])");
  ASSERT_EQ(ConnectFailure(connection), "");
  // Natural order compares 9 and 10 as numbers. By plain characters "Station 10" would come first,
  // because 1 sorts before 9.
  EXPECT_EQ(Lines(connection->GetStations()), QStringList({"1=Station 9", "10=Station 10"}));
  EXPECT_EQ(Lines(connection->GetStorages()), QStringList({"3=Music"}));
  EXPECT_EQ(connection->GetUniqueID(), "TrevalonDB:radio");
  // Connecting and the getters above have together asked for each document once.
  EXPECT_EQ(connection->Backend->TakeRequests(),
            QStringList({"GET /config 1", "GET /stations 1", "GET /storages 1"}));

  const Ref<TTestDBConnection> unsorted = MakeConnection();
  Configure(unsorted, {"DatabaseID=radio", "StationsAlphaSort=off", "Station=10"});
  unsorted->Backend->Answer("GET", "/stations", R"([{"ID":"10","Name":"Station 10"},{"ID":"1","Name":"Station 9"}])");
  ASSERT_EQ(ConnectFailure(unsorted), "");
  // With sorting off the order of the answer is kept.
  EXPECT_EQ(Lines(unsorted->GetStations()), QStringList({"10=Station 10", "1=Station 9"}));

  const Ref<TTestDBConnection> wrongStation = MakeConnection();
  Configure(wrongStation, {"DatabaseID=radio", "Station=7"});
  // The station is looked up while connecting, so a wrong one is reported there and not at the
  // first later request.
  EXPECT_EQ(ConnectFailure(wrongStation), "Invalid station ID: 7. Please check configuration.");
  EXPECT_EQ(wrongStation->GetState(), dsDisconnected);
}

TEST_F(DBConnection, ALoginThatFailsLeavesTheConnectionDisconnected) {
  const Ref<TTestDBConnection> connection = MakeConnection({dbcLoginCredentials});
  try {
    connection->ConnectWithLogin("anna", "wrong");
    // Reached only if the wrong password was accepted, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no failure";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Login refused.");
  }
  EXPECT_EQ(connection->GetState(), dsDisconnected);
  EXPECT_EQ(connection->GetErrorMessage(), "Login refused.");
  // Requests are refused after the failed login instead of going out with the rejected
  // credentials.
  EXPECT_EQ(FailureOf([&] { connection->GetConfigValue("WeekReference", {}); }), "Not connected.");
  // The same object can be used for another attempt; the earlier failure does not block it.
  connection->ConnectWithLogin("anna", "secret");
  EXPECT_EQ(connection->GetState(), dsConnected);
  // The login given is not stored.
  EXPECT_EQ(connection->GetUser(), "");
  EXPECT_NE(connection->GetBackend(), nullptr);
}

TEST_F(DBConnection, SettingsAreStoredByCapability) {
  struct TCase {
    const char* Name;
    TDBCapabilities Capabilities;
    QStringList Present;
    QStringList Absent;
  };
  // Login and cache settings are written only with their capability, even if the configuration had
  // them, as with User and Password in the first case. StationsAlphaSort is present although it
  // was not configured, so its default is written. LimitUserLevel is absent because no limit was
  // set.
  const TCase cases[] = {
      {"single file", {dbcStorageRedirection}, {"DatabaseID", "Station", "StationsAlphaSort", "StorageLocation3"},
       {"User", "Password", "PlaylistCacheHours", "PlaylistCacheInterval", "LimitUserLevel"}},
      {"SQL server", {dbcLoginCredentials, dbcPlaylistCaching, dbcStorageRedirection},
       {"User", "Password", "PlaylistCacheHours", "PlaylistCacheInterval", "StorageLocation3"}, {"LimitUserLevel"}},
      {"without redirection", {}, {"BackupStorageLocation3"}, {"StorageLocation3", "User"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<TTestDBConnection> connection = MakeConnection(test.Capabilities);
    // Of the three location keys the letter is no storage ID.
    Configure(connection, {"DatabaseID=radio", "StorageLocation3=/mnt/audio", "StorageLocationX=/mnt/x",
                           "BackupStorageLocation3=/mnt/backup", "User=anna", "Password=secret"});
    const Ref<IConfigValues> saved = connection->GetConfig();
    for (const QString& key : test.Present) EXPECT_GE(saved->IndexOfName(key), 0) << key.toStdString();
    for (const QString& key : test.Absent) EXPECT_LT(saved->IndexOfName(key), 0) << key.toStdString();
    EXPECT_LT(saved->IndexOfName("StorageLocationX"), 0);
    // Backup folders do not depend on redirection and are expected in all three cases.
    EXPECT_EQ(Lines(connection->GetBackupLocations()), QStringList({"3=/mnt/backup"}));
    // Without redirection the configured folder is dropped, so neither the list nor the saved
    // settings contain it.
    const QStringList overrides = test.Capabilities.Contains(dbcStorageRedirection) ? QStringList({"3=/mnt/audio"}) : QStringList();
    EXPECT_EQ(Lines(connection->GetOverrideLocations()), overrides);
  }
  // The counterpart to the cases above: once a limit is set, it is written.
  const Ref<TTestDBConnection> limited = MakeConnection();
  Configure(limited, {"LimitUserLevel=DJ"});
  EXPECT_EQ(limited->GetConfig()->ReadString("LimitUserLevel"), "DJ");
}

// A storage the database keeps at a Windows folder is reached here through the configured folder.
TEST_F(DBConnection, AnOverrideReplacesTheDefaultLocation) {
  const Ref<TTestDBConnection> connection = MakeConnection();
  Configure(connection, {"DatabaseID=radio", "StorageLocation3=/mnt/audio"});
  connection->Backend->Answer("GET", "/storages", R"([{"ID":"3","Name":"Music","DefaultLocation":"D:\\Audio\\"},
                                                     {"ID":"4","Name":"Jingles","DefaultLocation":"D:\\Jingles"}])");
  ASSERT_EQ(ConnectFailure(connection), "");
  // The location comes back with a closing separator whether or not it was given one. Storage 4
  // has no override and keeps its Windows folder, so a backslash is added there.
  EXPECT_EQ(connection->GetStorageLocation("3"), "/mnt/audio/");
  EXPECT_EQ(connection->GetStorageLocation("4"), "D:\\Jingles\\");
  EXPECT_EQ(FailureOf([&] { connection->GetStorageLocation("5"); }), "Invalid storage");
  // The prefix /storages/3/files/ is exchanged for the folder of storage 3, and the rest,
  // Music/a.mp3, stays as it is. The backward call must restore the same path.
  EXPECT_EQ(connection->AdjustSingleFilenameForward("/storages/3/files/Music/a.mp3"), "/mnt/audio/Music/a.mp3");
  EXPECT_EQ(connection->AdjustSingleFilenameBackward("/mnt/audio/Music/a.mp3"), "/storages/3/files/Music/a.mp3");
}
