/*
 * Drives the SQL library backend with requests and compares the answers, and in places the stored
 * rows, with fixed texts. One test seeds a library and then runs a long table of requests whose
 * rows build on each other; another lets several threads write one setting at the same time. Both
 * run once for each of three database systems. Two further tests use a SQLite file of their own
 * and cover the order of name lists and the schema versions the backend accepts. In all of them
 * the schema has to exist before a backend is created, because creating one checks the stored
 * version.
 */
#include "DB/SQL/SQLRequestTable.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/EDBBackendException.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/SQLDBBackends.h"
#include "DB/TDBPermissions.h"
#include "support/SQLTestServers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// A library with a second station, two storages (the first holding three items) and rows of both
// stations in the tables a station owns.
const char* const kSeedStatements[] = {
    "INSERT INTO stations (name) VALUES ('North')",
    "INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', 'Songs', '/srv/music')",
    "INSERT INTO storages (name, description, defaultLocation) VALUES ('Empty', '', '')",
    "INSERT INTO items (title, storage, filename) VALUES ('One', 1, '/a.mp3')",
    "INSERT INTO items (title, storage, filename) VALUES ('Two', 1, '/b.mp3')",
    "INSERT INTO items (title, storage, filename) VALUES ('Three', 1, '/c.mp3')",
    "INSERT INTO station_config (station, name, value) VALUES (1, 'Logo', 'one')",
    "INSERT INTO station_config (station, name, value) VALUES (2, 'Logo', 'two')",
    "INSERT INTO playlistlog (starttime, station, item) VALUES ('2024-05-01 10:00:00', 1, 1)",
    "INSERT INTO playlistlog (starttime, station, item) VALUES ('2024-05-01 10:00:00', 2, 1)",
    "INSERT INTO item_restrictions (item, station, hours) VALUES (1, 1, '')",
    "INSERT INTO item_restrictions (item, station, hours) VALUES (1, 2, '')",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-05-01 10:00:00', 0, 1)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (2, 0, '2024-05-01 10:00:00', 0, 1)",
};

// Goes to ExpectAnswers together with the request table. It names each table that the seed
// statements fill and each one that a Check statement of the request table reads. A table that new
// requests write to belongs here as well, so that the comparison behind "failures change nothing"
// can cover it.
const char* const kDumpedTables[] = {
    "config",    "stations",           "station_config",           "folders",
    "folder_config", "storages",       "items",                    "item_folders",
    "item_restrictions", "subplaylists", "templates",              "template_assignment",
    "musictemplates", "musictemplate_assignment", "transitiontemplates", "transitiontemplate_assignment",
    "playlist",  "playlistlog"};

// A music template of that name with nothing set: sixteen empty blocks and default import settings.
constexpr const char kRotationTemplate[] =
    R"(200 {"BlockConfig":[{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},)"
    R"({"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},{"Items":[]},)"
    R"({"Items":[]},{"Items":[]}],"ID":"1","ImportSettings":{"BlockSplitMode":"None","BlockSplitParameter":"",)"
    R"("Class":"TPlaylistImportSettings","ExtSource":"","FileFormat":"","FileImportTasks":"All","FilenameFormat":"",)"
    R"("HourSplitMode":"None","HourSplitParameter":"","ImportStyle":"Day","SourceFolder":""},"Name":"Rotation"})";

