/*
 * Stores, changes, lists, loads and deletes hours of playlists through the back end's "/playlists"
 * requests and compares the answers and the rows left behind, on SQLite, PostgreSQL and MySQL.
 * Each test makes a library, fills it with kHourSeed and then works with uploads built by
 * HourUpload or rows written straight into the tables. The request table runs as one sequence, in
 * which a case builds on the versions and rows that earlier cases left. The last test puts a
 * counting connection under its own back end and compares how many statements loads of different
 * length take.
 */
#include "DB/SQL/SQLRequestTable.h"

#include "TCountingSQLConnection.h"

#include "Classes/Base/TimeText.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/SQLDBBackends.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows rely on a new database numbering its keys from 1: station 1, and items 1 and 2, are the
// ones that HourUpload and the expected texts name.
const char* const kHourSeed[] = {
    "INSERT INTO stations (name) VALUES ('North')",
    "INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', '/srv/music')",
    "INSERT INTO items (title, xmltype, duration) VALUES ('One', 'Dummy', 180)",
    "INSERT INTO items (title, xmltype, duration) VALUES ('Two', 'Dummy', 200)",
};

const char* const kHourTables[] = {"playlist", "playlist_info", "playlist_attributes"};

// The third column is 1 when an entry has no XML of its own. In the case that uses this, the
// library items u1 and u4 give 1, as the item number is enough, while the customized u2 and the
// library-less u3 give 0. No slot is asked for, so it can only be used while a single hour is
// stored.
constexpr const char kHourRows[] =
    "SELECT pos, item, CASE WHEN xmldata IS NULL THEN 1 ELSE 0 END, timing, state, uniqueid FROM playlist WHERE station=1 AND subplaylist=0 "
    "ORDER BY pos";

class SQLHourRoutesIntegration : public SQLRequestTableTest {
protected:
  // An hour of four entries "u1" to "u4": a library item, a customized library item, an item of
  // no library with a hard fixed time, and the first library item again, played.
  std::string HourUpload(const QString& iVersion) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    // Returns the item so that a caller can still change it: the playlist holds the same object,
    // and what is set on it afterwards is saved too.
    const auto add = [&](const QString& iDatabaseID, bool iCustomized, const QString& iUniqueID) {
      const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
      item->SetTitle(QStringLiteral("Entry ") + iUniqueID);
      item->SetDuration(60);
      item->SetDatabaseID(iDatabaseID);
      item->SetCustomized(iCustomized);
      // State and unique ID belong to the entry and not to the item, so they are set through the
      // metadata at the index that Add returns.
      const int index = playlist->Add(item);
      playlist->GetMetadata(index)->SetUniqueID(iUniqueID);
      return item;
    };
    add(QStringLiteral("1"), false, QStringLiteral("u1"));
    add(QStringLiteral("2"), true, QStringLiteral("u2"));
    const Ref<IPlaylistItem> fixed = add({}, false, QStringLiteral("u3"));
    fixed->SetTiming(timHard);
    fixed->SetFixTime(EncodeTime(10, 30, 0));
    add(QStringLiteral("1"), false, QStringLiteral("u4"));
    // Index 3 is the fourth entry, u4.
    playlist->GetMetadata(3)->SetState(pisPlayed);
    const Ref<IPersistentObject> document = playlist->Save(0)->AsObject();
    document->CreateObject(QStringLiteral("VersionInfo"))
        ->SetString(QStringLiteral("Version"), iVersion)
        ->SetString(QStringLiteral("EditUser"), QStringLiteral("dj"));
    // An empty version is taken out again, which leaves a stamp with a user and no version, the
    // form in which a never-saved hour is sent.
    if (iVersion.isEmpty()) document->FindOrCreateObject(QStringLiteral("VersionInfo"))->DeleteValue(QStringLiteral("Version"));
    return document->AsJSon(false, false).toStdString();
  }
};

