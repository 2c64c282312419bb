/*
 * Runs small script files as databases and checks what IScriptDatabase makes of their procedures.
 * A test writes a script, Connect creates a database on it and activates it, and calls on the
 * database then end in script procedures, seen through returned items, result lists and the log. A
 * plugin registered by the fixture gives these scripts NewItem and AddItem, without which they
 * could not produce items. The plugin's functions share one global instance, which has to be set
 * before a script runs and released before the playout goes.
 */
#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/IScriptDatabase.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Scripting/IScript.h"
#include "Classes/Scripting/TBaseScriptPlugin.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "platform/script/ScriptMarshal.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The instance the test scripts make their items in.
Ref<IInstanceData> gScriptDatabaseTestInstance;

// Sets nothing but the title, so a database ID found on an item later was put there by the
// database under test.
Ref<IPlaylistItem> NewTestItem(const QString& iTitle) {
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(gScriptDatabaseTestInstance);
  item->SetTitle(iTitle);
  return item;
}

void AddTestItem(const Ref<IPlaylist>& iPlaylist, const Ref<IPlaylistItem>& iItem) {
  iPlaylist->Add(iItem);
}

// Gives the test scripts what a station's script gets from the playlist API: items and a way to put
// them into a playlist.
class TScriptDatabaseTestPlugin : public TBaseScriptPlugin {
public:
  // The static local builds the class description once, on first use, and later calls return the
  // same object. The factory gets its adapter from it.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TScriptDatabaseTestPlugin, TBaseScriptPlugin>(
        QStringLiteral("TScriptDatabaseTestPlugin"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>&) override {}
  // The declarations are what the script compiler sees, so their parameters and result must match
  // the C++ functions in order and type.
  void OnCompile(const Ref<IScript>& iScript) override {
    iScript->AddFunction(ScriptFunction(&NewTestItem), QStringLiteral("function NewItem(iTitle: string): IPlaylistItem;"));
    iScript->AddFunction(ScriptFunction(&AddTestItem),
                         QStringLiteral("procedure AddItem(iPlaylist: IPlaylist; iItem: IPlaylistItem);"));
  }
  void Finalize() override {}
};

class ScriptDatabase : public TScriptingPlayoutTest {
protected:
  // The plugin has to be registered before Connect compiles a script, or NewItem and AddItem would
  // be unknown identifiers there.
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    gScriptDatabaseTestInstance = Ref<IInstanceData>(fPlayout);
    fPlayout->GetFactory()->RegisterClass(IScriptPlugin::IID, TScriptDatabaseTestPlugin::ClassInfo().CreateAdapter(),
                                          0);
    Initialize();
  }
  void TearDown() override {
    // Disconnecting can still run script code, such as a Disconnect procedure, so it comes while
    // the playout and the global instance exist. The check covers a test that ended before
    // Connect.
    if (fDatabase) fDatabase->SetActive(false);
    fDatabase = {};
    // The global outlives the fixture, so its reference must be dropped here or it would keep the
    // playout alive into the next test.
    gScriptDatabaseTestInstance = {};
    TScriptingPlayoutTest::TearDown();
  }
  // A script database of the file, connected.
  Ref<IScriptDatabase> Connect(const QString& iFilename) {
    // Kept in the member before activation, so that a test can still look at the database after
    // SetActiveSync has thrown.
    fDatabase = Supports<IScriptDatabase>(
        fPlayout->GetFactory()->CreateObjectByClassID(IDatabase::IID, QStringLiteral("Script")));
    EXPECT_TRUE(fDatabase);
    fDatabase->SetFilename(iFilename);
    // Connects within the call and throws to the caller if the script does not compile.
    fDatabase->SetActiveSync();
    return fDatabase;
  }
  // Joins title and database ID into one string, as in "jingle 1@script:" and the file name, so
  // one comparison covers order, content and stamp.
  static QStringList TitlesAndDatabases(const Ref<IPlaylist>& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist->GetCount(); ++i)
      result.append(iPlaylist->GetItem(i)->GetTitle() + '@' + iPlaylist->GetItem(i)->GetDatabase());
    return result;
  }

  Ref<IScriptDatabase> fDatabase;
};

// Connect, SearchItems, GetPlaylist and GetCapabilities are optional in a script: without them the
// database still connects, and answers with empty lists and an empty set instead of an error.
TEST_F(ScriptDatabase, AScriptWithOnlyTheRequiredProceduresConnectsAndFindsNothing) {
  const QString file = WriteTempFile(
      "minimal.trs",
      "function CreatePlaylistItem(ID: string): IPlaylistItem; begin Result := NewItem(ID); end;\n"
      "procedure SavePlaylistItem(Item: IPlaylistItem); begin SystemLog('saved ' + Item.GetTitle); end;\n"
      "begin end.");
  const Ref<IScriptDatabase> database = Connect(file);
  EXPECT_EQ(database->GetState(), dsConnected);
  EXPECT_EQ(database->GetUniqueID(), "script:" + file);
  EXPECT_EQ(database->GetCaption(), "Script (" + file + ")");
  EXPECT_TRUE(database->GetCapabilities().IsEmpty());
  const Ref<IPlaylist> found = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  database->SearchItems({QStringLiteral("anything"), {}, 0}, found);
  EXPECT_EQ(found->GetCount(), 0);
  EXPECT_EQ(database->GetPlaylist(45000.5, 0)->GetCount(), 0);
  const Ref<IPlaylistItem> item = database->CreatePlaylistItem("ID-7");
  EXPECT_EQ(item->GetTitle(), "ID-7");
  EXPECT_EQ(item->GetDatabase(), "script:" + file);
  database->SavePlaylistItem(item);
  EXPECT_EQ(ScriptLines(), QStringList{"saved ID-7"});
}