// The order of the rows is part of the test, because they share one library and use ids that
// earlier rows created. With "Default" as station 1 and the seeded "North" as 2, POST /stations
// has to answer ID 3, and later rows rename station 3 and set its Jingle. Inserting, removing or
// moving a row can therefore break rows far below it. Expected holds "200 " and the JSON for a
// success, status, reason and message for a refused request, or a bare message such as "Invalid
// operation". Checked writes columns separated by a space and rows by a semicolon.
const TRequestCase kRequestCases[] = {
    // The request entry.
    {.Path = "/ping", .Expected = "200 \"pong\""},
    {.Path = "/ping", .APIVersion = 2,
     .Expected = "400 Invalid API Version / Invalid API Version 2, supported by this server: 1 to 1"},
    {.Method = "get", .Path = "/ping", .Expected = "404 Not found / The requested resource was not found."},
    {.Method = "PATCH", .Path = "/ping", .Expected = "404 Not found / The requested resource was not found."},
    {.Path = "/items/", .Expected = "404 Not found / The requested resource was not found."},
    // Global settings.
    {.Path = "/config/Unknown", .Expected = "200 \"\""},
    {.Method = "POST", .Path = "/config", .Upload = R"({"Greeting":"Hello"})", .Expected = "200 null"},
    {.Method = "POST", .Path = "/config", .Upload = R"({"Greeting":"Hi"})", .Expected = "200 null"},
    {.Path = "/config/Greeting", .Expected = "200 \"Hi\""},
    {.Method = "POST", .Path = "/config", .Upload = R"({"Greeting":"Bye"})", .Level = ulManager,
     .Expected = "403 You must be Administrator to perform this operation / You must be Administrator to perform "
                 "this operation"},
    {.Method = "POST", .Path = "/config", .Upload = "{}", .Expected = "Invalid upload document type"},
    {.Method = "POST", .Path = "/config", .Expected = "Missing upload document"},
    // Stations and their settings.
    {.Path = "/stations", .Expected = R"(200 [{"ID":"1","Name":"Default"},{"ID":"2","Name":"North"}])"},
    {.Method = "POST", .Path = "/stations", .Upload = R"({"Name":"South"})", .Expected = R"(200 {"ID":"3","Name":"South"})"},
    {.Method = "PUT", .Path = "/stations/3", .Upload = R"({"Name":"Sud"})", .Expected = "200 null",
     .Check = "SELECT name FROM stations WHERE idx=3", .Checked = "Sud"},
    {.Path = "/stations/2/config", .Expected = R"(200 {"Logo":"two"})"},
    {.Path = "/stations/2/config/Unknown", .Expected = "200 \"\""},
    {.Method = "PUT", .Path = "/stations/3/config/Jingle", .Upload = "\"ding\"", .Expected = "200 null"},
    {.Path = "/stations/3/config", .Expected = R"(200 {"Jingle":"ding"})"},
    {.Method = "PUT", .Path = "/stations/3/config/Jingle", .Upload = "\"\"", .Expected = "200 null"},
    {.Path = "/stations/3/config", .Expected = "200 {}"},
    {.Method = "PUT", .Path = "/stations/3/config/Jingle", .Upload = R"({"Jingle":"ding"})",
     .Expected = "Invalid upload document type"},
    // A login that may write for station 1 only: the path's station counts, not the request's.
    {.Method = "PUT", .Path = "/stations/2/config/Logo", .Upload = "\"mine\"", .Stations = "1",
     .Expected = "403 You have no write permission for this station. / You have no write permission for this "
                 "station."},
    {.Path = "/stations/2/config/Logo", .Stations = "1", .Expected = "200 \"two\""},
    {.Method = "PUT", .Path = "/templates/hour/assignment/0", .Station = "2", .Upload = "[]", .Stations = "1",
     .Expected = "403 You have no write permission for this station. / You have no write permission for this "
                 "station."},
    {.Path = "/templates/hour/assignment/0", .Station = "2", .Stations = "1", .Expected = "200 []"},
    // A stop is checked against the station its start was logged for, which it does not name.
    {.Method = "POST", .Path = "/playlistlog/stop", .Upload = R"({"Item":"1","PlaybackID":"p2","Duration":30})",
     .Stations = "1",
     .Expected = "403 You have no write permission for this station. / You have no write permission for this "
                 "station.",
     .Before = "INSERT INTO playlistlog (starttime, station, studio, item, uniqueid) VALUES ('2024-05-01 11:00:00', 2, "
               "'A', 1, 'p2')"},
    {.Method = "POST", .Path = "/playlistlog/stop", .Station = "2", .Upload = R"({"Item":"1","PlaybackID":"p2","Duration":30})",
     .Level = ulStudio, .Stations = "2", .Expected = "200 null",
     .Check = "SELECT station, duration FROM playlistlog WHERE uniqueid='p2'", .Checked = "2 30"},
    {.Method = "POST", .Path = "/playlistlog/stop", .Upload = R"({"Item":"1","PlaybackID":"none","Duration":9})",
     .Stations = "1", .Expected = "200 null"},
    // A setting of a station that does not exist is the client's error, not the key's.
    {.Method = "PUT", .Path = "/stations/99/config/Jingle", .Upload = "\"ding\"",
     .Expected = "400 Invalid station / Invalid station"},
    {.Method = "PUT", .Path = "/stations/0/config/Jingle", .Upload = "\"\"",
     .Expected = "400 Invalid station / Invalid station"},
    // Storages.
    {.Path = "/storages",
     .Expected = R"(200 [{"DefaultLocation":"/srv/music","Description":"Songs","ID":"1","ItemCount":3,"Name":"Music"},)"
                 R"({"DefaultLocation":"","Description":"","ID":"2","ItemCount":0,"Name":"Empty"}])"},
    {.Method = "POST", .Path = "/storages", .Upload = R"({"Name":"Jingles","DefaultLocation":"/srv/j","Note":"kept"})",
     .Expected = R"(200 {"DefaultLocation":"/srv/j","ID":"3","Name":"Jingles","Note":"kept"})"},
    {.Path = "/storages/3",
     .Expected = R"(200 {"DefaultLocation":"/srv/j","Description":"","ID":"3","ItemCount":0,"Name":"Jingles"})"},
    {.Path = "/storages/9", .Expected = "404 Not found / The requested resource was not found."},
    {.Method = "PUT", .Path = "/storages/3", .Upload = R"({"Name":"Idents"})", .Expected = "200 null",
     .Check = "SELECT name, defaultLocation FROM storages WHERE idx=3", .Checked = "Idents "},
    {.Method = "PUT", .Path = "/storages/3/files", .Upload = R"({"Name":"Gone"})",
     .Expected = "404 Not found / The requested resource was not found."},
    {.Method = "DELETE", .Path = "/storages/1", .Expected = "The storage cannot be removed because it is in use."},
    {.Method = "DELETE", .Path = "/storages/x1", .Expected = "'x1' is not a valid integer value"},
    {.Method = "DELETE", .Path = "/storages/3", .Expected = "200 null",
     .Check = "SELECT COUNT(*) FROM storages", .Checked = "2"},
    // Sub-playlists.
    {.Path = "/subplaylists", .Expected = R"(200 [{"Group":"","Name":"Master Playlist","TargetDuration":3600}])"},
    {.Method = "PUT", .Path = "/subplaylists",
     .Upload = R"([{"Name":"not stored","TargetDuration":1800},{"Name":"News","Group":"Talk","TargetDuration":300},)"
               R"({"Name":"Music","TargetDuration":3300}])",
     .Expected = "200 null"},
    {.Path = "/subplaylists",
     .Expected = R"(200 [{"Group":"","Name":"Master Playlist","TargetDuration":1800},)"
                 R"({"Group":"Talk","Name":"News","TargetDuration":300},{"Group":"","Name":"Music","TargetDuration":3300}])"},
    {.Method = "PUT", .Path = "/subplaylists", .Upload = R"([{"TargetDuration":60},{"Name":"Huge","TargetDuration":4294967296}])",
     .Expected = "4294967296 is outside the range of 32-bit integers"},
    {.Method = "PUT", .Path = "/subplaylists", .Upload = "[]", .Expected = "Invalid upload document type"},
    // Folders.
    {.Method = "POST", .Path = "/folders", .Upload = R"({"Name":"Rock","Parent":"root"})",
     .Expected = R"(200 {"ID":"1","Name":"Rock","Parent":"root"})"},
    {.Method = "POST", .Path = "/folders", .Upload = R"({"Name":"Pop","Parent":""})",
     .Expected = R"(200 {"ID":"2","Name":"Pop","Parent":""})"},
    {.Method = "POST", .Path = "/folders", .Upload = R"({"Name":"Indie","Parent":"1"})",
     .Expected = R"(200 {"ID":"3","Name":"Indie","Parent":"1"})"},
    {.Method = "POST", .Path = "/folders", .Upload = R"({"Name":"Shoegaze","Parent":"3"})", .Level = ulFolderManager,
     .Expected = R"(200 {"ID":"4","Name":"Shoegaze","Parent":"3"})"},
    {.Method = "POST", .Path = "/folders", .Upload = R"({"Name":"Jazz"})", .Level = ulDJ,
     .Expected = "403 You must be Folder Manager to perform this operation / You must be Folder Manager to perform "
                 "this operation"},
    {.Path = "/folders", .Params = "parent=root",
     .Expected = R"(200 [{"ID":"2","Name":"Pop","Parent":"root","SubfolderCount":0},)"
                 R"({"ID":"1","Name":"Rock","Parent":"root","SubfolderCount":1}])"},
    {.Path = "/folders", .Params = "parent=1",
     .Expected = R"(200 [{"ID":"3","Name":"Indie","Parent":"1","SubfolderCount":1}])"},
    {.Path = "/folders", .Params = "parent=one", .Expected = "'one' is not a valid integer value"},
    {.Method = "PUT", .Path = "/folders/1", .Upload = R"({"Parent":"4"})", .Expected = "A folder cannot be moved below itself."},
    {.Method = "PUT", .Path = "/folders/1", .Upload = R"({"Name":"Hard Rock","Parent":"1"})",
     .Expected = "A folder cannot be moved below itself."},
    {.Method = "PUT", .Path = "/folders/4", .Upload = R"({"Name":"Dream Pop","Parent":"root"})", .Expected = "200 null"},
    {.Path = "/folders",
     .Expected = R"(200 [{"ID":"4","Name":"Dream Pop","Parent":"root","SubfolderCount":0},)"
                 R"({"ID":"3","Name":"Indie","Parent":"1","SubfolderCount":0},)"
                 R"({"ID":"2","Name":"Pop","Parent":"root","SubfolderCount":0},)"
                 R"({"ID":"1","Name":"Rock","Parent":"root","SubfolderCount":1}])"},
    {.Method = "PUT", .Path = "/folders/4", .Upload = R"({"Parent":"3"})", .Expected = "200 null",
     .Check = "SELECT name, parent FROM folders WHERE idx=4", .Checked = "Dream Pop 3"},
    // Membership.
    {.Method = "POST", .Path = "/folders/1/items", .Params = "add", .Upload = R"(["1","2"])", .Expected = "200 null"},
    {.Method = "POST", .Path = "/folders/1/items", .Params = "add", .Upload = R"(["1"])", .Expected = "200 null",
     .Check = "SELECT item, folder FROM item_folders ORDER BY item, folder", .Checked = "1 1;2 1"},
    {.Method = "POST", .Path = "/folders/3/items", .Params = "add", .Upload = R"(["1"])", .Expected = "200 null"},
    {.Method = "POST", .Path = "/folders/2/items", .Params = "movefrom=1", .Upload = R"(["1"])", .Expected = "200 null",
     .Check = "SELECT item, folder FROM item_folders ORDER BY item, folder", .Checked = "1 2;1 3;2 1"},
    {.Method = "POST", .Path = "/folders/4/items", .Params = "move", .Upload = R"(["1","2"])", .Expected = "200 null",
     .Check = "SELECT item, folder FROM item_folders ORDER BY item, folder", .Checked = "1 4;2 4"},
    {.Method = "POST", .Path = "/folders/1/items", .Params = "add", .Upload = R"(["3","x"])",
     .Expected = "'x' is not a valid integer value"},
    {.Method = "POST", .Path = "/folders/1/items", .Params = "add", .Upload = R"({"Items":["3"]})",
     .Expected = "Invalid upload document type"},
    {.Method = "POST", .Path = "/folders/1/items", .Params = "copy", .Upload = R"(["3"])", .Expected = "Invalid operation"},
    {.Method = "POST", .Path = "/folders/4/items", .Params = "delete", .Upload = R"(["2"])", .Expected = "200 null",
     .Check = "SELECT item, folder FROM item_folders ORDER BY item, folder", .Checked = "1 4"},
    {.Method = "POST", .Path = "/folders/4/items", .Params = "deleteall", .Expected = "200 null",
     .Check = "SELECT COUNT(*) FROM item_folders", .Checked = "0"},
    // Folder settings: general rows stay, a station's are replaced, and only existing stations are
    // written.
    {.Method = "PUT", .Path = "/folders/1/config", .Upload = R"({"A":"on","B":"","C":7})", .Expected = "200 null",
     .Before = "INSERT INTO folder_config (folder, station, name, value) VALUES (1, 2, 'A', 'north')"},
    {.Path = "/folders/1/config", .Expected = R"(200 {"A":"on"})"},
    {.Path = "/folders/1/config", .Station = "2", .Expected = R"(200 {"A":"north"})"},
    {.Method = "PUT", .Path = "/folders/1/config", .Station = "", .Upload = R"({"A":"x"})",
     .Expected = "400 Invalid station / Invalid station"},
    {.Method = "PUT", .Path = "/folders/1/config", .Station = "99", .Upload = R"({"A":"x"})",
     .Expected = "400 Invalid station / Invalid station"},
    {.Method = "PUT", .Path = "/folders/1/config", .Upload = R"({"A":"x"})", .Level = ulFolderManager,
     .Expected = "403 You must be Manager to perform this operation / You must be Manager to perform this operation"},
    {.Path = "/folders/abc/config", .Expected = "200 {}"},
    // Deleting a folder gives its sub-folders its parent.
    {.Method = "DELETE", .Path = "/folders/3", .Expected = "200 null"},
    {.Path = "/folders", .Params = "parent=1",
     .Expected = R"(200 [{"ID":"4","Name":"Dream Pop","Parent":"1","SubfolderCount":0}])"},
    {.Method = "DELETE", .Path = "/folders/1", .Expected = "200 null",
     .Check = "SELECT COUNT(*) FROM folder_config", .Checked = "0"},
    {.Path = "/folders", .Params = "parent=root",
     .Expected = R"(200 [{"ID":"4","Name":"Dream Pop","Parent":"root","SubfolderCount":0},)"
                 R"({"ID":"2","Name":"Pop","Parent":"root","SubfolderCount":0}])"},
    // Templates.
    {.Method = "POST", .Path = "/templates/hour/items", .Upload = R"({"Name":"Morning","Description":"Drive"})",
     .Level = ulManager, .Expected = R"(200 {"Description":"Drive","ID":"1","Items":[],"Name":"Morning","Options":"-"})"},
    {.Method = "POST", .Path = "/templates/hour/items", .Upload = R"({"Name":"Evening"})",
     .Expected = R"(200 {"ID":"2","Items":[],"Name":"Evening","Options":"-"})"},
    {.Method = "POST", .Path = "/templates/hour/items", .Expected = "Missing upload document"},
    {.Path = "/templates/hour/items",
     .Expected = R"(200 [{"Description":"","ID":"2","Name":"Evening"},{"Description":"Drive","ID":"1","Name":"Morning"}])"},
    {.Path = "/templates/hour/items/1", .Expected = R"(200 {"Description":"Drive","ID":"1","Items":[],"Name":"Morning","Options":"-"})"},
    {.Path = "/templates/hour/items/1", .Expected = R"(200 {"Description":"Drive","ID":"1","Items":[],"Name":"Breakfast","Options":"-"})",
     .Before = "UPDATE templates SET name='Breakfast' WHERE idx=1"},
    // A row without XML is an empty template of its name.
    {.Path = "/templates/hour/items/1", .Expected = R"(200 {"Description":"Drive","ID":"1","Items":[],"Name":"Breakfast","Options":"-"})",
     .Before = "UPDATE templates SET xmldata=NULL WHERE idx=1"},
    {.Path = "/templates/hour/items/1", .Expected = R"(200 {"Description":"Drive","ID":"1","Items":[],"Name":"Breakfast","Options":"-"})",
     .Before = "UPDATE templates SET xmldata='' WHERE idx=1"},
    {.Path = "/templates/hour/items/9", .Expected = "Invalid ID: 9"},
    {.Method = "PUT", .Path = "/templates/hour/items/2", .Upload = R"({"Name":"Night","Description":"Late"})",
     .Expected = "200 null", .Check = "SELECT name, description FROM templates WHERE idx=2", .Checked = "Night Late"},
    {.Method = "PUT", .Path = "/templates/hour/assignment/0",
     .Upload = R"([{"Condition":"Default","Day":3,"Hour":7,"Template":"1"},{"Condition":"Default","Day":4,"Hour":7,"Template":"2"},)"
               R"({"Condition":"Default","Day":5,"Hour":9,"Template":"2"}])",
     .Level = ulManager, .Expected = "200 null"},
    {.Method = "PUT", .Path = "/templates/hour/assignment/1", .Upload = R"([{"Day":1,"Hour":1,"Template":"1"}])",
     .Expected = "200 null"},
    {.Path = "/templates/hour/assignment/0", .Params = "day=3",
     .Expected = R"(200 [{"Condition":"Default","Day":3,"Hour":7,"Template":"1"}])"},
    {.Path = "/templates/hour/assignment/0", .Params = "hour=7",
     .Expected = R"(200 [{"Condition":"Default","Day":3,"Hour":7,"Template":"1"},{"Condition":"Default","Day":4,"Hour":7,"Template":"2"}])"},
    {.Path = "/templates/hour/assignment/0", .Params = "day=5&hour=x",
     .Expected = R"(200 [{"Condition":"Default","Day":5,"Hour":9,"Template":"2"}])"},
    {.Method = "PUT", .Path = "/templates/hour/assignment/0", .Upload = R"([{"Day":1,"Hour":1,"Template":"one"}])",
     .Expected = "'one' is not a valid integer value"},
    {.Method = "PUT", .Path = "/templates/hour/assignment/0", .Upload = R"([])", .Level = ulDJ,
     .Expected = "403 You must be Manager to perform this operation / You must be Manager to perform this operation"},
    {.Method = "DELETE", .Path = "/templates/hour/items/2", .Expected = "200 null",
     .Check = "SELECT subplaylist, weekday, hour, template FROM template_assignment ORDER BY subplaylist, weekday",
     .Checked = "0 3 7 1;1 1 1 1"},
    {.Path = "/templates/hour/assignment/0", .Expected = R"(200 [{"Condition":"Default","Day":3,"Hour":7,"Template":"1"}])"},
    {.Method = "POST", .Path = "/templates/music/items", .Upload = R"({"Name":"Rotation"})",
     .Expected = kRotationTemplate},
    {.Path = "/templates/music/items/1", .Expected = kRotationTemplate},
    {.Method = "POST", .Path = "/templates/transitions/items", .Upload = R"({"Name":"Sweepers","Description":"Between songs"})",
     .Expected = R"(200 {"Class":"TDBTransitionTemplate","Description":"Between songs","ID":"1","Name":"Sweepers"})"},
    {.Path = "/templates/transitions/items", .Expected = R"(200 [{"Description":"Between songs","ID":"1","Name":"Sweepers"}])"},
    {.Method = "DELETE", .Path = "/templates/transitions/items/1", .Expected = "200 null"},
    {.Path = "/templates/transitions/items/1", .Expected = "Invalid ID: 1"},
    // Deleting a station removes its rows and nothing of the others; a longer path deletes nothing.
    {.Method = "DELETE", .Path = "/stations/2/config", .Expected = "404 Not found / The requested resource was not found."},
    {.Method = "DELETE", .Path = "/stations/2", .Expected = "200 null",
     .Check = "SELECT (SELECT COUNT(*) FROM station_config WHERE station=2) + (SELECT COUNT(*) FROM playlistlog WHERE "
              "station=2) + (SELECT COUNT(*) FROM playlist WHERE station=2) + (SELECT COUNT(*) FROM item_restrictions "
              "WHERE station=2), (SELECT COUNT(*) FROM station_config WHERE station=1) + (SELECT COUNT(*) FROM "
              "playlistlog WHERE station=1) + (SELECT COUNT(*) FROM playlist WHERE station=1) + (SELECT COUNT(*) FROM "
              "item_restrictions WHERE station=1), (SELECT COUNT(*) FROM items)",
     .Checked = "0 4 3"},
    {.Path = "/stations", .Expected = R"(200 [{"ID":"1","Name":"Default"},{"ID":"3","Name":"Sud"}])"},
};