TEST_P(SQLHourRoutesIntegration, StoreHoursWithTheirVersionsAndAttributes) {
  ASSERT_TRUE(CreateLibrary());
  for (const char* statement : kHourSeed) Execute(QString::fromLatin1(statement));
  // Kept in named strings because the cases take only their c_str().
  const std::string never = HourUpload({});
  const std::string version4 = HourUpload(QStringLiteral("4"));
  const std::string version5 = HourUpload(QStringLiteral("5"));
  const std::string version7 = HourUpload(QStringLiteral("7"));
  constexpr const char kNoWrite[] =
      "403 You have no write permission for this station. / You have no write permission for this station.";
  // Run in order. The hour at 11 o'clock shows how versions count: it is stored as 4, the upload
  // made from 4 gives 5, the same upload is then refused twice, and forcing it gives 6 and 7, one
  // more than the stored version and not than the uploaded one. The report that names 7 gives 8,
  // and the next one that still names 7 is refused. In the rows, columns are separated by spaces
  // and rows by ";", so a null or empty column shows as two spaces together.
  const TRequestCase cases[] = {
      // A never-saved hour saves as version 1.
      {.Path = "/playlists/2024/5/1/10/0/versioninfo", .Expected = "200 {}"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/10", .Upload = never.c_str(), .Level = ulDJ,
       .Expected = R"(200 {"EditUser":"dj","Version":"1"})", .Check = kHourRows,
       .Checked = "0 1 1  Normal u1;1 2 0  Normal u2;2  0 Hard Normal u3;3 1 1  Played u4"},
      {.Path = "/playlists/2024/5/1/10/0/versioninfo", .Expected = R"(200 {"EditUser":"dj","Version":"1"})"},
      // Two clients load version 4: the first saves 5, the second is refused with the stored stamp
      // unless it forces ("true" in any case, or "1"; any other text does not force).
      {.Method = "PUT", .Path = "/playlists/2024/5/1/11", .Upload = version4.c_str(),
       .Expected = R"(200 {"EditUser":"dj","Version":"5"})",
       .Before = "INSERT INTO playlist_info (station, subplaylist, slot, version, edit_user) VALUES (1, 0, "
                 "'2024-05-01 11:00:00', 4, 'first')",
       .Check = "SELECT version FROM playlist_info WHERE slot > '2024-05-01 10:30:00'", .Checked = "5"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/11", .Upload = version4.c_str(),
       .Expected = "409 Conflict / {\r\n \"EditUser\": \"dj\",\r\n \"Version\": \"5\"\r\n}"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/11", .Params = "force=false", .Upload = version4.c_str(),
       .Expected = "409 Conflict / {\r\n \"EditUser\": \"dj\",\r\n \"Version\": \"5\"\r\n}"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/11", .Params = "force=TRUE", .Upload = version4.c_str(),
       .Expected = R"(200 {"EditUser":"dj","Version":"6"})"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/11", .Params = "force=1", .Upload = version4.c_str(),
       .Expected = R"(200 {"EditUser":"dj","Version":"7"})"},
      // Players report back: two entries gone, the state and times of a third; the positions stay.
      {.Method = "POST", .Path = "/playlists/2024/5/1/11/0",
       .Upload = R"({"VersionInfo":{"Version":"7"},"DeleteItems":["u1","u3"],"UpdateMetadata":[)"
                 R"({"ID":"u2","State":"Played","StartTime":"2024-05-01T11:00:05","StartPosition":1.5},)"
                 R"({"ID":"u4","State":"Normal"}]})",
       .Expected = R"(200 {"Version":"8"})",
       .Check = "SELECT pos, uniqueid, state, startposition, CASE WHEN stoptime IS NULL THEN 1 ELSE 0 END FROM playlist WHERE slot > '2024-05-01 "
                "10:30:00' ORDER BY pos",
       .Checked = "1 u2 Played 1.5 1;3 u4 Normal  1"},
      {.Method = "POST", .Path = "/playlists/2024/5/1/11/0", .Upload = R"({"VersionInfo":{"Version":"7"}})",
       .Expected = "409 Conflict / {\r\n \"Version\": \"8\"\r\n}"},
      // Who may save.
      {.Method = "PUT", .Path = "/playlists/2024/5/1/12", .Upload = version7.c_str(), .Level = ulStudio,
       .Expected = "403 You must be DJ to perform this operation / You must be DJ to perform this operation"},
      {.Method = "PUT", .Path = "/playlists/2024/5/1/12", .Station = "2", .Upload = version7.c_str(), .Stations = "1",
       .Expected = kNoWrite},
      {.Path = "/playlists/2024/5/1/12/0/versioninfo", .Station = "2", .Stations = "1", .Expected = "200 {}"},
      {.Method = "PUT", .Path = "/playlists/2024/2/30/12", .Upload = version5.c_str(),
       .Expected = "Invalid argument to date encode"},
      // The attributes of an hour are those of all its sub-playlists.
      {.Method = "PUT", .Path = "/playlists/2024/5/1/13/2/attributes", .Upload = R"({"Show":"Morning","Host":"Ann"})",
       .Level = ulDJ, .Expected = "200 null"},
      {.Path = "/playlists/2024/5/1/13/0/attributes", .Expected = R"(200 {"Host":"Ann","Show":"Morning"})"},
      {.Path = "/playlists", .Params = "from=2024-05-01T00:00:00&to=2024-05-02T00:00:00",
       .Expected = R"(200 [{"Attributes":{},"Duration":240,"ItemCount":4,"Time":"2024-05-01T10:00:00"},)"
                   R"({"Attributes":{},"Duration":120,"ItemCount":2,"Time":"2024-05-01T11:00:00"},)"
                   R"({"Attributes":{"Host":"Ann","Show":"Morning"},"Duration":0,"ItemCount":0,"Time":"2024-05-01T13:00:00"}])"},
      {.Method = "POST", .Path = "/playlists", .Params = "from=2024-05-01T00:00:00&to=2024-05-02T00:00:00",
       .Expected = "Invalid operation"},
      {.Method = "POST", .Path = "/playlists", .Params = "delete&from=2024-05-01T00:00:00&to=2024-05-02T00:00:00",
       .Level = ulStudio, .Expected = "403 You must be DJ to perform this operation / You must be DJ to perform this operation"},
      {.Method = "POST", .Path = "/playlists",
       .Params = "delete&subplaylist=2&from=2024-05-01T00:00:00&to=2024-05-02T00:00:00", .Expected = "200 null",
       .Check = "SELECT COUNT(*) FROM playlist_attributes", .Checked = "2"},
      {.Method = "POST", .Path = "/playlists", .Params = "delete&from=2024-05-01T11:00:00&to=2024-05-02T00:00:00",
       .Expected = "200 null",
       .Check = "SELECT (SELECT COUNT(*) FROM playlist), (SELECT COUNT(*) FROM playlist_info), (SELECT COUNT(*) FROM "
                "playlist_attributes)",
       .Checked = "4 1 0"},
  };
  // The last cases, traced: 10 o'clock lists 4 entries of duration 60 as 240, 11 o'clock its
  // remaining 2 as 120. Deleting sub-playlist 2 leaves both attributes, which belong to the hour.
  // Deleting from 11:00 on includes 11 o'clock itself and the attributes of 13 o'clock, so the 4
  // entries and the one stamp of 10 o'clock remain.
  ExpectAnswers(*NewBackend(), cases, kHourTables);
}