// Every item the script hands out carries the database's unique ID; what the script finds goes into
// the caller's result list.
TEST_F(ScriptDatabase, EveryItemTheScriptHandsOutIsStamped) {
  const QString file = WriteTempFile(
      "catalogue.trs",
      "var Connected: Boolean;\n"
      "procedure Connect; begin Connected := True; SystemLog('connected'); end;\n"
      "procedure Disconnect; begin SystemLog('disconnected'); end;\n"
      "function GetCapabilities: TDatabaseCapabilities; begin Result := [dcReverseLookup]; end;\n"
      "procedure SearchItems(Term: string; Results: IPlaylist);\n"
      "begin AddItem(Results, NewItem(Term + ' 1')); AddItem(Results, NewItem(Term + ' 2')); end;\n"
      "procedure GetPlaylist(Playlist: IPlaylist; Slot: TDateTime);\n"
      "begin AddItem(Playlist, NewItem(FormatDateTime('hh:nn', Slot))); end;\n"
      "function CreatePlaylistItem(ID: string): IPlaylistItem; begin Result := NewItem('id ' + ID); end;\n"
      "procedure SavePlaylistItem(Item: IPlaylistItem); begin end;\n"
      "function ReverseLookup(Filename: string): IPlaylistItem; begin Result := NewItem(ExtractFileName(Filename)); end;\n"
      "procedure ExecuteSQL(SQL: string); begin SystemLog('sql ' + SQL); end;\n"
      "begin end.");
  const Ref<IScriptDatabase> database = Connect(file);
  // Starts with the "@" that TitlesAndDatabases puts between title and ID; mid(1) below removes it
  // to compare the bare ID.
  const QString stamp = "@script:" + file;
  EXPECT_EQ(database->GetCapabilities(), TDatabaseCapabilities{dcReverseLookup});
  const Ref<IPlaylist> found = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  database->SearchItems({QStringLiteral("jingle"), {}, 0}, found);
  EXPECT_EQ(TitlesAndDatabases(found), QStringList({"jingle 1" + stamp, "jingle 2" + stamp}));
  // The time of the slot reaches the script: 7:30 formatted with hh:nn, where nn is minutes, gives
  // the title "07:30".
  EXPECT_EQ(TitlesAndDatabases(database->GetPlaylist(EncodeDateTime(2026, 12, 14, 7, 30, 0, 0), 2)),
            QStringList{"07:30" + stamp});
  EXPECT_EQ(database->CreatePlaylistItem("42")->GetDatabase(), stamp.mid(1));
  EXPECT_EQ(database->ReverseLookup("/music/song.mp3")->GetTitle(), "song.mp3");
  EXPECT_EQ(database->ReverseLookup("/music/song.mp3")->GetDatabase(), stamp.mid(1));
  database->ExecuteSQL("DELETE FROM nothing");
  // Switched off before the log is read, so that the line of the Disconnect procedure is among
  // those compared.
  database->SetActive(false);
  EXPECT_EQ(ScriptLines(), QStringList({"connected", "sql DELETE FROM nothing", "disconnected"}));
}

// Connecting succeeds although SavePlaylistItem is missing; the error comes at the first call that
// needs it. A nil item from CreatePlaylistItem is an error as well and is not handed to the
// caller.
TEST_F(ScriptDatabase, MissingProceduresAndMissingItemsRaise) {
  const QString file = WriteTempFile(
      "partial.trs",
      "function CreatePlaylistItem(ID: string): IPlaylistItem; begin Result := nil; end;\n"
      "begin end.");
  const Ref<IScriptDatabase> database = Connect(file);
  const Ref<IPlaylistItem> item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fPlayout));
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    QString Error;
  } cases[] = {
      {"save", [&] { database->SavePlaylistItem(item); }, "Missing function or procedure: SavePlaylistItem"},
      {"create", [&] { database->CreatePlaylistItem("7"); }, "The database script made no item of the ID 7"},
  };
  // ADD_FAILURE records a failure and goes on, so one call that does not throw does not hide the
  // other case.
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    try {
      test.Call();
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), test.Error);
    }
  }
}

// The failure shows in three places: the exception, the state and one line in the playout's log.
TEST_F(ScriptDatabase, AScriptThatDoesNotCompileLeavesTheDatabaseUnconnected) {
  const QString file = WriteTempFile("broken.trs", "begin Oops; end.");
  EXPECT_THROW(Connect(file), Exception);
  EXPECT_NE(fDatabase->GetState(), dsConnected);
  const QStringList errors = PlayoutLog().filter("Error:Error compiling database script " + file + ": ");
  // Stops the test unless there is exactly one line, which also keeps errors[0] within the list.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("Unknown identifier 'Oops'")) << qPrintable(errors[0]);
}

}  // namespace