// Adds nothing to its base, which supplies the library, the connection and the backends. A class
// of its own gives these tests a suite name of their own, and GoogleTest requires that same name
// in both TEST_P and INSTANTIATE_TEST_SUITE_P.
class SQLDBBackendIntegration : public SQLRequestTableTest {};

// Several failing rows put a valid entry before the bad one, so that a half-finished write would
// show. Adding ["3","x"] to folder 1 fails on "x", and the next listing of item_folders is "1 4"
// with no row for item 3. A station deletion is checked by sums: "0 4 3" means no rows left for
// station 2, four for station 1 and all three items. The PUT rows also fix what a missing field
// does: a storage loses its defaultLocation when only Name is sent, while a folder keeps its name
// when only Parent is sent.
TEST_P(SQLDBBackendIntegration, AnswersEveryRequestOfTheTableAndFailuresChangeNothing) {
  // A false result ends the test here, before any statement runs against a library that is not
  // there.
  ASSERT_TRUE(CreateLibrary());
  // The statements have to run in the order of the array, since later ones refer to ids that
  // earlier ones produce. "Music" must be the first storage inserted, because the items name
  // storage 1 and the request table expects ItemCount 3 there. Each station gets one row in
  // station_config, playlistlog, item_restrictions and playlist, which is where the 4 for station
  // 1 comes from after station 2 has been deleted.
  for (const char* statement : kSeedStatements) Execute(QString::fromLatin1(statement));
  // This one backend answers the two direct calls and the whole request table, so anything it
  // keeps between requests is exercised too.
  const Ref<ISQLDBBackend> backend = NewBackend();
  Ref<IStrings> filenames;
  Ref<IStrings> ids;
  // The call hands back both lists through its reference parameters. They run in parallel: the
  // entry at one position of the file names belongs to the id at the same position, so "/b.mp3"
  // goes with 2.
  backend->GetFilenamesForStorage(QStringLiteral("1"), filenames, ids);
  // Joining both lists into one text checks contents, order and pairing in a single comparison. A
  // missing entry or a different sort order in either list changes the text.
  EXPECT_EQ(filenames->GetCommaText() + u' ' + ids->GetCommaText(), "/a.mp3,/b.mp3,/c.mp3 1,2,3");
  // An id that is not a number has to fail with this message instead of returning empty lists. The
  // two lists are not read again afterwards, so their state after the failure does not matter.
  EXPECT_EQ(FailureOf([&] { backend->GetFilenamesForStorage(QStringLiteral("one"), filenames, ids); }),
            "'one' is not a valid integer value");
  // Comes after the direct calls and uses the same seeded library. The table leaves that library
  // changed, for example without station 2, so checks that need the seeded state belong above this
  // line.
  ExpectAnswers(*backend, kRequestCases, kDumpedTables);
}

