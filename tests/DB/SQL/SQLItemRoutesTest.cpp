/*
 * Sends requests for library items to the back end and compares the JSON answers and table rows
 * with expected texts, on SQLite, PostgreSQL and MySQL. The fixture SQLItemRoutes starts an
 * instance with the core module's classes; CreateItemLibrary then has to succeed before Send or
 * Create is used, because it makes the back end they talk to. Members and DescribeAnswer cut an
 * answer down to the part a case compares. Many expected IDs follow from the order in which rows
 * are inserted into a new library. Two further fixtures count executed or prepared statements
 * through a back end of their own.
 */
#include "DB/SQL/SQLRequestTable.h"
#include "TCountingSQLConnection.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/SQLDBBackends.h"
#include "Playlist/ICueData.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Core/TCoreModule.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <string>

namespace {

// A small library: four folders (Rock > Indie > Shoegaze, and Jazz), twelve items, attributes,
// stored hours around 2024-05-02 12:00, a restriction, campaigns, a play log row and a container
// row. Listed by artist and title the items are 4, 10, 2, 1, 3, 5, 6, 7, 8, 9, 11, 12.
struct TLibraryItem {
  const char* Title;
  const char* Artist;
  // Compared at its edges: the search for 3:30 finds both 210 and 210.5, while "<=3:30" finds 210
  // but not 210.5.
  double Duration;
  const char* Type;  // nullptr: none
  const char* Class;
  const char* Filename = nullptr;  // in storage 1
  const char* ExternalID = nullptr;
  const char* Comment = nullptr;
};

// An item's key is its place here, counted from 1, and the expected texts use those keys, so a new
// row can only go at the end and still changes the full lists. The odd values serve single cases:
// item 4 has an empty artist, which sorts first and answers "artist="; items 7 and 8 are stored
// with different separators; item 8 has an X where the requested name "Ärger_California.mp3" has
// "_", so it would be found if "_" acted as a wildcard.
const TLibraryItem kLibraryItems[] = {
    {"Waterloo", "Abba", 210.5, "Music", "Dummy"},
    {"Mamma Mia", "Abba", 180, nullptr, "Dummy"},
    {"Song 2", "Blur", 121, nullptr, "Dummy"},
    {"Untitled", "", 60, nullptr, "Dummy"},
    {"Friday", "Cure", 210, nullptr, "Dummy"},
    {"Break on through", "Doors", 150, nullptr, "Dummy", nullptr, "EXT-6"},
    {"Hotel", "Eagles", 240, nullptr, "File", "Rock\\Hotel_California.mp3"},
    {"Hotel2", "Eagles", 250, nullptr, "File", "Rock/ÄrgerXCalifornia.mp3"},
    {"Dreams", "Fleetwood", 300, nullptr, "Dummy", nullptr, nullptr, "Waterloo live"},
    {"Dancing Queen", "Abba", 190, "Jingle", "Dummy"},
    {"Land of Confusion", "Genesis", 400, nullptr, "Dummy"},
    {"Twelve", "Hooters", 220, nullptr, "Dummy"},
};

// Folders get keys 1 to 4 in this order. Item 3 is in folders 2 and 3 and must still be listed
// once. Item 1 is in hours of 1 and 3 May, so at noon on 2 May it has both a last and a next use,
// item 5 only a next one. The campaigns of items 1, 6 and 9 are undated, begun and over:
// "withcampaign=all" finds the three of them, "current" only 1 and 6.
const char* const kLibraryRows[] = {
    "INSERT INTO folders (name) VALUES ('Rock')",
    "INSERT INTO folders (parent, name) VALUES (1, 'Indie')",
    "INSERT INTO folders (parent, name) VALUES (2, 'Shoegaze')",
    "INSERT INTO folders (name) VALUES ('Jazz')",
    "INSERT INTO item_folders (item, folder) VALUES (1, 1)",
    "INSERT INTO item_folders (item, folder) VALUES (2, 2)",
    "INSERT INTO item_folders (item, folder) VALUES (3, 2)",
    "INSERT INTO item_folders (item, folder) VALUES (3, 3)",
    "INSERT INTO item_folders (item, folder) VALUES (5, 4)",
    "INSERT INTO item_attributes (item, name, value) VALUES (1, 'Mood', 'Happy')",
    "INSERT INTO item_attributes (item, name, value) VALUES (5, 'Mood', 'Dark')",
    "INSERT INTO item_attributes (item, name, value) VALUES (9, 'Mood', 'Happy Days')",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-05-01 10:00:00', 0, 1)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-05-03 10:00:00', 0, 1)",
    "INSERT INTO playlist (station, subplaylist, slot, pos, item) VALUES (1, 0, '2024-05-05 10:00:00', 0, 5)",
    "INSERT INTO item_restrictions (item, station, hours, not_before) VALUES (1, 1, "
    "'111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
    "111111111111111111111111111111111111111111111111111111111111', '2024-01-01 00:00:00')",
    "INSERT INTO item_campaigns (item, campaign) VALUES (1, 3)",
    "INSERT INTO item_campaigns (item, campaign, not_before) VALUES (6, 1, '2024-01-01 00:00:00')",
    "INSERT INTO item_campaigns (item, campaign, not_after) VALUES (9, 2, '2020-01-01 00:00:00')",
    "INSERT INTO item_campaign_stations (item, campaign, station) VALUES (1, 3, 1)",
    "INSERT INTO playlistlog (starttime, station, item) VALUES ('2024-05-01 10:00:00', 1, 1)",
    "INSERT INTO item_containercontent (item, pos, subitem) VALUES (11, 0, 1)",
};

const char* const kItemTables[] = {"items",       "item_folders",  "item_attributes",       "item_restrictions",
                                   "item_campaigns", "item_campaign_stations", "item_containercontent", "playlist",
                                   "playlistlog"};

