/*
 * Builds a table of database operations that can be run against different back ends. An entry
 * pairs prepared answers, listed as method, path and JSON, with a call that condenses the model's
 * reply into one string, then gives the string and the requests expected from it. Where a real
 * library would differ, the entry adds setup statements, another result or the table that receives
 * a new key. The helpers at the top supply the common slot, string lists and items, and the calls
 * capture what they need by copy, so they stay usable after the function returns.
 */
#include "support/DBOperationCases.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "DB/IPlaylistVersionInfo.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

namespace {

// Lies inside an hour on purpose: the expected paths contain hour 10 only, so the 37 minutes must
// be dropped by the model.
TDateTime Slot() {
  return EncodeDateTime(2024, 5, 1, 10, 37);
}

// Adds the lines in the given order, repeats included, which the case asking for 5, 3, 5 depends
// on.
Ref<IStrings> Strings(const QStringList& iLines) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) result->Add(line);
  return result;
}

}  // namespace

std::vector<TDBOperationCase> DBOperationCases(const Ref<IInstanceData>& iInstance) {
  // Makes an unsaved-looking item when both strings are empty, or one that claims to belong to the
  // named database. The closure holds its own reference to iInstance.
  const auto dummyItem = [iInstance](const QString& iDatabase, const QString& iID) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
    item->SetTitle("Song");
    item->SetDatabase(iDatabase);
    item->SetDatabaseID(iID);
    return item;
  };
  // Joins the IDs in array order, so one string shows which items came, in what order and how
  // often.
  const auto ids = [](const Ref<IPersistentArray>& iArray) {
    QStringList result;
    for (int i = 0; i < iArray->GetCount(); ++i)
      result.append(iArray->GetItem(i)->AsObject()->FindString("DatabaseID", {}));
    return result.join(',');
  };
  // Serves several cases unchanged, whatever IDs they ask for. The model has to do the matching:
  // asked for 5,3,5 it must repeat item 5, and asked for 7,3 it must drop both the unknown 7 and
  // the unrequested item 5.
  const QString items = R"([{"Class":"Dummy","DatabaseID":"3","Title":"Three"},{"Class":"Dummy","DatabaseID":"5","Title":"Five"}])";
  // In the expected requests the number after the path is the station, 1 unless the call names
  // another; query parameters or a JSON body follow it.
  return {
      {"playlist of a slot",
       {"GET", "/playlists/2024/05/01/10/0", R"({"Items":[{"Class":"Dummy","DatabaseID":"5"}],"VersionInfo":{"Version":"5"}})"},
       [](TBaseDBConnection& c) {
         // Checks three things at once: the version from VersionInfo, a base time cut from 10:37
         // to 10:00, and the connection's own database on an item whose JSON names none.
         Ref<IPlaylistVersionInfo> version;
         const Ref<IPlaylist> playlist = c.GetPlaylistEx(Slot(), "1", 0, version);
         return version->GetVersion() + ' ' + DateTimeToISO(playlist->GetBaseTime()) + ' ' +
                playlist->GetItem(0)->GetDatabase();
       },
       "5 2024-05-01T10:00:00 TrevalonDB:radio", {"GET /playlists/2024/05/01/10/0 1"}},
      {"sub-playlist of another station",
       {"GET", "/playlists/2024/05/01/10/2", R"({"Items":[]})"},
       [](TBaseDBConnection& c) {
         Ref<IPlaylistVersionInfo> version;
         // Unlike the playlist above, this one is expected not to start at the slot's full hour.
         // Only that difference is reported, not the actual time.
         const TDateTime base = c.GetPlaylistEx(Slot(), "4", 2, version)->GetBaseTime();
         return base == EncodeDateTime(2024, 5, 1, 10) ? QString("slot") : QString("own");
       },
       "own", {"GET /playlists/2024/05/01/10/2 4"}},
      {"items by ID in the order asked", {"GET", "/items", items},
       [=](TBaseDBConnection& c) { return ids(c.GetPlaylistItemDataMulti(Strings({"5", "3", "5"}), false, {})); },
       "5,3,5", {"GET /items 1 [ids=5,3,5&icons=false]"}},
      {"an unknown ID is left out", {"GET", "/items", items},
       [=](TBaseDBConnection& c) { return ids(c.GetPlaylistItemDataMulti(Strings({"7", "3"}), true, {})); }, "3",
       {"GET /items 1 [ids=7,3&icons=true]"}},
      {"items by ID as a playlist", {"GET", "/items", items},
       [](TBaseDBConnection& c) { return c.CreatePlaylistItemMulti(Strings({"5"}), false, {})->GetItem(0)->GetTitle(); },
       "Five", {"GET /items 1 [ids=5&icons=false]"}},
      {"all items", {"GET", "/items", items},
       [=](TBaseDBConnection& c) { return ids(c.GetPlaylistItemDataAll(false, {})); }, "3,5", {"GET /items 1 [icons=false]"}},
      {"an item", {"GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5","Title":"Five"})"},
       [](TBaseDBConnection& c) { return c.CreatePlaylistItem("5")->GetDatabase(); }, "TrevalonDB:radio",
       {"GET /items/5 1"}},
      {"an external ID nobody has", {"GET", "/items", "[]"},
       [](TBaseDBConnection& c) { return c.CreatePlaylistItemEx("X1", true)->GetTitle(); }, "External ID X1 not found",
       {"GET /items 1 [externalid=X1&limit=1]"}},
      {"an empty external ID", {}, [](TBaseDBConnection& c) { return c.CreatePlaylistItemEx("", true)->GetTitle(); },
       "External ID must not be empty", {}},
      {"a new item into unsorted", {"POST", "/items", R"("77")"},
       [=](TBaseDBConnection& c) {
         // The item goes in without database or ID and must come back with both, the ID taken from
         // the answer "77". "unsorted" causes no folder request, whereas folder 12 in the next
         // case needs a second POST carrying the new ID.
         const Ref<IPlaylistItem> saved = c.SavePlaylistItemEx(dummyItem("", ""), {soAddItem}, "unsorted");
         return saved->GetDatabase() + '/' + saved->GetDatabaseID();
       },
       "TrevalonDB:radio/77", {"POST /items 1 {*"}, {}, "TrevalonDB:radio/%new", "items"},
      {"a new item into a folder", {"POST", "/items", R"("78")", "POST", "/folders/12/items", ""},
       [=](TBaseDBConnection& c) { return c.SavePlaylistItemEx(dummyItem("", ""), {soAddItem}, "12")->GetDatabaseID(); },
       "78", {"POST /items 1 {*", R"(POST /folders/12/items 1 [add] ["78"])"}, {}, "%new", "items"},
      {"an item of this database made unsorted", {"PUT", "/items/5", "", "PUT", "/items/5/folders", ""},
       [=](TBaseDBConnection& c) { return c.SavePlaylistItemEx(dummyItem("TrevalonDB:radio", "5"), {soForceFolder}, "")->GetDatabaseID(); },
       "5", {"PUT /items/5 1 {*", "PUT /items/5/folders 1 []"}},
      {"an item of another database", {},
       [=](TBaseDBConnection& c) { return c.SavePlaylistItemEx(dummyItem("TrevalonDB:other", "5"), {}, "")->GetDatabaseID(); },
       "Invalid item.", {}},
      {"many items at once", {"POST", "/items", ""},
       [=](TBaseDBConnection& c) {
         // The items travel in a single POST with an array as its body. The call returns nothing,
         // so the recorded request carries the check.
         const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
         playlist->Add(dummyItem("TrevalonDB:radio", "5"));
         c.UpdatePlaylistItems(playlist);
         return QString();
       },
       "", {"POST /items 1 [{*"}},
      {"deleting an item", {"DELETE", "/items/5", R"({"Filename":"/storages/3/files/Rock/a.mp3"})"},
       [](TBaseDBConnection& c) { return c.DeleteItemByID("5"); }, "/srv/audio/Rock/a.mp3", {"DELETE /items/5 1"}},
      {"deleting an item of another database", {},
       [=](TBaseDBConnection& c) {
         // The lambda itself returns an empty string, so the expected text can only come from an
         // error that the call raises and the runner turns into the outcome. The empty request
         // list means the item is refused before the back end is asked.
         c.DeleteItem(dummyItem("TrevalonDB:other", "5"));
         return QString();
       },
       "DeleteItem: Invalid database", {}},
      {"a search", {"GET", "/items", items},
       [=](TBaseDBConnection& c) {
         const Ref<IPlaylist> result = CreatePlaylist(iInstance);
         // "2 done" requires both items to be in the list and the search to have ended by the time
         // SearchItems returns.
         const bool active = c.SearchItems({"abba", {dbsfArtist, dbsfTitle}, 10}, result)->IsActive();
         return QString::number(result->GetCount()) + (active ? " active" : " done");
       },
       "2 done", {"GET /items 1 [search=abba&fields=Artist,Title&icons=true&limit=10]"}},
      {"a file of a storage", {"GET", "/items", "null"},
       [](TBaseDBConnection& c) { return c.ReverseLookup("/srv/audio/Rock/a.mp3") ? QString("found") : QString("none"); },
       "none", {"GET /items 1 [filename=/storages/3/files/Rock/a.mp3&icons=true]"},
       {"UPDATE items SET filename='Rock/b.mp3' WHERE idx=5"}},
      {"a file outside every storage", {},
       [](TBaseDBConnection& c) { return c.ReverseLookup("/home/anna/a.mp3") ? QString("found") : QString("none"); },
       "none", {}},
      {"folders", {"GET", "/folders", R"([{"ID":"12","Name":"Rock"}])"},
       [](TBaseDBConnection& c) { return c.GetFolders("")->AsJSon(); }, R"([{"ID":"12","Name":"Rock"}])",
       {"GET /folders 1"}, {}, R"([{"ID":"12","Name":"Rock","Parent":"root","SubfolderCount":0}])"},
      {"a folder's items", {"GET", "/items", items},
       [](TBaseDBConnection& c) { return QString::number(c.GetFolderContent("12")->GetCount()); }, "2",
       {"GET /items 1 [folder=12&icons=true]"}},
      {"a new folder", {"POST", "/folders", R"({"ID":"13"})"},
       [](TBaseDBConnection& c) { return c.CreateFolder("Pop", "root"); }, "13",
       {R"(POST /folders 1 {"Name":"Pop","Parent":"root"})"}, {}, "%new", "folders"},
      {"an item into a folder", {"POST", "/folders/12/items", ""},
       [](TBaseDBConnection& c) {
         // Both calls post to the same path and differ in the bracketed mode: add sends the IDs as
         // a JSON array, deleteall sends no body.
         c.AddItemToFolder("5", "12");
         c.DeleteAllItemsFromFolder("12");
         return QString();
       },
       "", {R"(POST /folders/12/items 1 [add] ["5"])", "POST /folders/12/items 1 [deleteall]"}},
      {"a configuration value", {"GET", "/config/WeekReference", R"("2024-01-01")"},
       [](TBaseDBConnection& c) { return c.GetConfigValue("WeekReference", "none"); }, "2024-01-01",
       {"GET /config/WeekReference 1"}},
      // A library answers a setting it does not hold with the empty string: the default applies.
      {"a configuration value not set", {"GET", "/config/WeekReference", R"("")"},
       [](TBaseDBConnection& c) { return c.GetConfigValue("WeekReference", "none"); }, "none",
       {"GET /config/WeekReference 1"}, {"DELETE FROM config WHERE name='WeekReference'"}},
      {"a configuration value answered as no text", {"GET", "/config/WeekReference", "null"},
       [](TBaseDBConnection& c) { return c.GetConfigValue("WeekReference", "none"); }, "none",
       {"GET /config/WeekReference 1"}, {"DELETE FROM config WHERE name='WeekReference'"}},
      {"setting configuration values", {"POST", "/config", "", "PUT", "/stations/1/config/Logo", ""},
       [](TBaseDBConnection& c) {
         // The two setters use different requests: the first posts an object of name and value to
         // /config, while the station's value is put alone under a path that ends with its name.
         c.SetConfigValue("WeekReference", "2024-01-01");
         c.SetStationConfigValue("Logo", "x.png");
         return QString();
       },
       "", {R"(POST /config 1 {"WeekReference":"2024-01-01"})", R"(PUT /stations/1/config/Logo 1 "x.png")"}},
      {"a station's configuration value", {"GET", "/stations/1/config/Logo", R"("x.png")"},
       [](TBaseDBConnection& c) { return c.GetStationConfigValue("Logo", {}); }, "x.png", {"GET /stations/1/config/Logo 1"}},
      {"a station's configuration value not set", {"GET", "/stations/1/config/Logo", R"("")"},
       [](TBaseDBConnection& c) { return c.GetStationConfigValue("Logo", "none.png"); }, "none.png",
       {"GET /stations/1/config/Logo 1"}, {"DELETE FROM station_config WHERE name='Logo'"}},
      {"playlist attributes", {"GET", "/playlists/2024/05/01/10/0/attributes", R"({"Show":"Morning"})"},
       [](TBaseDBConnection& c) { return c.GetPlaylistAttributes(Slot())->GetText().trimmed(); }, "Show=Morning",
       {"GET /playlists/2024/05/01/10/0/attributes 1"}},
      {"saving playlist attributes", {"PUT", "/playlists/2024/05/01/10/0/attributes", ""},
       [](TBaseDBConnection& c) {
         // The name=value line must become a member of a JSON object, the reverse of what the
         // reading case above expects.
         c.SavePlaylistAttributes(Slot(), Strings({"Show=Morning"}));
         return QString();
       },
       "", {R"(PUT /playlists/2024/05/01/10/0/attributes 1 {"Show":"Morning"})"}},
      {"a version record", {"GET", "/playlists/2024/05/01/10/1/versioninfo", R"({"Version":"9"})"},
       [](TBaseDBConnection& c) { return c.GetPlaylistVersionInfo(Slot(), 1)->GetVersion(); }, "9",
       {"GET /playlists/2024/05/01/10/1/versioninfo 1"}},
      {"sub-playlists", {"GET", "/subplaylists", R"([{"Name":"Master","TargetDuration":3600.7},{"Name":"News","TargetDuration":300}])"},
       [](TBaseDBConnection& c) {
         // Takes the name from the second entry and the numbers from both, so a mix-up between
         // entries would show. The fraction is cut, not rounded: 3600.7 is expected as 3600, not
         // 3601.
         const Ref<IStrings> list = c.GetSubPlaylists();
         return list->GetItem(1) + ' ' + QString::number(list->GetData(0)) + ' ' + QString::number(list->GetData(1));
       },
       "News 3600 300", {"GET /subplaylists 1"}},
  };
}
