/*
 * Runs one table of requests against the campaign and play log routes of an SQL back end, once
 * each for SQLite, PostgreSQL and MySQL. The schema and the seed rows are set up first, then the
 * cases go through a single back end. They build on one another: the campaigns stored by an early
 * PUT are what the date queries find, and the starts logged later are what the stop and the
 * history work on, so a case cannot be moved or removed without looking at those after it.
 */
#include "DB/SQL/SQLRequestTable.h"

#include <gtest/gtest.h>

namespace {

// Three stations and three items.
const char* const kCampaignSeed[] = {
    "INSERT INTO stations (name) VALUES ('North')",
    "INSERT INTO stations (name) VALUES ('South')",
    "INSERT INTO storages (name, description, defaultLocation) VALUES ('Ads', '', '/srv/ads')",
    "INSERT INTO items (title, storage, filename) VALUES ('Spot', 1, '/spot.wav')",
    "INSERT INTO items (title, storage, filename) VALUES ('Reminder', 1, '/reminder.wav')",
    "INSERT INTO items (title, storage, filename) VALUES ('Song', 1, '/song.wav')",
};

const char* const kCampaignTables[] = {"item_campaigns", "item_campaign_stations", "item_campaign_regions",
                                       "item_campaign_entries", "playlistlog"};

// Regions come in as 5,4 and are expected back as 4,5; station IDs come in both as strings and as
// numbers and go out as strings. The second campaign gives only a description and a station, so it
// exercises the defaults.
constexpr const char kTwoCampaigns[] =
    R"([{"Description":"Summer","Position":"A1","Priority":2,"Reminder":"2","NotBefore":"2024-07-01T00:00:00",)"
    R"("NotAfter":"2024-07-10T00:00:00","Stations":["1","2"],"Regions":[5,4],)"
    R"("Entries":[{"Weekday":1,"Hour":7,"Block":2},{"Weekday":3,"Hour":17,"Block":1}]},)"
    R"({"Description":"Always","Stations":[1]}])";

// A campaign as the campaigns of an item list it; those of a date name the item as well.
#define SUMMER_CAMPAIGN(ITEM)                                                                            \
  R"({"Description":"Summer","Enabled":true,"Entries":[{"Block":2,"Hour":7,"Weekday":1},)"               \
  R"({"Block":1,"Hour":17,"Weekday":3}],)" ITEM R"("NotAfter":"2024-07-10T00:00:00",)"                   \
  R"("NotBefore":"2024-07-01T00:00:00","Position":"A1","Priority":2,"Regions":[4,5],"Reminder":"2",)"     \
  R"("Stations":["1","2"]})"
// Apart from its description and station, this shows the defaults: enabled, priority 0, and empty
// position, entries and regions, while NotBefore, NotAfter and Reminder are left out. ITEM sits
// where its key belongs in alphabetical order. Adjacent string literals are joined at compile
// time, so passing "" yields the form without an item.
#define ALWAYS_CAMPAIGN(ITEM) \
  R"({"Description":"Always","Enabled":true,"Entries":[],)" ITEM R"("Position":"","Priority":0,"Regions":[],"Stations":["1"]})"

constexpr const char kCampaignsOfItem[] = "200 [" SUMMER_CAMPAIGN("") "," ALWAYS_CAMPAIGN("") "]";
constexpr const char kBothOnTheFirst[] =
    "200 [" SUMMER_CAMPAIGN(R"("Item":"1",)") "," ALWAYS_CAMPAIGN(R"("Item":"1",)") "]";
constexpr const char kOnlyAlways[] = "200 [" ALWAYS_CAMPAIGN(R"("Item":"1",)") "]";
constexpr const char kSummerAtNorth[] = "200 [" SUMMER_CAMPAIGN(R"("Item":"1",)") "]";

constexpr const char kManagerOnly[] =
    "403 You must be Manager to perform this operation / You must be Manager to perform this operation";
constexpr const char kStudioOnly[] =
    "403 You must be Studio to perform this operation / You must be Studio to perform this operation";
constexpr const char kNotThisStation[] =
    "403 You have no write permission for this station. / You have no write permission for this station.";

// Station 2 is North and 3 is South, because the schema already holds station 1 before the seed
// rows go in.
constexpr const char kStartAtNorth[] =
    R"({"Time":"2024-07-01T10:00:00","Station":"2","Studio":"A","Item":"1","PlaybackID":"p1"})";

// A row without Station is answered for station 1, as its date query finds Always, which runs at
// station 1 alone. Checked is the result of the Check query, with spaces between columns and
// semicolons between rows; the two spaces in "Always 0  1" are the missing reminder. The PUT
// without an upload clears the item, and a sum of 0 over four tables shows that the dependent rows
// went too. The stop for the unknown playback ID succeeds without effect: the history still says
// 185.5, not 9.
const TRequestCase kCampaignCases[] = {
    {.Path = "/items/1/campaigns", .Expected = "200 []"},
    {.Method = "PUT", .Path = "/items/1/campaigns", .Upload = kTwoCampaigns, .Level = ulManager, .Expected = "200 null",
     .Check = "SELECT item, campaign, description, priority, reminder, enabled FROM item_campaigns ORDER BY campaign",
     .Checked = "1 1 Summer 2 2 1;1 2 Always 0  1"},
    {.Path = "/items/1/campaigns", .Expected = kCampaignsOfItem},
    {.Path = "/items/x/campaigns", .Expected = "'x' is not a valid integer value"},
    // A campaign runs from the day of NotBefore to the day before NotAfter, at its stations only.
    {.Path = "/campaigns", .Params = "date=2024-07-01", .Expected = kBothOnTheFirst},
    {.Path = "/campaigns", .Params = "date=2024-06-30", .Expected = kOnlyAlways},
    {.Path = "/campaigns", .Params = "date=2024-07-10", .Expected = kOnlyAlways},
    {.Path = "/campaigns", .Station = "2", .Params = "date=2024-07-05", .Expected = kSummerAtNorth},
    {.Path = "/campaigns", .Station = "3", .Params = "date=2024-07-05", .Expected = "200 []"},
    {.Path = "/campaigns", .Expected = "Invalid filter"},
    {.Path = "/campaigns", .Params = "date=", .Expected = "Invalid filter"},
    // A failed replacement keeps the old campaigns.
    {.Method = "PUT", .Path = "/items/1/campaigns", .Upload = R"([{"Description":"New","Stations":["x"]}])",
     .Expected = "'x' is not a valid integer value"},
    {.Method = "PUT", .Path = "/items/1/campaigns", .Upload = R"([{"Reminder":"soon"}])",
     .Expected = "'soon' is not a valid integer value"},
    {.Method = "PUT", .Path = "/items/1/campaigns", .Upload = "[]", .Level = ulDJ, .Expected = kManagerOnly},
    {.Method = "PUT", .Path = "/items/1/campaigns", .Expected = "200 null",
     .Check = "SELECT (SELECT COUNT(*) FROM item_campaigns) + (SELECT COUNT(*) FROM item_campaign_stations) + "
              "(SELECT COUNT(*) FROM item_campaign_regions) + (SELECT COUNT(*) FROM item_campaign_entries)",
     .Checked = "0"},
    // The play log: a start is stored for the upload's station, so that is the station the login
    // must be allowed to write for.
    {.Method = "POST", .Path = "/playlistlog/start", .Upload = kStartAtNorth, .Level = ulStudio, .Stations = "1",
     .Expected = kNotThisStation},
    {.Method = "POST", .Path = "/playlistlog/start", .Upload = kStartAtNorth, .Level = ulReadOnly,
     .Expected = kStudioOnly},
    {.Method = "POST", .Path = "/playlistlog/start", .Upload = kStartAtNorth, .Level = ulStudio, .Stations = "2",
     .Expected = "200 null", .Check = "SELECT station, studio, item, uniqueid FROM playlistlog", .Checked = "2 A 1 p1"},
    {.Method = "POST", .Path = "/x/playlistlog/start/y",
     .Upload = R"({"Time":"2024-07-01T11:00:00","Station":"2","Studio":"B","Item":"1","PlaybackID":"p1"})",
     .Level = ulStudio, .Expected = "200 null"},
    {.Method = "POST", .Path = "/playlistlog/start", .Upload = R"({"Station":"2","Item":"one"})",
     .Expected = "'one' is not a valid integer value"},
    {.Method = "POST", .Path = "/playlistlog/start", .Expected = "Missing upload document"},
    // A stop sets the duration of every start with its playback ID, and needs the level of a start.
    {.Method = "POST", .Path = "/playlistlog/stop", .Upload = R"({"Duration":185.5,"Item":"1","PlaybackID":"p1"})",
     .Level = ulReadOnly, .Expected = kStudioOnly},
    {.Method = "POST", .Path = "/playlistlog/stop", .Upload = R"({"Duration":185.5,"Item":"1","PlaybackID":"p1"})",
     .Level = ulStudio, .Expected = "200 null"},
    {.Method = "POST", .Path = "/playlistlog/stop", .Upload = R"({"Duration":9,"Item":"1","PlaybackID":"none"})",
     .Expected = "200 null"},
    {.Path = "/items/1/history", .Station = "2",
     .Expected = R"(200 [{"Duration":185.5,"PlaybackID":"p1","Studio":"A","Time":"2024-07-01T10:00:00"},)"
                 R"({"Duration":185.5,"PlaybackID":"p1","Studio":"B","Time":"2024-07-01T11:00:00"}])"},
    {.Path = "/items/1/history", .Expected = "200 []"},
};

class SQLCampaignRoutesIntegration : public SQLRequestTableTest {};

TEST_P(SQLCampaignRoutesIntegration, ServeCampaignsAndThePlayLog) {
  ASSERT_TRUE(CreateLibrary());
  // The order of the inserts fixes the IDs that the cases use: Spot becomes item 1, and Reminder
  // becomes item 2, which Summer names as its reminder.
  for (const char* statement : kCampaignSeed) Execute(QString::fromLatin1(statement));
  ExpectAnswers(*NewBackend(), kCampaignCases, kCampaignTables);
}

// The server name becomes the suffix of each test's name, where GoogleTest would otherwise put the
// index 0, 1 or 2.
INSTANTIATE_TEST_SUITE_P(Servers, SQLCampaignRoutesIntegration, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