// The request tables of the item routes, with the core module's item classes.
class SQLItemRoutes : public SQLRequestTableTest {
protected:
  // Makes the instance itself, with the core module registered, so that classes can be asked for
  // by names such as "File" or "Container". It has to exist before an item is created with it.
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo()})->Initialize();
  }

  // A new library with one storage and a back end on it; false (with the test failed) when the
  // server is missing.
  bool CreateItemLibrary() {
    // Stops before fBackend is set, so a test must assert this result and go no further on false.
    if (!CreateLibrary()) return false;
    fBackend = NewBackend();
    // The first storage gets key 1, the number in paths such as "/storages/1/files/b.mp3" and in
    // the rows written directly.
    Execute("INSERT INTO storages (name, defaultLocation) VALUES ('Music', '/srv/music')");
    return true;
  }
  // The same with the items, folders and rows of kLibraryItems and kLibraryRows.
  bool CreateLibraryWithItems() {
    if (!CreateItemLibrary()) return false;
    // One statement serves for all items; each parameter is therefore bound anew for each of them,
    // absent values as NULL.
    const Ref<ISQLPreparedStatement> insert = fConnection->PrepareStatement(
        "INSERT INTO items (title, artist, duration, type, xmltype, storage, filename, externalid, comment) VALUES "
        "(:title, :artist, :duration, :type, :xmltype, :storage, :filename, :externalid, :comment)");
    // Keeps null and empty apart: nullptr is stored as NULL, "" as an empty text, like the artist
    // of item 4. Values are read as UTF-8, which the "Ä" in a file name needs.
    const auto bindText = [&](const char* iName, const char* iValue) {
      if (iValue)
        insert->SetStringByName(QString::fromLatin1(iName), QString::fromUtf8(iValue));
      else
        insert->SetNullByName(QString::fromLatin1(iName), ftString);
    };
    for (const TLibraryItem& item : kLibraryItems) {
      bindText("title", item.Title);
      bindText("artist", item.Artist);
      insert->SetFloatByName("duration", item.Duration);
      bindText("type", item.Type);
      bindText("xmltype", item.Class);
      // A storage goes only with a filename; the other items have NULL in both columns.
      if (item.Filename)
        insert->SetIntByName("storage", 1);
      else
        insert->SetNullByName("storage", ftInteger);
      bindText("filename", item.Filename);
      bindText("externalid", item.ExternalID);
      bindText("comment", item.Comment);
      insert->ExecuteUpdatePrepared();
    }
    // After the items, because the rows refer to their keys.
    for (const char* row : kLibraryRows) Execute(QString::fromLatin1(row));
    return true;
  }
  // Gives columns separated by spaces and rows by ";", so two rows of item and folder read "2 2;5
  // 4".
  QString Rows(const QString& iSQL) { return QueryRows(*fConnection, iSQL); }
  // Exceptions from the back end pass through here, and the query test catches them; Outcome in
  // contrast returns a failure as text.
  Ref<IPersistentStorage> Send(const TRequestCase& iCase) { return Request(*fBackend, iCase); }

  Ref<IPlaylistItem> NewItem(const char* iClass, const char* iTitle) {
    const Ref<IPlaylistItem> item = CreatePlaylistItem(Instance(), QString::fromLatin1(iClass));
    item->SetTitle(QString::fromUtf8(iTitle));
    return item;
  }
  Ref<IPlaylistItem> NewFile(const char* iTitle, const char* iFilename) {
    const Ref<IPlaylistItem> item = NewItem("File", iTitle);
    item->AsFile()->SetFilename(QString::fromUtf8(iFilename));
    return item;
  }
  // The item created through the back end; its new ID.
  QString Create(const Ref<IPlaylistItem>& iItem) {
    // The upload is held in a string of its own, because the request case takes a pointer into it.
    const std::string upload = iItem->Save(0)->AsJSon(false, false).toStdString();
    // The answer to a creation is a JSON string, so AsString gives the ID without its quotes.
    return Send({.Method = "POST", .Path = "/items", .Upload = upload.c_str()})->AsString()->GetValue();
  }

  // Set by CreateItemLibrary and used by Send and Create.
  Ref<ISQLDBBackend> fBackend;
};

// The named members of an object as JSON text, without the unique IDs of playlist entries (new
// GUIDs at every load).
QString Members(const Ref<IPersistentObject>& iObject, const QString& iNames) {
  // Takes out only IDs in braces and the comma behind them: a folder's "ID":"2" or an item's
  // "DatabaseID" stays and is compared.
  static const QRegularExpression kEntryID(QStringLiteral(R"("ID":"\{[0-9A-F-]+\}",)"));
  const Ref<IPersistentObject> result = CreatePersistentObject();
  for (const QString& name : iNames.split(u',')) {
    Ref<IPersistentStorage> value;
    // A member that is absent is left out and raises no error; that is how "{}" can be expected
    // for a cleared colour. The order of iNames does not show in the text:
    // "LastUse,NextUse,Restrictions,Folders" still gives "Folders" first.
    if (iObject->TryGetValue(name, value)) result->SetValue(name, value);
  }
  return result->AsJSon(false, false).remove(kEntryID);
}