// Each writer posts a different value for the same setting, and each one has to be told that it
// succeeded, whichever value is stored in the end. A request that gave up because of a lock
// conflict would return another text than "200 null" and fail the test.
TEST_P(SQLDBBackendIntegration, ConcurrentRequestsOnOneSettingAllSucceed) {
  ASSERT_TRUE(CreateLibrary());
  // The row exists before the threads start, so they compete for overwriting an existing setting
  // and not for inserting a new one. Its value "initial" does not begin with "written by ", so the
  // last check fails if none of the writes reached the table.
  fConnection->PrepareStatement(QStringLiteral("INSERT INTO config (name, value) VALUES ('Shared', 'initial')"))
      ->ExecuteUpdatePrepared();
  constexpr int kWriters = 4;
  std::vector<Ref<ISQLDBBackend>> backends;
  // One backend per thread, all created on the main thread before the first writer starts. The
  // threads thus share no backend object, and the time spent on creating them does not spread out
  // the requests.
  for (int i = 0; i < kWriters; ++i) backends.push_back(NewBackend());
  // The count must equal the number of threads started below. Each arrival lowers it by one, and
  // with four writers the fourth brings it from 4 to 0 and releases them all. With fewer threads
  // than the count, they would wait forever and the joins below would hang.
  std::latch start(kWriters);
  // Sized in advance so that each thread assigns to an element of its own. No lock is needed,
  // because no two threads touch the same element and the vector never grows while they run.
  std::vector<QString> outcomes(kWriters);
  // Owns the text behind the pointers that the requests carry. It is sized in advance as well:
  // growing the vector could move the strings, and a c_str() pointer taken earlier could then
  // dangle.
  std::vector<std::string> uploads(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // For i = 2 this gives {"Shared":"written by 2"}. The text is complete before the thread that
    // reads it is created, so that thread needs no further synchronization to see it.
    uploads[i] = "{\"Shared\":\"written by " + std::to_string(i) + "\"}";
    // The index is captured by value because the loop goes on changing i while the threads run,
    // and i is gone once the loop ends. The rest is captured by reference and has to outlive the
    // threads, which the joins below ensure.
    writers.emplace_back([&, i] {
      // Holds every writer back until all of them are running. Without it the first request could
      // be finished before the last thread has started, and the writes would hardly overlap.
      start.arrive_and_wait();
      // The result is stored here and compared on the main thread after the joins. Fields that are
      // not named keep the defaults of the request type, as in the request table.
      outcomes[i] = Outcome(*backends[i], {.Method = "POST", .Path = "/config", .Upload = uploads[i].c_str()});
    });
  }
  // Has to come before anything reads the outcomes, since joining is what makes the writes of the
  // threads visible here. Destroying a thread that is still joinable would also terminate the
  // program.
  for (std::thread& writer : writers) writer.join();
  for (const QString& outcome : outcomes) EXPECT_EQ(outcome, QStringLiteral("200 null"));
  // Read through the connection of the test and not through one of the backends, so the check sees
  // what is stored in the table. Which writer comes last is not determined, so any value from
  // "written by 0" to "written by 3" is accepted.
  const QString value = QueryRows(*fConnection, QStringLiteral("SELECT value FROM config WHERE name='Shared'"));
  EXPECT_TRUE(value.startsWith(u"written by ")) << value.toStdString();
}