// A stored hour loads with the library's items as the library holds them now, a customized one
// with its own fields but the library's file, an item of no library as it was stored, and every
// entry's state, unique ID and fixed time.
TEST_P(SQLHourRoutesIntegration, LoadsAStoredHourWithTheLibrarysItems) {
  ASSERT_TRUE(CreateLibrary());
  for (const char* statement : kHourSeed) Execute(QString::fromLatin1(statement));
  const Ref<ISQLDBBackend> backend = NewBackend();
  const std::string upload = HourUpload({});
  // An assertion, since what follows reads this hour back.
  ASSERT_EQ(Outcome(*backend, {.Method = "PUT", .Path = "/playlists/2024/5/1/10", .Upload = upload.c_str()}),
            R"(200 {"EditUser":"dj","Version":"1"})");
  // Renamed after the hour was stored: u1 and u4 must show the new title, which proves that they
  // take it from the library and not from a copy made at saving.
  Execute(QStringLiteral("UPDATE items SET title='One, renamed' WHERE idx=1"));
  const Ref<IPersistentObject> answer = backend->ProcessRequest2("GET", "/playlists/2024/5/1/10", "1")->AsObject();
  Ref<IPersistentObject> version;
  ASSERT_TRUE(answer->FindObject(QStringLiteral("VersionInfo"), version));
  EXPECT_EQ(version->AsJSon(false, false), R"({"EditUser":"dj","Version":"1"})");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Load(answer);
  QStringList entries;
  for (int i = 0; i < playlist->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = playlist->GetItem(i);
    const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadata(i);
    // One line per entry with seven fields. The fixed time is written only for hard timing, so the
    // third line has 10:30:00 and the others an empty field.
    entries << QStringList{item->GetDatabaseID(), item->GetTitle(), item->GetCustomized() ? "customized" : "",
                           TEnum<TTiming>::ToKey(item->GetTiming()),
                           item->GetTiming() == timHard ? FixTimeToText(item->GetFixTime()) : QString(),
                           TEnum<TPlaylistItemState>::ToKey(metadata->GetState()), metadata->GetUniqueID()}
                   .join(u'|');
  }
  EXPECT_EQ(entries.join(u'\n'), "1|One, renamed||Normal||Normal|u1\n"
                                 "2|Entry u2|customized|Normal||Normal|u2\n"
                                 "|Entry u3||Hard|10:30:00|Normal|u3\n"
                                 "1|One, renamed||Normal||Played|u4");
  // An entry of no library item whose XML is missing or damaged (an imported or broken row) is an
  // error item in its place; the others still load.
  for (const char* damage : {"UPDATE playlist SET xmldata=NULL WHERE uniqueid='u3'",
                             "UPDATE playlist SET xmldata='<Item' WHERE uniqueid='u3'"}) {
    SCOPED_TRACE(damage);
    // The second damage is done to the same row after the first, u3 at index 2, so both runs
    // expect the error item there and u4 still behind it.
    Execute(QString::fromLatin1(damage));
    const Ref<IPlaylist> damaged = CreatePlaylist(Instance());
    damaged->Load(backend->ProcessRequest2("GET", "/playlists/2024/5/1/10", "1")->AsObject());
    ASSERT_EQ(damaged->GetCount(), 4);
    EXPECT_TRUE(Supports<IErrorPlaylistItem>(damaged->GetItem(2)));
    EXPECT_EQ(damaged->GetItem(3)->GetTitle(), "One, renamed");
  }
  // A never-saved hour is empty, with a stamp of default values.
  EXPECT_EQ(backend->ProcessRequest2("GET", "/playlists/2024/5/1/11/3", "1")->AsJSon(false, false),
            backend->ProcessRequest2("GET", "/playlists/2024/5/1/11", "2")->AsJSon(false, false));
}