// An item created from its persistent form loads back with what it had; refused items write
// nothing.
TEST_P(SQLItemRoutes, CreatedItemsLoadAsTheyWereStored) {
  ASSERT_TRUE(CreateItemLibrary());
  struct TCase {
    const char* Name;
    // A function, because a case must build its item when its turn comes: the container case
    // stores a library item first, and the expected IDs count on that order. The first three cases
    // make items 1 to 3, so the library song becomes 4 and its container 5.
    std::function<Ref<IPlaylistItem>()> Build;
    const char* Members;   // the members of the loaded item compared, or nothing for a refusal
    const char* Expected;  // those members as JSON, or the refusal's message
    const char* Check = nullptr;  // rows of the new item ("<id>" in the query) after creation
    const char* Checked = "";
  };
  const TCase cases[] = {
      {"pitch, tempo, markers, attributes, cue data and an icon",
       [&] {
         const Ref<IPlaylistItem> item = NewFile("Song", "/storages/1/files/Pop/a.mp3");
         item->SetPitch(2);
         item->SetTempo(5);
         item->SetCuePosition(ptCueIn, 1.5);
         item->SetCuePosition(ptFadeOut, 200);
         item->GetAttributes()->AddValue("Genre", "Pop");
         item->GetAttributes()->AddValue("Mood", "Calm");
         // Cue data items are made by class ID out of the classes the factory has for
         // ICueDataItem; the cast then gives the interface that has SetPosition.
         const Ref<ICueDataItem> track = InterfaceCast<ICueDataItem>(
             CreateInstanceByClassID(Instance(), Instance()->GetFactory()->GetClasses(ICueDataItem::IID), "Track"));
         track->SetPosition(30);
         item->GetCueData()->Add(track);
         item->SetIconFilename("logo.png");
         item->GetIconData()->SetBase64String("iVBORw0K");
         return item;
       },
       "Attributes,Class,CueData,Filename,IconFilename,Markers,Pitch,Tempo",
       R"({"Attributes":{"Genre":"Pop","Mood":"Calm"},"Class":"File","CueData":{"Items":[{"Class":"Track","Position":30}]},)"
       R"("Filename":"/storages/1/files/Pop/a.mp3","IconFilename":"logo.png","Markers":{"CueIn":1.5,"FadeOut":200},)"
       R"("Pitch":2,"Tempo":5})",
       "SELECT storage, filename, pitch, tempo, COALESCE(color, 'none') FROM items WHERE idx=<id>", "1 Pop/a.mp3 2 5 none"},
      {"a region container with a filler and regions 1 and 3",
       [&] {
         const Ref<IPlaylistItem> item = NewItem("RegionContainer", "Regional news");
         const Ref<IRegionContainerPlaylistItem> regions = InterfaceCast<IRegionContainerPlaylistItem>(item);
         // Stored positions encode the place: the filler has 0, and a region's entries start at
         // the region number times 1000000. Region 1 thus gives 1000000, the two files of region 3
         // give 3000000 and 3000001. None of them is a library item, so "subitem" is null and read
         // as 0.
         regions->SetFiller(NewFile("Filler", "/storages/1/files/filler.mp3"));
         regions->GetContent(1)->Add(NewFile("North", "/storages/1/files/north.mp3"));
         regions->GetContent(3)->Add(NewFile("South", "/storages/1/files/south.mp3"));
         regions->GetContent(3)->Add(NewFile("South 2", "/storages/1/files/south2.mp3"));
         return item;
       },
       "Content,Filler",
       R"({"Content":{"1":{"Items":[{"Class":"File","Filename":"/storages/1/files/north.mp3","State":"Normal","Title":"North"}]},)"
       R"("3":{"Items":[{"Class":"File","Filename":"/storages/1/files/south.mp3","State":"Normal","Title":"South"},)"
       R"({"Class":"File","Filename":"/storages/1/files/south2.mp3","State":"Normal","Title":"South 2"}]}},)"
       R"("Filler":{"Class":"File","Filename":"/storages/1/files/filler.mp3","Title":"Filler"}})",
       "SELECT pos, COALESCE(subitem, 0) FROM item_containercontent WHERE item=<id> ORDER BY pos",
       "0 0;1000000 0;3000000 0;3000001 0"},
      {"a stream", [&] {
         const Ref<IPlaylistItem> item = NewItem("Stream", "Relay");
         // A stream's address is kept in the column "filename", with no storage.
         InterfaceCast<IStreamPlaylistItem>(item)->SetURL("http://relay.example/live");
         return item;
       },
       "Class,URL", R"({"Class":"Stream","URL":"http://relay.example/live"})", "SELECT COALESCE(storage, 0), filename FROM items WHERE idx=<id>", "0 http://relay.example/live"},
      {"a customised library item inside a container", [&] {
         const QString id = Create(NewFile("Library song", "/storages/1/files/b.mp3"));
         // The path differs from the library's so that the two can be told apart: the loaded entry
         // must show the library's file, and the stored XML keeps the entry's own title but no
         // filename.
         const Ref<IPlaylistItem> customised = NewFile("Shortened", "/elsewhere/b.mp3");
         // The ID links the entry to the library song, and the flag below makes its own title
         // count over the library's.
         customised->SetDatabaseID(id);
         customised->SetCustomized(true);
         const Ref<IPlaylistItem> item = NewItem("Container", "Block");
         InterfaceCast<IContainerLikePlaylistItem>(item)->GetPlaylist()->Add(customised);
         return item;
       },
       // The library's file, the item's own title.
       "Playlist",
       R"({"Playlist":{"Items":[{"Class":"File","Customized":true,"DatabaseID":"4","Filename":"/storages/1/files/b.mp3",)"
       R"("Title":"Shortened"}]}})",
       "SELECT pos, subitem, COALESCE(xmldata, 'none') FROM item_containercontent WHERE item=<id>",
       R"(0 <previous> <PlaylistItem Class="File"><Title>Shortened</Title><Customized>true</Customized></PlaylistItem>)"},
      {"a colour cleared", [&] {
         const Ref<IPlaylistItem> item = NewItem("Dummy", "Plain");
         // Set first and then cleared, so that clNone has a colour to remove; the column gets NULL
         // and the loaded object has no "Color".
         item->SetColor(0x00FF00);
         item->SetColor(clNone);
         return item;
       },
       "Color", "{}", "SELECT COALESCE(color, 'none') FROM items WHERE idx=<id>", "none"},
      {"a local path", [&] { return NewFile("Local", "C:\\music\\a.mp3"); }, nullptr, "Invalid filename: C:\\music\\a.mp3"},
      {"a file without a name", [&] { return NewFile("Nameless", ""); }, nullptr, "Invalid location type"},
  };
  for (const TCase& itemCase : cases) {
    SCOPED_TRACE(itemCase.Name);
    const Ref<IPlaylistItem> item = itemCase.Build();
    const std::string upload = item->Save(0)->AsJSon(false, false).toStdString();
    const QString created = Outcome(*fBackend, {.Method = "POST", .Path = "/items", .Upload = upload.c_str()});
    // No members to compare means that a refusal is expected; then the outcome is the bare message
    // with no status, and neither refused title may have a row.
    if (!itemCase.Members) {
      EXPECT_EQ(created, QString::fromUtf8(itemCase.Expected));
      EXPECT_EQ(Rows("SELECT COUNT(*) FROM items WHERE title='Local' OR title='Nameless'"), "0");
      continue;
    }
    // Checked before cutting: an outcome without a new ID ends the test, as the later IDs would no
    // longer fit.
    ASSERT_TRUE(created.startsWith(u"200 \"")) << created.toStdString();
    // From 200 "5" this takes away the five characters up to and including the first quote, then
    // the closing quote, and leaves 5.
    const QString id = created.mid(5).chopped(1);
    const std::string path = "/items/" + id.toStdString();
    const Ref<IPersistentObject> loaded = Send({.Path = path.c_str()})->AsObject();
    EXPECT_EQ(Members(loaded, QString::fromLatin1(itemCase.Members)), QString::fromUtf8(itemCase.Expected)) << loaded->AsJSon(false, false).toStdString();
    if (itemCase.Check) {
      const std::string check = QString::fromLatin1(itemCase.Check).replace("<id>", id).toStdString();
      // Only the container case uses this: its library song was created just before it, so for
      // container 5 the previous ID is 4.
      const QString previous = QString::number(id.toInt() - 1);
      EXPECT_EQ(Rows(QString::fromStdString(check)), QString::fromUtf8(itemCase.Checked).replace("<previous>", previous));
    }
  }
  // Items stored by older versions under the class IDs of their file formats load as files.
  const Ref<ISQLPreparedStatement> old =
      fConnection->PrepareStatement("INSERT INTO items (title, xmltype, storage, filename) VALUES ('Old', 'MP3File', 1, :filename)");
  // The backslash comes back as "/" in the loaded path.
  old->SetStringByName("filename", "Old\\a.mp3");
  old->ExecuteUpdatePrepared();
  // The filter goes by the stored class ID, although the loaded item calls itself "File".
  EXPECT_EQ(Members(Send({.Path = "/items", .Params = "class=MP3File"})->AsArray()->GetItem(0)->AsObject(), "Class,Filename,Title"),
            R"({"Class":"File","Filename":"/storages/1/files/Old/a.mp3","Title":"Old"})");
}

// What a query answered: the IDs of the listed items in their order, "<n> items" for a count,
// "item <id>" for a single item, the named members of each listed object, or the JSON text.
QString DescribeAnswer(const Ref<IPersistentStorage>& iAnswer, const char* iMembers) {
  // The type is tested first because a query by file name answers a single object or null, while
  // the list queries give arrays.
  if (iAnswer->GetType() == ptObject) return QStringLiteral("item ") + iAnswer->AsObject()->FindString("DatabaseID", {});
  // Null for a file that is not found ends up here as the text "null".
  if (iAnswer->GetType() != ptArray) return iAnswer->AsJSon(false, false);
  const Ref<IPersistentArray> list = iAnswer->AsArray();
  // Used where a limit leaves the choice of rows to the database, so that just their number is
  // certain.
  if (iMembers && QString::fromLatin1(iMembers) == u"#") return QString::number(list->GetCount()) + QStringLiteral(" items");
  QStringList parts;
  for (int i = 0; i < list->GetCount(); ++i) {
    const Ref<IPersistentStorage> element = list->GetItem(i);
    if (element->GetType() != ptObject)
      parts << element->AsJSon(false, false);
    else if (iMembers)
      parts << Members(element->AsObject(), QString::fromLatin1(iMembers));
    else
      parts << element->AsObject()->FindString("DatabaseID", {});
  }
  // Plain ID lists stay without brackets. An empty list has no first element to look at, so
  // without members it gives an empty text, which is what "folder=9" and a prefix of "%" expect.
  return iMembers || (list->GetCount() > 0 && list->GetItem(0)->GetType() != ptObject) ? u'[' + parts.join(u',') + u']'
                                                                                       : parts.join(u',');
}

// Every filter of the item query with its edge cases, the same on every server.
TEST_P(SQLItemRoutes, TheQueryAnswersEveryFilter) {
  ASSERT_TRUE(CreateLibraryWithItems());
  struct TQueryCase {
    const char* Params;
    // Only a pointer: texts put together below have to be finished before the table is built and
    // live as long as it.
    const char* Expected;
    const char* Members = nullptr;  // "#" for the count
  };
  // Must be the same text as the hours in kLibraryRows, since the answer returns them as stored.
  const char* const kHours = "111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
                             "111111111111111111111111111111111111111111111111111111111111111111111111111111111111";
  const std::string restricted = std::string(R"([{"LastUse":"2024-05-01T10:00:00","NextUse":"2024-05-03T10:00:00",)") +
                                 R"("Restrictions":{"Hours":")" + kHours + R"(","NotBefore":"2024-01-01T00:00:00"}}])";
  // The members of items 1 to 4 (listed as 4, 2, 1, 3; 2, 1 and 3 in folder 1 and below) and of the
  // whole library.
  const std::string unused = R"({"LastUse":"","NextUse":""})";
  // Cuts the leading "[{" and the trailing "]" off the list above, so that its members and closing
  // brace follow the folders in one object.
  const std::string restrictedItem = R"({"Folders":[{"ID":"1","Name":"Rock"}],)" + restricted.substr(2, restricted.size() - 3);
  const std::string indie = R"({"Folders":[{"ID":"2","Name":"Indie"}],"LastUse":"","NextUse":""})";
  const std::string indieAndShoegaze =
      R"({"Folders":[{"ID":"2","Name":"Indie"},{"ID":"3","Name":"Shoegaze"}],"LastUse":"","NextUse":""})";
  // Items 2, 1 and 3, in the order of artist and title.
  const std::string firstThreeFolders = '[' + indie + ',' + restrictedItem + ',' + indieAndShoegaze + ']';
  // Item 4 goes in front; substr(1) drops the bracket that this text opens anew.
  const std::string firstFour = '[' + unused + ',' + firstThreeFolders.substr(1);
  // Item 5 is stored only in an hour after the time asked for, so its last use is empty.
  const std::string friday = R"({"Folders":[{"ID":"4","Name":"Jazz"}],"LastUse":"","NextUse":"2024-05-05T10:00:00"})";
  // In list order: 4 and 10 have neither folder nor use, then come 2, 1, 3 and 5, and the loop
  // adds the six others, 6, 7, 8, 9, 11 and 12.
  std::string library = '[' + unused + ',' + unused + ',' + indie + ',' + restrictedItem + ',' + indieAndShoegaze + ',' + friday;
  for (int i = 0; i < 6; ++i) library += ',' + unused;
  library += ']';
  // Some results worth knowing before a change: an unknown type name finds the items without a
  // type; an ID list skips what is no number, drops repeats and answers in list order, so "5,3,5"
  // gives 3,5; where a filter takes a single number, as in "folder=x", bad text is an error
  // instead. In a search "=3:30" means the same as "3:30". "Advanced" lets the words of "Abba
  // Queen" be found in different fields; without it nothing is found.
  const TQueryCase cases[] = {
      {"", "4,10,2,1,3,5,6,7,8,9,11,12"},
      // Filters, in the order they are chosen.
      {"folder=unsorted", "4,10,6,7,8,9,11,12"},
      {"folder=1", "1"},
      {"folder=1&recursive=true", "2,1,3"},
      {"folder=9", ""},
      {"folder=x", "'x' is not a valid integer value"},
      {"artist=", "4"},
      {"artist=Abba&attribute=Mood", "10,2,1"},
      {"attribute=Mood&value=Happy", "1"},
      {"attribute=Mood&prefix=Happy", "1,9"},
      {"attribute=Mood&prefix=%", ""},
      {"attribute=Mood&prefix=_appy", ""},
      {"attribute=Mood", "1,5,9"},
      {"storage=1", "7,8"},
      {"storage=one", "'one' is not a valid integer value"},
      {"externalid=EXT-6", "6"},
      {"externalid=X1&limit=1", ""},
      {"type=Jingle", "10"},
      {"type=Nonsense", "4,2,3,5,6,7,8,9,11,12"},
      {"class=File", "7,8"},
      {"withcampaign=all", "1,6,9"},
      {"withcampaign=current", "1,6"},
      {"ids=5,x,3", "3,5"},
      {"ids=5,3,5&icons=false", "3,5"},
      // The search: words with AND, fields with OR.
      {"search=Waterloo&fields=Title", "1"},
      {"search=Waterloo&fields=Title,Comment,FullText", "1,9"},
      {"search=Abba Queen&fields=Artist,Title,FullText,Advanced", "10"},
      {"search=Abba Queen&fields=Artist,Title,FullText", ""},
      {"search=Abba&fields=Artist,Title&icons=true&limit=10", "10,2,1"},
      {"search=3:30&fields=Duration", "1,5"},
      {"search=<=3:30&fields=Duration", "4,10,2,3,5,6"},
      {"search==3:30&fields=Duration", "1,5"},
      {"search=12&fields=ID,Title", "12"},
      {"search=abc&fields=ID", ""},
      {"search=Happy&fields=AllAttributes", "1,9"},
      // LIKE's wildcards in a word are the characters themselves, in every field and attribute.
      {"search=%&fields=Artist,Title,Comment,ExternalID,AllAttributes,FullText", ""},
      {"search=_&fields=Artist,Title,Comment,ExternalID,AllAttributes,FullText", ""},
      {"search=Happy_Days&fields=AllAttributes", ""},
      {"search=!&fields=Title,FullText", ""},
      {"search=Song_2&fields=Title", ""},
      // The limit is the database's choice of rows, and an ID filter overrides it.
      {"limit=2", "2 items", "#"},
      {"limit=2&id=5", "5"},
      {"id=5&folder=4", "5"},
      {"id=5&folder=1", ""},
      // Files by their storage path: either separator, any letter case, wildcards taken as written.
      {"filename=/storages/1/files/rock/hotel_california.mp3", "item 7"},
      {"filename=/storages/1/files/Rock/ÄrgerXCalifornia.mp3", "item 8"},
      // Letters beyond ASCII fold alike on every server.
      {"filename=/storages/1/files/rock/ärgerxcalifornia.mp3", "item 8"},
      {"filename=/storages/1/files/ROCK/ÄRGERXCALIFORNIA.MP3", "item 8"},
      {"filename=/storages/1/files/Rock/Ärger_California.mp3", "null"},
      {"filename=/storages/1/files/Rock/Hotel_Californi_.mp3", "null"},
      {"filename=/storages/1/files/Rock/Hotel%", "null"},
      {"filename=C:\\x.mp3", "Invalid filename: C:\\x.mp3"},
      // Distinct lists.
      {"artists&time=2024-05-02T12:00:00",
       R"([{"LastUse":"","Name":""},{"LastUse":"2024-05-01T10:00:00","Name":"Abba"},{"LastUse":"","Name":"Blur"},)"
       R"({"LastUse":"","Name":"Cure"},{"LastUse":"","Name":"Doors"},{"LastUse":"","Name":"Eagles"},)"
       R"({"LastUse":"","Name":"Fleetwood"},{"LastUse":"","Name":"Genesis"},{"LastUse":"","Name":"Hooters"}])",
       "LastUse,Name"},
      {"attributes", R"(["Mood"])"},
      {"attributevalues&name=Mood&prefix=Happy", R"(["Happy","Happy Days"])"},
      {"attributevalues&name=Mood&prefix=%", ""},
      {"attributevalues&name=Mood&prefix=Happy_", ""},
      // What the list adds to each item, read alike for a filter's rows, for the rows a limit
      // chose and for the whole library.
      {"id=1&time=2024-05-02T12:00:00", restricted.c_str(), "LastUse,NextUse,Restrictions"},
      {"folder=1&recursive=true&time=2024-05-02T12:00:00", firstThreeFolders.c_str(), "LastUse,NextUse,Restrictions,Folders"},
      {"limit=4&time=2024-05-02T12:00:00", firstFour.c_str(), "LastUse,NextUse,Restrictions,Folders"},
      {"time=2024-05-02T12:00:00", library.c_str(), "LastUse,NextUse,Restrictions,Folders"},
      {"id=5&time=2024-05-02T12:00:00", R"([{"LastUse":"","NextUse":"2024-05-05T10:00:00"}])", "LastUse,NextUse,Restrictions"},
      {"id=3", R"([{"Folders":[{"ID":"2","Name":"Indie"},{"ID":"3","Name":"Shoegaze"}]}])", "Folders"},
  };
  for (const TQueryCase& queryCase : cases) {
    SCOPED_TRACE(queryCase.Params);
    QString outcome;
    // A refused query is a result like the others: the exception's message becomes the outcome and
    // is compared with Expected.
    try {
      outcome = DescribeAnswer(Send({.Path = "/items", .Params = queryCase.Params}), queryCase.Members);
    } catch (const Exception& error) {
      outcome = error.Message();
    }
    EXPECT_EQ(outcome.toStdString(), std::string(queryCase.Expected));
  }
}

// An item's folders come in the order in which the server sorts their names (on SQLite that of code
// points: capitals before small letters, a character beyond U+FFFF after U+E000, NULL first),
// whether the list is the whole library, a limit's items, an ID list or an ID table.
TEST_P(SQLItemRoutes, AnItemsFoldersComeInTheServersOrderOfNames) {
  ASSERT_TRUE(CreateItemLibrary());
  Execute("INSERT INTO items (title, artist, xmltype) VALUES ('One', 'A', 'Dummy')");
  Execute("INSERT INTO items (title, artist, xmltype) VALUES ('Two', 'B', 'Dummy')");
  const Ref<ISQLPreparedStatement> folder = fConnection->PrepareStatement("INSERT INTO folders (name) VALUES (:name)");
  // They get keys 1 to 8 in this order, so the SQLite result starts with 5 (null), 7 (empty), 8
  // (Zebra), 1 (Zulu) and 2 (apple).
  const char* const kNames[] = {"Zulu", "apple", "\xF0\x9F\x8E\xB5", "\xC3\x84pfel", nullptr, "\xEE\x80\x80", "", "Zebra"};
  for (const char* name : kNames) {
    if (name)
      folder->SetStringByName("name", QString::fromUtf8(name));
    else
      folder->SetNullByName("name", ftString);
    folder->ExecuteUpdatePrepared();
  }
  // Item 1 goes into the eight folders, item 2 into the first two, so that a list with both must
  // keep their folders apart.
  Execute("INSERT INTO item_folders (item, folder) SELECT 1, idx FROM folders");
  Execute("INSERT INTO item_folders (item, folder) SELECT 2, idx FROM folders WHERE idx <= 2");
  // The server's own sorting is the measure, so no collation is assumed for PostgreSQL or MySQL.
  const QString expected = Rows("SELECT idx FROM folders ORDER BY name");
  // Eight keys are joined by seven separators.
  ASSERT_EQ(expected.count(u';'), 7) << expected.toStdString();
  if (Dialect() == u"sqlite") {
    EXPECT_EQ(expected.toStdString(), "5;7;8;1;2;4;6;3");
  }
  // Item 1 is first in each of these lists, even for "ids=2,1", because its artist "A" sorts
  // before "B"; the check below relies on that when it reads element 0.
  for (const char* params : {"", "limit=5", "ids=2,1", "folder=1", "id=1"}) {
    SCOPED_TRACE(params);
    const Ref<IPersistentArray> list = Send({.Path = "/items", .Params = params})->AsArray();
    ASSERT_GE(list->GetCount(), 1);
    Ref<IPersistentArray> folders;
    ASSERT_TRUE(list->GetItem(0)->AsObject()->FindArray("Folders", folders));
    QStringList ids;
    for (int i = 0; i < folders->GetCount(); ++i) ids << folders->GetItem(i)->AsObject()->FindString("ID", {});
    EXPECT_EQ(ids.join(u';').toStdString(), expected.toStdString());
  }
}

// Creation, bulk operations, single items, folders and restrictions; a failing request changes
// no row.
TEST_P(SQLItemRoutes, ItemOperationsAnswerAndFailuresChangeNothing) {
  ASSERT_TRUE(CreateLibraryWithItems());
  // Run in order on one library, so later cases see earlier changes. The library starts with
  // twelve items, hence the new IDs 13 and 14, and the item with the sent ID 3 is left as it was.
  // A bulk request with a bad entry gives an error although its first entry is good, and that
  // first entry must not be stored either. After item 1 is deleted, 13 of 14 items are left, and 1
  // of 3 stored entries, as two of them held item 1.
  const TRequestCase cases[] = {
      // Bulk operations on the list.
      {.Method = "POST", .Path = "/items", .Params = "deletefromallfolders", .Upload = R"(["3","1"])", .Level = ulFolderManager,
       .Expected = "200 null", .Check = "SELECT item, folder FROM item_folders ORDER BY item, folder", .Checked = "2 2;5 4"},
      {.Method = "POST", .Path = "/items", .Params = "deletefromallfolders", .Upload = R"(["2"])", .Level = ulDJ,
       .Expected = "403 You must be Folder Manager to perform this operation / You must be Folder Manager to perform this operation"},
      {.Method = "POST", .Path = "/items", .Params = "settype=Jingle", .Upload = R"(["2","3"])", .Level = ulManager,
       .Expected = "200 null", .Check = "SELECT idx, type FROM items WHERE idx IN (2, 3) ORDER BY idx", .Checked = "2 Jingle;3 Jingle"},
      {.Method = "POST", .Path = "/items", .Params = "settype=Bogus", .Upload = R"(["2"])", .Expected = "200 null",
       .Check = "SELECT COALESCE(type, 'none') FROM items WHERE idx=2", .Checked = "none"},
      {.Method = "POST", .Path = "/items", .Params = "settype=Music", .Upload = R"(["2"])", .Level = ulFolderManager,
       .Expected = "403 You must be Manager to perform this operation / You must be Manager to perform this operation"},
      {.Method = "POST", .Path = "/items", .Params = "settype=Music", .Upload = R"(["2","x"])", .Expected = "'x' is not a valid integer value"},
      // Creation ignores a database ID and makes a new item every time.
      {.Method = "POST", .Path = "/items", .Upload = R"({"Class":"Dummy","DatabaseID":"3","Title":"New"})", .Level = ulManager,
       .Expected = R"(200 "13")"},
      {.Method = "POST", .Path = "/items", .Upload = R"({"Class":"Dummy","DatabaseID":"3","Title":"New"})", .Expected = R"(200 "14")",
       .Check = "SELECT title FROM items WHERE idx IN (3, 13, 14) ORDER BY idx", .Checked = "Song 2;New;New"},
      {.Method = "POST", .Path = "/items", .Expected = "Missing upload document"},
      {.Method = "POST", .Path = "/items", .Upload = R"({"Class":"Nothing"})", .Expected = "Invalid playlist item class: Nothing"},
      // Bulk update by the objects' database IDs, all or nothing.
      {.Method = "POST", .Path = "/items", .Upload = R"([{"Class":"Dummy","DatabaseID":"2","Title":"Renamed"},{"Class":"Dummy","DatabaseID":"4","Title":"Also"}])",
       .Expected = "200 null", .Check = "SELECT title FROM items WHERE idx IN (2, 4) ORDER BY idx", .Checked = "Renamed;Also"},
      {.Method = "POST", .Path = "/items", .Upload = R"([{"Class":"Dummy","DatabaseID":"2","Title":"Lost"},{"Class":"Dummy","Title":"No ID"}])",
       .Expected = "'' is not a valid integer value"},
      {.Method = "POST", .Path = "/items", .Upload = R"([{"Class":"Dummy","DatabaseID":"2","Title":"Lost"},{"Class":"Dummy","DatabaseID":"99"}])",
       .Expected = "404 Not found / The requested resource was not found."},
      // One item.
      {.Path = "/items/10", .Expected = R"(200 {"Artist":"Abba","Class":"Dummy","DatabaseID":"10","Title":"Dancing Queen","Type":"Jingle"})"},
      {.Path = "/items/10", .Params = "externalid=X", .Expected = "Protocol error, please upgrade client"},
      {.Path = "/items/99", .Expected = "404 Not found / The requested resource was not found."},
      {.Path = "/items/", .Expected = "404 Not found / The requested resource was not found."},
      {.Method = "PUT", .Path = "/items/5", .Upload = R"({"Class":"Dummy","Title":"Friday I'm in love","Artist":"Cure"})",
       .Expected = "200 null", .Check = "SELECT title FROM items WHERE idx=5", .Checked = "Friday I'm in love"},
      {.Method = "PUT", .Path = "/items/99", .Upload = R"({"Class":"Dummy","Title":"Ghost"})",
       .Expected = "404 Not found / The requested resource was not found."},
      {.Method = "PUT", .Path = "/items/5", .Upload = R"({"Class":"Dummy"})", .Level = ulDJ,
       .Expected = "403 You must be Manager to perform this operation / You must be Manager to perform this operation"},
      // Folders of an item.
      {.Path = "/items/5/folders", .Expected = R"(200 ["4"])"},
      {.Method = "PUT", .Path = "/items/5/folders", .Upload = R"(["1","2"])", .Level = ulFolderManager, .Expected = "200 null",
       .Check = "SELECT folder FROM item_folders WHERE item=5 ORDER BY folder", .Checked = "1;2"},
      {.Method = "PUT", .Path = "/items/5/folders", .Upload = R"(["3","x"])", .Expected = "'x' is not a valid integer value"},
      {.Path = "/items/x/folders", .Expected = "'x' is not a valid integer value"},
      // Restrictions for the request's station.
      {.Method = "PUT", .Path = "/items/2/restrictions", .Upload = R"({"NotBefore":"2024-06-01T00:00:00"})", .Expected = "200 null"},
      {.Path = "/items/2/restrictions", .Expected = R"(200 {"NotBefore":"2024-06-01T00:00:00"})"},
      {.Method = "PUT", .Path = "/items/2/restrictions", .Upload = "{}", .Expected = "200 null"},
      {.Path = "/items/2/restrictions", .Expected = "200 {}"},
      {.Method = "PUT", .Path = "/items/1/restrictions", .Stations = "2",
       .Expected = "403 You have no write permission for this station. / You have no write permission for this station."},
      // Deleting answers what was deleted and takes everything that refers to the item with it.
      {.Method = "DELETE", .Path = "/items/1", .Level = ulManager,
       .Expected = R"(200 {"Artist":"Abba","Attributes":{"Mood":"Happy"},"Class":"Dummy","DatabaseID":"1","Title":"Waterloo","Type":"Music"})",
       .Check = "SELECT (SELECT COUNT(*) FROM playlist WHERE item=1) + (SELECT COUNT(*) FROM item_folders WHERE item=1) + "
                "(SELECT COUNT(*) FROM item_attributes WHERE item=1) + (SELECT COUNT(*) FROM item_restrictions WHERE item=1) + "
                "(SELECT COUNT(*) FROM item_campaigns WHERE item=1) + (SELECT COUNT(*) FROM item_campaign_stations WHERE item=1) + "
                "(SELECT COUNT(*) FROM item_containercontent WHERE subitem=1) + (SELECT COUNT(*) FROM playlistlog WHERE item=1) + "
                "(SELECT COUNT(*) FROM items WHERE idx=1), (SELECT COUNT(*) FROM items), (SELECT COUNT(*) FROM playlist)",
       .Checked = "0 13 1"},
      {.Method = "DELETE", .Path = "/items/1", .Expected = "404 Not found / The requested resource was not found."},
  };
  ExpectAnswers(*fBackend, cases, kItemTables);
}

// A container that holds itself, directly or through another, loads with an error item where it
// would repeat; its other content is there.
TEST_P(SQLItemRoutes, AContainerThatHoldsItselfLoadsWithAnErrorItem) {
  ASSERT_TRUE(CreateItemLibrary());
  // The keys follow the order: Outer 1, Inner 2, Mirror 3, Jingle 4. Outer holds Inner, Inner
  // holds Jingle and Outer, and Mirror holds itself.
  for (const char* statement : {"INSERT INTO items (title, xmltype) VALUES ('Outer', 'Container')",
                                "INSERT INTO items (title, xmltype) VALUES ('Inner', 'Container')",
                                "INSERT INTO items (title, xmltype) VALUES ('Mirror', 'Container')",
                                "INSERT INTO items (title, xmltype, storage, filename) VALUES ('Jingle', 'File', 1, 'jingle.mp3')",
                                "INSERT INTO item_containercontent (item, pos, subitem) VALUES (1, 0, 2)",
                                "INSERT INTO item_containercontent (item, pos, subitem) VALUES (2, 0, 4)",
                                "INSERT INTO item_containercontent (item, pos, subitem) VALUES (2, 1, 1)",
                                "INSERT INTO item_containercontent (item, pos, subitem) VALUES (3, 0, 3)"})
    Execute(QString::fromLatin1(statement));
  // Traced from 1: it opens 2, which takes in 4 and then meets 1 again. The error item stands in
  // that second place, and the loading ends there instead of going round for ever.
  EXPECT_EQ(Members(fBackend->ProcessRequest2("GET", "/items/1", "1")->AsObject(), "Playlist"),
            R"({"Playlist":{"Items":[{"Class":"Container","DatabaseID":"2","Playlist":{"Items":[)"
            R"({"Class":"File","DatabaseID":"4","Filename":"/storages/1/files/jingle.mp3","Title":"Jingle"},)"
            R"({"Artist":"ERROR","Class":"Error","Options":["ErrorCheckError"],"Title":"Container 1 contains itself.",)"
            R"("Type":"Error"}]},"Title":"Inner"}]}})");
  // Here the container meets itself at the first step, so the error item is its sole entry.
  EXPECT_EQ(Members(fBackend->ProcessRequest2("GET", "/items/3", "1")->AsObject(), "Playlist"),
            R"({"Playlist":{"Items":[{"Artist":"ERROR","Class":"Error","Options":["ErrorCheckError"],)"
            R"("Title":"Container 3 contains itself.","Type":"Error"}]}})");
  // The whole list loads each of them the same way.
  EXPECT_EQ(fBackend->ProcessRequest2("GET", "/items", "1")->AsArray()->GetCount(), 4);
}

// A container listed together with the library items it holds, or without them, has the content
// and durations it has when read alone: its entries are those items as stored (with their
// attributes and cue data), each entry once per row, in a plain container and in a region
// container's filler and regions; its stored duration gives way to its content's.
TEST_P(SQLItemRoutes, AContainerListedWithItsItemsHoldsThemAsStored) {
  ASSERT_TRUE(CreateItemLibrary());
  const Ref<ICueDataItem> track = InterfaceCast<ICueDataItem>(
      CreateInstanceByClassID(Instance(), Instance()->GetFactory()->GetClasses(ICueDataItem::IID), "Track"));
  track->SetPosition(12);
  // The keys are Jingle 1, Spot 2, Block 3 and Regional 4. Block holds Jingle twice with Spot
  // between, which shows that a repeated item is not merged. For Regional, position 0 is the
  // filler and 1000000 the first entry of region 1. Block's stored 200 is there to be overruled.
  for (const char* statement :
       {"INSERT INTO items (title, xmltype, storage, filename, totalduration, pitch, level_peak) VALUES "
        "('Jingle', 'File', 1, 'jingle.mp3', 30, 2, -3.25)",
        "INSERT INTO items (title, artist, xmltype, storage, filename) VALUES ('Spot', 'Shop', 'File', 1, 'ads/spot.mp3')",
        "INSERT INTO items (title, xmltype, totalduration) VALUES ('Block', 'Container', 200)",
        "INSERT INTO item_attributes (item, name, value) VALUES (1, 'Mood', 'Bright')",
        "INSERT INTO items (title, xmltype) VALUES ('Regional', 'RegionContainer')",
        "INSERT INTO item_cuemarkers (item, type, value) VALUES (1, 'CueIn', 1.5)",
        "INSERT INTO item_cuemarkers (item, type, value) VALUES (1, 'CueOut', 28)",
        "INSERT INTO item_containercontent (item, pos, subitem) VALUES (3, 0, 1)",
        "INSERT INTO item_containercontent (item, pos, subitem) VALUES (3, 1, 2)",
        "INSERT INTO item_containercontent (item, pos, subitem) VALUES (3, 2, 1)",
        "INSERT INTO item_containercontent (item, pos, subitem) VALUES (4, 0, 2)",
        "INSERT INTO item_containercontent (item, pos, subitem) VALUES (4, 1000000, 1)"})
    Execute(QString::fromLatin1(statement));
  // The XML is placed between single quotes in the statement, so it must not contain one.
  Execute("INSERT INTO item_cuedata (item, class, xmldata) VALUES (1, 'Track', '" + track->GetXML(false) + "')");
  // Shared by the expected texts below, since the item must read the same in both containers apart
  // from the state.
  const QString jingle = QStringLiteral(
      R"({"Attributes":{"Mood":"Bright"},"Class":"File","CueData":{"Items":[{"Class":"Track","Position":12}]},)"
      R"("DatabaseID":"1","Duration":30,"Filename":"/storages/1/files/jingle.mp3",)"
      R"("Levels":{"Peak":-3.25},"Markers":{"CueIn":1.5,"CueOut":28},"Pitch":2,"Title":"Jingle"})");
  const QString spot = QStringLiteral(
      R"({"Artist":"Shop","Class":"File","DatabaseID":"2","Filename":"/storages/1/files/ads/spot.mp3","Title":"Spot"})");
  // Jingle counts from cue-in to cue-out, 28 - 1.5 = 26.5, and Spot has no duration. Block
  // therefore has 26.5 + 0 + 26.5 = 53, and Regional 26.5. The replacement puts "State" behind the
  // pitch, its place in the members' alphabetical order.
  const struct {
    const char* Path;
    const char* Members;
    QString Expected;
  } containers[] = {
      {"/items/3", "Duration,Playlist", R"({"Duration":53,"Playlist":{"Items":[)" + jingle + u',' + spot + u',' + jingle + QStringLiteral("]}}")},
      // A region's entries are written with their state.
      {"/items/4", "Content,Duration,Filler",
       R"({"Content":{"1":{"Items":[)" + QString(jingle).replace(QStringLiteral(R"(2,"Title")"), QStringLiteral(R"(2,"State":"Normal","Title")")) +
           R"(]}},"Duration":26.5,"Filler":)" + spot + u'}'},
  };
  // In the second list the contained items are not among the rows, and the content must still be
  // complete.
  const struct {
    const char* Params;
    int Count;
  } lists[] = {{"ids=1,2,3,4", 4}, {"ids=3,4", 2}};
  for (const auto& listed : lists) {
    SCOPED_TRACE(listed.Params);
    const Ref<IPersistentArray> list = Send({.Path = "/items", .Params = listed.Params})->AsArray();
    ASSERT_EQ(list->GetCount(), listed.Count);
    for (const auto& container : containers) {
      SCOPED_TRACE(container.Path);
      const QString members = QString::fromLatin1(container.Members);
      // Read alone first, then compared with the same text in the list.
      EXPECT_EQ(Members(Send({.Path = container.Path})->AsObject(), members), container.Expected);
      // The part behind the last "/", so "/items/3" gives "3".
      const QString id = QString::fromLatin1(container.Path).section(u'/', -1);
      int found = 0;
      for (int i = 0; i < list->GetCount(); ++i) {
        const Ref<IPersistentObject> item = list->GetItem(i)->AsObject();
        if (item->FindString("DatabaseID", {}) == id) {
          ++found;
          EXPECT_EQ(Members(item, members), container.Expected);
        }
      }
      // Without this count a list that lacks the container would pass, because the loop would have
      // compared nothing.
      EXPECT_EQ(found, 1);
    }
  }
}

// The list rebuilds the items that hold cue data, and those with icons when icons are asked for, to
// take those in: they keep the "EffectiveDuration" that every listed item has.
TEST_P(SQLItemRoutes, ListedItemsKeepTheirEffectiveDuration) {
  ASSERT_TRUE(CreateItemLibrary());
  // Creates one file item and returns its ID; the two flags choose what the list has to add to it
  // afterwards.
  const auto song = [&](const char* iTitle, bool iCueData, bool iIcon) {
    const Ref<IPlaylistItem> item = NewFile(iTitle, "/storages/1/files/song.mp3");
    item->SetDuration(200);
    // The cue points give the effective duration 190 - 10 = 180, apart from the stored 200.
    item->SetCuePosition(ptCueIn, 10);
    item->SetCuePosition(ptCueOut, 190);
    if (iCueData) {
      const Ref<ICueDataItem> track = InterfaceCast<ICueDataItem>(
          CreateInstanceByClassID(Instance(), Instance()->GetFactory()->GetClasses(ICueDataItem::IID), "Track"));
      track->SetPosition(30);
      item->GetCueData()->Add(track);
    }
    if (iIcon) {
      item->SetIconFilename("logo.png");
      item->GetIconData()->SetBase64String("iVBORw0K");
    }
    return Create(item);
  };
  // The four combinations of cue data and icon.
  const QString ids =
      QStringList{song("Plain", false, false), song("Cue data", true, false), song("Icon", false, true),
                  song("Both", true, true)}
          .join(u',');
  for (const char* icons : {"false", "true"}) {
    SCOPED_TRACE(icons);
    const std::string params = ("ids=" + ids + "&icons=" + QString::fromLatin1(icons)).toStdString();
    const Ref<IPersistentArray> list = Send({.Path = "/items", .Params = params.c_str()})->AsArray();
    ASSERT_EQ(list->GetCount(), 4);
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentObject> item = list->GetItem(i)->AsObject();
      // An absent member reads as -1, so a lost value fails the check.
      EXPECT_EQ(item->FindNumber("EffectiveDuration", -1), 180) << item->AsJSon(false, false).toStdString();
    }
  }
}