// SQLite compares names without regard to case where folders and templates are listed by name.
TEST_F(TDBTest, SQLiteListsFoldersAndTemplatesByNameWithoutRegardToCase) {
  const Ref<ISQLConnection> connection =
      CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("library.trdb")));
  // Has to run before the inserts, which need the tables, and before the backend is created, which
  // looks for a schema version.
  CreateDBSchema(*connection, QStringLiteral("sqlite"));
  // "beta" goes in first and gets ID 1, "Alpha" gets ID 2. The expected lists begin with ID 2, so
  // an answer in the order of the ids would fail.
  for (const char* statement : {"INSERT INTO folders (name) VALUES ('beta')", "INSERT INTO folders (name) VALUES ('Alpha')",
                                "INSERT INTO templates (name) VALUES ('beta')", "INSERT INTO templates (name) VALUES ('Alpha')"})
    connection->PrepareStatement(QString::fromLatin1(statement))->ExecuteUpdatePrepared();
  const Ref<ISQLDBBackend> backend = CreateSQLDBBackend(Instance(), connection, QStringLiteral("sqlite"));
  // The answer is serialized directly here, so the expected text lacks the "200 " that starts the
  // successes in the request table. A folder inserted with nothing but a name is reported with the
  // parent "root" and no sub-folders.
  EXPECT_EQ(backend->ProcessRequest2("GET", "/folders", "1")->AsJSon(false, false),
            R"([{"ID":"2","Name":"Alpha","Parent":"root","SubfolderCount":0},)"
            R"({"ID":"1","Name":"beta","Parent":"root","SubfolderCount":0}])");
  // Templates have to follow the same order as folders. The description was never set in these
  // rows, and the list gives it as an empty string.
  EXPECT_EQ(backend->ProcessRequest2("GET", "/templates/hour/items", "1")->AsJSon(false, false),
            R"([{"Description":"","ID":"2","Name":"Alpha"},{"Description":"","ID":"1","Name":"beta"}])");
}