// Loading an hour costs as many statements for 5 entries as for 500: its items come in bulk; past a
// thousand, one more statement per thousand.
TEST_P(SQLHourRoutesIntegration, LoadingAnHourCostsTheSameStatementsForAnyLength) {
  ASSERT_TRUE(CreateLibrary());
  for (const char* statement : kHourSeed) Execute(QString::fromLatin1(statement));
  // The back end gets a connection of its own, so that its statements can be counted apart from
  // those that fill the tables.
  const Ref<TCountingSQLConnection> counting = MakeRef<TCountingSQLConnection>(CreateSQLConnection(fConnectionString));
  const Ref<ISQLDBBackend> backend = CreateSQLDBBackend(Instance(), counting, Dialect());
  // MySQL joins texts with CONCAT; "||" is its "or".
  const auto concat = [&](const char* iA, const char* iB) {
    return Dialect() == u"mysql" ? QStringLiteral("CONCAT(%1, %2)").arg(QLatin1String(iA), QLatin1String(iB))
                                 : QStringLiteral("%1 || %2").arg(QLatin1String(iA), QLatin1String(iB));
  };
  // MariaDB's recursion stops at a thousand rows unless told otherwise.
  if (Dialect() == u"mysql") Execute(QStringLiteral("SET SESSION max_recursive_iterations = 10000"));
  // Fills one hour and returns the number of statements executed to load it. iPath and iSlot have
  // to name the same hour, as the rows are written by slot and read by path.
  const auto statementsToLoad = [&](int iEntries, const char* iPath, const QString& iSlot) {
    // The recursion yields the numbers 1 to iEntries, one new item for each.
    Execute(QStringLiteral("INSERT INTO items (title, xmltype) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                           "FROM n WHERE i < %1) SELECT 'New', 'Dummy' FROM n")
                .arg(iEntries));
    // Takes just the items still titled 'New'. The item's key serves as position too, so positions
    // neither start at 0 nor restart with the next hour; unique IDs become "u" and the key.
    Execute(QStringLiteral("INSERT INTO playlist (station, subplaylist, slot, pos, item, uniqueid) SELECT 1, 0, '%1', "
                           "idx, idx, %2 FROM items WHERE title='New'")
                .arg(iSlot, concat("'u'", "idx")));
    // Renamed so that the next call does not put these items into its hour again.
    Execute(QStringLiteral("UPDATE items SET title='Loaded' WHERE title='New'"));
    // Drops what was counted so far, so that only the request below is measured.
    counting->TakeExecuted();
    const Ref<IPersistentObject> answer = backend->ProcessRequest2("GET", iPath, "1")->AsObject();
    Ref<IPersistentArray> items;
    EXPECT_TRUE(answer->FindArray(QStringLiteral("Items"), items));
    // A missing array counts as 0 instead of being dereferenced after the failed check above.
    EXPECT_EQ(items ? items->GetCount() : 0, iEntries);
    return counting->TakeExecuted().size();
  };
  const qsizetype few = statementsToLoad(5, "/playlists/2024/5/1/10", QStringLiteral("2024-05-01 10:00:00"));
  const qsizetype many = statementsToLoad(500, "/playlists/2024/5/1/11", QStringLiteral("2024-05-01 11:00:00"));
  EXPECT_EQ(many, few);
  // Past a thousand entries the IDs go into an ID table, a thousand in each statement.
  const qsizetype longer = statementsToLoad(1200, "/playlists/2024/5/1/12", QStringLiteral("2024-05-01 12:00:00"));
  const qsizetype longest = statementsToLoad(2500, "/playlists/2024/5/1/13", QStringLiteral("2024-05-01 13:00:00"));
  // 1200 IDs need two statements (1000 and 200), 2500 need three (1000, 1000 and 500), hence one
  // more.
  EXPECT_EQ(longest, longer + 1);
}

// Each test runs once per server. The last argument puts the server's key into the test's name,
// where GoogleTest would otherwise put an index.
INSTANTIATE_TEST_SUITE_P(Servers, SQLHourRoutesIntegration, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