// Listing a folder costs the same statements whatever the number of its items (the library is
// generated by SQLite's own statements; what is counted is the same on every server).
class SQLItemStatements : public SQLItemRoutes {};

TEST_P(SQLItemStatements, AFolderOfTenThousandItemsIsListedWithTheStatementsOfTen) {
  // CreateItemLibrary is not called, so fBackend is not set here; requests go to the counting back
  // end made below.
  ASSERT_TRUE(CreateLibrary());
  const Ref<TCountingSQLConnection> counting = MakeRef<TCountingSQLConnection>(CreateSQLConnection(fConnectionString));
  const Ref<ISQLDBBackend> backend = CreateSQLDBBackend(Instance(), counting, Dialect());
  Execute("INSERT INTO folders (name) VALUES ('Small')");
  Execute("INSERT INTO folders (name) VALUES ('Large')");
  // Makes items 1 to 10010. "||" joins texts and the recursion runs this far without further
  // settings on SQLite, the one server of this suite.
  Execute("INSERT INTO items (title, artist, xmltype) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
             "i < 10010) SELECT 'Title ' || i, 'Artist', 'Dummy' FROM n");
  // Keys up to 10 go to folder 1, the remaining 10000 to folder 2.
  Execute("INSERT INTO item_folders (item, folder) SELECT idx, CASE WHEN idx <= 10 THEN 1 ELSE 2 END FROM items");
  // An attribute for each item, so that a statement per item for reading attributes would show in
  // the count.
  Execute("INSERT INTO item_attributes (item, name, value) SELECT idx, 'Mood', 'Calm' FROM items");
  counting->TakeExecuted();
  // Sends the request straight to the counting back end and returns the number of items with the
  // statements executed for them.
  const auto list = [&](const char* iFolder) {
    const Ref<TStringsAdapter> parameters = MakeRef<TStringsAdapter>();
    parameters->Add(QStringLiteral("folder=") + QString::fromLatin1(iFolder));
    TDBRequest request;
    request.Method = "GET";
    request.Document = "/items";
    request.Station = "1";
    request.Parameters = parameters;
    // Run before the statements are taken; as two arguments of one call their order would be open.
    const int count = backend->ProcessRequest(request, {})->AsArray()->GetCount();
    // Taking the statements empties the record, so the second folder's list does not include those
    // of the first.
    return std::make_pair(count, counting->TakeExecuted());
  };
  const auto [small, smallStatements] = list("1");
  const auto [large, largeStatements] = list("2");
  EXPECT_EQ(small, 10);
  EXPECT_EQ(large, 10000);
  // On failure the statements of the large folder are printed, which shows the ones that repeat.
  EXPECT_EQ(largeStatements.size(), smallStatements.size()) << largeStatements.join('\n').toStdString();
}

