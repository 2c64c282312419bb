#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The "db" front end as a user works it: the real program under a virtual X server on a station
// whose database list names a library in SQLite.
class DBFrontEndIntegration : public TProgramWindowTest {
protected:
  // Runs iUse on a connection to the library file, made by an instance of the test's own.
  void WithLibrary(const QString& iFile, const std::function<void(const Ref<IInstanceData>&, TDBConnectionLite&)>& iUse) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
    instance->Initialize();
    {
      const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(instance);
      library->SetFilename(iFile);
      library->SetDatabaseID(fLibraryID);
      library->SetActiveSync();
      iUse(instance, *library);
      library->SetActive(false);
    }
    instance->Finalize();
  }
  // A library with the folder Music holding one song and the extra titles (by "Band").
  void MakeLibrary(const QString& iFile, const QStringList& iExtraTitles = {}) {
    QDir().mkpath(QFileInfo(iFile).path());
    fLibraryID = CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
    WithLibrary(iFile, [&](const Ref<IInstanceData>& iInstance, TDBConnectionLite& ioLibrary) {
      const QString music = ioLibrary.CreateFolder("Music", "root");
      const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(iInstance);
      song->SetArtist("ABBA");
      song->SetTitle("Waterloo");
      song->SetDuration(163);
      ioLibrary.SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, music);
      for (const QString& title : iExtraTitles) {
        const Ref<IPlaylistItem> extra = CreateDummyPlaylistItem(iInstance);
        extra->SetArtist("Band");
        extra->SetTitle(title);
        ioLibrary.SavePlaylistItemEx(extra, TDBSaveOptions{soAddItem, soForceFolder}, music);
      }
    });
  }
  // A station in the folder of that name below the test's folder, without audio, whose database list
  // names the library file (under the caption, when one is given); its root folder.
  QString MakeStation(const QString& iName, const QString& iFile, const QString& iCaption = {}) {
    WriteTempFile(iName + "/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile(iName + "/config/database.ini",
                  ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + iFile +
                   (iCaption.isEmpty() ? QString() : "\r\nCustomCaption=" + iCaption) + "\r\n")
                      .toUtf8());
    return TempPath(iName);
  }
  // The folder names of the library, read with a connection of the test's own.
  static QStringList FolderNames(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT name FROM folders ORDER BY name")
                                        ->ExecuteQueryPrepared();
    QStringList names;
    for (bool row = rows->First(); row; row = rows->Next()) names.append(rows->GetString(1));
    return names;
  }
  // How many lines of text the area of the window's picture shows.
  int TextLines(const QString& iWindow, const QRect& iArea) const {
    const QString picture = TempPath("state.png");
    if (!Grab(iWindow, picture)) return -1;
    const QImage shown(picture);
    int lines = 0;
    bool inLine = false;
    for (int y = iArea.top(); y <= iArea.bottom() && y < shown.height(); ++y) {
      bool dark = false;
      for (int x = iArea.left(); x <= iArea.right() && x < shown.width() && !dark; ++x)
        dark = qGray(shown.pixel(x, y)) < 110;
      if (dark && !inLine) ++lines;
      inLine = dark;
    }
    return lines;
  }
  void Keys(std::initializer_list<QString> iKeys) const {
    for (const QString& key : iKeys) fDisplay.XDoTool({"key", "--delay", "60", key});
  }

  // The titles of the library's items, read with a connection of the test's own.
  static QStringList ItemTitles(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT title FROM items ORDER BY idx")
                                        ->ExecuteQueryPrepared();
    QStringList titles;
    for (bool row = rows->First(); row; row = rows->Next()) titles.append(rows->GetString(1));
    return titles;
  }

  // The station names of the library in the order they were made, read with a connection of the
  // test's own.
  static QStringList StationNames(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT name FROM stations ORDER BY idx")
                                        ->ExecuteQueryPrepared();
    QStringList names;
    for (bool row = rows->First(); row; row = rows->Next()) names.append(rows->GetString(1));
    return names;
  }
  // Opens the "Administration" menu of the menu bar and picks its entry by the keys (Up first picks
  // the last entry, "Configuration...").
  void AdministrationMenu(const QString& iWindow, std::initializer_list<QString> iKeys) const {
    Focus(iWindow);
    const QStringList windows = ProgramWindows();
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "168", "8", "click", "1"});
    ASSERT_FALSE(WaitForNewProgramWindow(windows).isEmpty());
    Keys(iKeys);
  }

  // Brings the window to the front with the keyboard's focus.
  void Front(const QString& iWindow) const {
    fDisplay.XDoTool({"windowraise", iWindow});
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
  }
  // Shows the window's Playlist page (its tab below the tool bar) with the hour of the shown day
  // picked from the hour list: from the playlist below, Shift+Tab reaches that list and the space bar
  // opens it.
  void OpenPlaylistHour(const QString& iWindow, const QString& iHour) const {
    Front(iWindow);
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "99", "61", "click", "1"});
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "500", "200", "click", "1"});
    const QStringList windows = ProgramWindows();
    Keys({"shift+Tab", "space"});
    ASSERT_FALSE(WaitForNewProgramWindow(windows).isEmpty());
    fDisplay.XDoTool({"type", "--delay", "60", iHour});
    Keys({"Return"});
  }
  // Opens the properties of the playlist page's first item with a double click and types the new
  // title; OK closes them.
  void Retitle(const QString& iWindow, const QString& iTitle) const {
    Front(iWindow);
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "400", "143", "click", "--repeat", "2", "1"});
    const QString properties = WaitForWindow("^News");
    ASSERT_FALSE(properties.isEmpty());
    fDisplay.XDoTool({"windowfocus", "--sync", properties});
    Keys({"ctrl+a"});
    fDisplay.XDoTool({"type", "--delay", "40", iTitle});
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return Windows("^News").isEmpty(); }));
    Front(iWindow);
  }
  // The titles of the stored playlist of the hour.
  QStringList HourTitles(const QString& iFile, TDateTime iSlot) {
    QStringList titles;
    WithLibrary(iFile, [&](const Ref<IInstanceData>&, TDBConnectionLite& ioLibrary) {
      const Ref<IPlaylist> hour = ioLibrary.GetPlaylist(iSlot, 0);
      for (int index = 0; index < hour->GetCount(); ++index) titles << hour->GetItem(index)->GetTitle();
    });
    return titles;
  }

  QString fLibraryID;
};