// What the constructor says of a library whose schema this program cannot serve.
TEST_F(TDBTest, SQLDBBackendRefusesEverySchemaVersionButItsOwn) {
  // One stored version and what creating a backend then reports. The version is text and not a
  // number so that a value such as "abc" can be stored too.
  struct TCase {
    const char* Stored;  // nullptr: no version row
    const char* Expected;
  };
  // The cases run in this order on one library. The one without a version must stay last: it
  // deletes the row, and an UPDATE of a later case would then find nothing to change. "abc" is
  // reported as version 0 and so gets the advice for an older library, while 25 is newer than the
  // program and asks for a software upgrade instead. When the required version changes, the 24 in
  // the texts and its neighbours 23 and 25 have to move with it.
  const TCase cases[] = {
      {"24", "(no failure)"},
      {"23", "Invalid schema version (found 23, need 24). Please upgrade your database."},
      {"abc", "Invalid schema version (found 0, need 24). Please upgrade your database."},
      {"25", "Invalid schema version (found 25, need 24). Please upgrade the Trevalon software on this computer."},
      {nullptr, "Unable to retrieve schema version"},
  };
  const Ref<ISQLConnection> connection =
      CreateSQLConnection(QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("library.trdb")));
  // The schema setup must leave a schemaversion row behind, because the first case changes it with
  // an UPDATE, which adds no row.
  CreateDBSchema(*connection, QStringLiteral("sqlite"));
  for (const TCase& schemaCase : cases) {
    // All cases pass through the same assertion, so the trace is what tells which stored version a
    // failure belongs to.
    SCOPED_TRACE(schemaCase.Stored ? schemaCase.Stored : "(none)");
    // Chooses between changing the version row and removing it. Both statements take effect on the
    // shared library, so each case starts from what the case before it left.
    const Ref<ISQLPreparedStatement> store =
        connection->PrepareStatement(schemaCase.Stored ? QStringLiteral("UPDATE config SET value=:value WHERE name='schemaversion'")
                                                       : QStringLiteral("DELETE FROM config WHERE name='schemaversion'"));
    // Only the UPDATE has a value parameter, so there is nothing to bind when the row is deleted.
    if (schemaCase.Stored) store->SetStringByName(QStringLiteral("value"), QString::fromLatin1(schemaCase.Stored));
    // Must happen before the backend is created below, because the version is checked during
    // creation and a later change would not affect the result.
    store->ExecuteUpdatePrepared();
    // The backend is created only to see whether that fails, and the result is dropped at once.
    // FailureOf turns a failure into its message and gives "(no failure)" when there is none,
    // which is what version 24 has to produce.
    EXPECT_EQ(FailureOf([&] { CreateSQLDBBackend(Instance(), connection, QStringLiteral("sqlite")); }),
              QString::fromUtf8(schemaCase.Expected));
  }
}

// Runs the two parameterized tests above once for each value, six runs in all. The same expected
// texts apply to all three systems, so a difference in sorting, id assignment or number conversion
// between them shows up as a failure. The function makes the value the end of the test name, for
// example "/pg" instead of "/1". GoogleTest accepts only letters, digits and underscores there,
// and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Servers, SQLDBBackendIntegration, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