// Where a list of IDs is bound as one value, a query the back end has served before prepares no
// statement again, whatever its IDs, and answers the items of its own.
class SQLKeptStatements : public SQLItemRoutes {};

TEST_P(SQLKeptStatements, AQueryOfOtherItemsIsNotPreparedAgain) {
  ASSERT_TRUE(CreateLibraryWithItems());
  // One counting connection and back end serve the three cases, so statements kept from one case
  // are still there in the next.
  const Ref<TCountingSQLConnection> counting =
      MakeRef<TCountingSQLConnection>(CreateSQLConnection(fConnectionString));
  const Ref<ISQLDBBackend> backend = CreateSQLDBBackend(Instance(), counting, Dialect());
  // Splits the parameters at "&", sends them to the counting back end and joins the titles in list
  // order.
  const auto titles = [&](const char* iParams) {
    const Ref<TStringsAdapter> parameters = MakeRef<TStringsAdapter>();
    for (const QString& line : QString::fromLatin1(iParams).split(u'&')) parameters->Add(line);
    TDBRequest request;
    request.Method = "GET";
    request.Document = "/items";
    request.Station = "1";
    request.Parameters = parameters;
    const Ref<IPersistentArray> list = backend->ProcessRequest(request, {})->AsArray();
    QStringList result;
    for (int i = 0; i < list->GetCount(); ++i)
      result << list->GetItem(i)->AsObject()->FindString("Title", {});
    return result.join(u';');
  };
  struct TCase {
    const char* First;
    const char* Second;
    // The second answer is checked too, so that a kept statement cannot pass by returning the
    // items of the first.
    const char* SecondTitles;
  };
  // Pairs ask for the same kind of filter with other values; the last pair differs only in the
  // added "time", which must not cause a new preparation either.
  const TCase cases[] = {
      {"id=3", "id=5", "Friday"},
      {"artist=Abba&limit=2", "artist=Eagles&limit=2", "Hotel;Hotel2"},
      {"limit=3", "limit=3&time=2024-05-02T12:00:00", "Mamma Mia;Waterloo;Song 2"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Second);
    // Only to have the statements prepared; its titles are of no interest.
    titles(test.First);
    // Drops the statements of the first query from the record.
    counting->TakePrepared();
    EXPECT_EQ(titles(test.Second).toStdString(), test.SecondTitles);
    // Joined to one text, so that a failure prints the statements that were prepared again.
    EXPECT_EQ(counting->TakePrepared().join(u'\n').toStdString(), "");
  }
}

// The two derived fixtures are instantiated on their own below: this line runs only the tests
// declared with SQLItemRoutes itself.
INSTANTIATE_TEST_SUITE_P(Servers, SQLItemRoutes, ::testing::Values("sqlite", "pg", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });
// Without "mysql": the rule tested is one for servers where an ID list is bound as one value.
INSTANTIATE_TEST_SUITE_P(Servers, SQLKeptStatements, ::testing::Values("sqlite", "pg"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) {
                           return std::string(iInfo.param);
                         });
INSTANTIATE_TEST_SUITE_P(SQLite, SQLItemStatements, ::testing::Values("sqlite"),
                         [](const ::testing::TestParamInfo<const char*>& iInfo) { return std::string(iInfo.param); });

}  // namespace