// The tree on the left below the menu, the tool bar and its header; the item list on the right
// with its header, which is its one line of text while it is empty, above the listening bar.
const QRect kTreeArea(4, 68, 230, 480);
const QRect kListArea(280, 48, 700, 520);

TEST_F(DBFrontEndIntegration, BrowseAFolderAndCreateOneWithoutAnyDialog) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  MakeLibrary(file);
  MakeStation("station", file);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The database's row opens with the window: its categories below it.
  Keys({"Home"});
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kTreeArea) >= 6; }));
  // "Folders", opened: Music and Unsorted; Music focused lists its song.
  Keys({"Down"});
  const int categories = TextLines(window, kTreeArea);
  Keys({"Right"});
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kTreeArea) >= categories + 2; }));
  EXPECT_EQ(TextLines(window, kListArea), 1);
  Keys({"Down"});
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kListArea) == 2; }));
  // A new folder in Music, named at once.
  Keys({"ctrl+n"});
  ASSERT_TRUE(WaitUntil([&] { return FolderNames(file).contains("New Folder"); }));
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kListArea) == 1; }));
  fDisplay.XDoTool({"type", "--delay", "40", "Jingles"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return FolderNames(file) == QStringList({"Jingles", "Music"}); }))
      << FolderNames(file).join(", ").toStdString();
  Keys({"Up"});
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kListArea) == 2; }));
  const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                              : TempPath(QStringLiteral("db-window.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(window, picture); }));
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Export" › "Clone database..." from the window's menu into a new file: the copy opens with the same items.
TEST_F(DBFrontEndIntegration, TheLibraryClonedFromTheMenuHoldsTheSameItems) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  const QString copy = TempPath("copy.trdb");
  MakeLibrary(file);
  MakeStation("station", file);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The "Database" menu at the window's top left (its popup is one more window of the program), its
  // "Export" submenu (another), the fourth entry there.
  const QStringList windows = ProgramWindows();
  fDisplay.XDoTool({"mousemove", "--window", window, "30", "8", "click", "1"});
  const QString menu = WaitForNewProgramWindow(windows);
  ASSERT_FALSE(menu.isEmpty());
  Keys({"Down", "Right"});
  ASSERT_FALSE(WaitForNewProgramWindow(windows + QStringList{menu}).isEmpty());
  Keys({"Down", "Down", "Down", "Return"});
  const QString dialog = WaitForWindow("^Clone Database$");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"type", "--delay", "20", copy});
  Keys({"Return"});
  const QString question = WaitForWindow("Confirmation");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  Keys({"y"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Clone Database$").isEmpty(); }));
  ASSERT_TRUE(QFile::exists(copy));
  EXPECT_EQ(FolderNames(copy), FolderNames(file));
  EXPECT_EQ(ItemTitles(copy), QStringList({"Waterloo"}));
  // A termination signal ends the window without its questions.
  program->terminate();
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// A search from the edit below the tree lists the matches; a double click on a row opens its
// properties, and a title changed there shows in the row and is stored in the library.
TEST_F(DBFrontEndIntegration, ASearchListsTheMatchesAndTheirPropertiesSaveANewTitle) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  MakeLibrary(file, {"Rock Me"});
  MakeStation("station", file);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The search edit below the tree; the list shows its header and the one match.
  fDisplay.XDoTool({"mousemove", "--window", window, "125", "611", "click", "1"});
  fDisplay.XDoTool({"type", "--delay", "40", "Rock"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return TextLines(window, kListArea) == 2; }));
  // The first row, double clicked: the properties of "Rock Me" by "Band".
  fDisplay.XDoTool({"mousemove", "--window", window, "400", "101", "click", "--repeat", "2", "1"});
  const QString dialog = WaitForWindow("^Rock Me - Band$");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  Keys({"ctrl+a"});
  fDisplay.XDoTool({"type", "--delay", "40", "Rock On"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return ItemTitles(file).contains("Rock On"); }))
      << ItemTitles(file).join(", ").toStdString();
  EXPECT_EQ(ItemTitles(file), QStringList({"Waterloo", "Rock On"}));
  program->terminate();
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Administration" › "Configuration...": a station added on the stations page and named at once is
// in the library; OK answers with the restart message.
TEST_F(DBFrontEndIntegration, AStationAddedInTheConfigurationIsInTheLibrary) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  MakeLibrary(file);
  MakeStation("station", file);
  const QStringList stations = StationNames(file);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  AdministrationMenu(window, {"Up", "Return"});
  const QString dialog = WaitForWindow("^Database Configuration");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  // The page tabs hold the focus: the stations page, its list, its "Add..." button.
  Keys({"Right", "Tab", "Tab", "space"});
  ASSERT_TRUE(WaitUntil([&] { return StationNames(file).size() == stations.size() + 1; }));
  // The new row's name is open for editing.
  Keys({"ctrl+a"});
  fDisplay.XDoTool({"type", "--delay", "40", "Studio 2"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return StationNames(file).contains("Studio 2"); }))
      << StationNames(file).join(", ").toStdString();
  // The list holds the focus again; its Return reaches the dialog's default button, OK.
  Keys({"Return"});
  // The restart message, in a box with the program's caption.
  const QString message = WaitForWindow("^TrevalonDB$");
  ASSERT_FALSE(message.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", message});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Database Configuration").isEmpty(); }));
  EXPECT_EQ(StationNames(file), stations + QStringList({"Studio 2"}));
  program->terminate();
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Administration" › "Advertising Settings...": a block taken from import source 1, whose
// "Configure..." chooses the M3U format; OK there and OK in the settings store the format.
TEST_F(DBFrontEndIntegration, AnImportSourceConfiguredInTheAdvertisingSettingsIsStored) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  MakeLibrary(file);
  MakeStation("station", file);
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  AdministrationMenu(window, {"Up", "Up", "Return"});
  const QString dialog = WaitForWindow("^Advertising Settings");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  // From the block count to the block list and a block; its name, its source set to import source
  // 1, that source's "Configure...".
  Keys({"Tab", "Down", "Tab", "Tab", "Down", "Tab", "Down", "Tab", "space"});
  const QString import = WaitForWindow("^Configure Playlist Import");
  ASSERT_FALSE(import.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", import});
  // The file format's list, opened with a click, the M3U format chosen by its name; then OK.
  // Until the program closed the list, it holds the pointer: the click on OK waits for that.
  const QStringList windows = ProgramWindows();
  fDisplay.XDoTool({"mousemove", "--window", import, "280", "145", "click", "1"});
  const QString list = WaitForNewProgramWindow(windows);
  ASSERT_FALSE(list.isEmpty());
  fDisplay.XDoTool({"type", "--delay", "60", "M3U"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(list); }));
  fDisplay.XDoTool({"mousemove", "--window", import, "268", "530", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure Playlist Import").isEmpty(); }));
  // The settings' OK at the bottom left of their buttons ("Configure..." keeps the focus).
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"mousemove", "--window", dialog, "158", "398", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Advertising Settings").isEmpty(); }));
  const Ref<ISQLResultSet> rows =
      CreateSQLConnection(SQLiteConnectionString(file, {}, {}))
          ->PrepareStatement("SELECT value FROM station_config WHERE name='AdvertisingConfig'")
          ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  // Import source 1 alone holds the format.
  const QString stored = rows->GetString(1);
  EXPECT_EQ(stored.count(R"("FileFormat":"M3U")"), 1) << stored.toStdString();
  EXPECT_EQ(stored.count(R"("FileFormat":"")"), 7) << stored.toStdString();
  program->terminate();
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// Two stations edit the same stored hour at once: each window retitles the hour's first item, the
// first saves, then the second, whose save finds the conflict; resolved by hand keeping both items,
// the stored hour holds both titles, and the second window shows them.
TEST_F(DBFrontEndIntegration, TwoUsersRetitlingOneItemKeepBothVersionsAfterResolvingTheConflict) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString file = TempPath("lib.trdb");
  MakeLibrary(file);
  // 10:00 of today, and of tomorrow for windows that open after midnight.
  const QDate date = QDate::currentDate();
  const TDateTime today = EncodeDate(date.year(), date.month(), date.day());
  const std::vector<TDateTime> tenOClock{today + 10 * kOneHour, today + 1 + 10 * kOneHour};
  WithLibrary(file, [&](const Ref<IInstanceData>& iInstance, TDBConnectionLite& ioLibrary) {
    for (TDateTime slot : tenOClock) {
      const Ref<IPlaylist> hour = CreatePlaylist(iInstance);
      for (const char* title : {"News", "Weather"}) {
        const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
        item->SetTitle(title);
        item->SetDuration(120);
        hour->Add(item);
      }
      ioLibrary.SavePlaylist(slot, 0, hour);
    }
  });
  std::vector<std::unique_ptr<QProcess>> programs;
  QStringList windows;
  for (const QString& name : {QString("Studio A"), QString("Studio B")}) {
    programs.push_back(StartProgram({"-rootfolder", MakeStation(name, file, name), "-mode", "db"}));
    windows << WaitForWindow("^TrevalonDB - " + name);
    ASSERT_FALSE(windows.last().isEmpty()) << programs.back()->readAllStandardError().toStdString();
    OpenPlaylistHour(windows.last(), "10");
  }
  // Both edit before either saves, so that B's edit is its own whenever A's save reaches it: B's
  // window merges a stored change as soon as it hears of it, and only an edit of its own conflicts.
  Retitle(windows[0], "News from A");
  Retitle(windows[1], "News from B");
  Front(windows[0]);
  Keys({"ctrl+s"});
  // The hour of the first save, whichever day the windows show.
  TDateTime edited = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (TDateTime slot : tenOClock)
      if (HourTitles(file, slot).contains("News from A")) edited = slot;
    return edited != 0;
  }));
  // The conflict comes up when B hears of A's save or when B saves, whichever is first.
  Front(windows[1]);
  Keys({"ctrl+s"});
  const QString conflict = WaitForWindow("^TrevalonDB$");
  ASSERT_FALSE(conflict.isEmpty());
  Front(conflict);
  // "Conflict detected" at the top, and "View changes and resolve manually", the fourth of its five
  // choices.
  EXPECT_EQ(TextLines(conflict, QRect(48, 8, 140, 20)), 1);
  fDisplay.XDoTool({"mousemove", "--window", conflict, "160", "309", "click", "1"});
  const QString merge = WaitForWindow("^Merge Playlists");
  ASSERT_FALSE(merge.isEmpty());
  Front(merge);
  // The conflict's row, its action: "Select..." becomes "Keep both items", three entries below.
  fDisplay.XDoTool({"mousemove", "--window", merge, "650", "38", "click", "1"});
  Keys({"Down", "Down", "Down", "Return"});
  const QPoint save = fDisplay.FromBottomRight(merge, 138, 23);
  fDisplay.XDoTool({"mousemove", "--window", merge, QString::number(save.x()), QString::number(save.y()), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Merge Playlists").isEmpty(); }));
  // A merge on hearing of the save leaves B's playlist modified: B saves it (a save that merged
  // already stored it, and Save then has nothing to do).
  Front(windows[1]);
  Keys({"ctrl+s"});
  ASSERT_TRUE(WaitUntil([&] {
    return HourTitles(file, edited) == QStringList({"News from B", "News from A", "Weather"});
  })) << HourTitles(file, edited).join(", ").toStdString();
  const QString shown = qEnvironmentVariableIsSet("TREVALON_PLAYLIST_SCREENSHOT")
                            ? qEnvironmentVariable("TREVALON_PLAYLIST_SCREENSHOT")
                            : TempPath(QStringLiteral("db-playlist.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(windows[1], shown); }));
  for (const std::unique_ptr<QProcess>& program : programs) {
    program->terminate();
    ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  }
}
