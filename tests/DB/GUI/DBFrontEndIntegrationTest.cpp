#include "support/TProgramWindowTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QFile>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <memory>

// The "db" front end as a user works it: the real program under a virtual X server on a station
// whose database list names a library in SQLite.
class DBFrontEndIntegration : public TProgramWindowTest {
protected:
  // A library with the folder Music holding one song and the extra titles (by "Band"), made by an
  // instance of the test's own.
  void MakeLibrary(const QString& iFile, const QStringList& iExtraTitles = {}) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
    instance->Initialize();
    {
      fLibraryID = CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
      const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(instance);
      library->SetFilename(iFile);
      library->SetDatabaseID(fLibraryID);
      library->SetActiveSync();
      const QString music = library->CreateFolder("Music", "root");
      const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(instance);
      song->SetArtist("ABBA");
      song->SetTitle("Waterloo");
      song->SetDuration(163);
      library->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, music);
      for (const QString& title : iExtraTitles) {
        const Ref<IPlaylistItem> extra = CreateDummyPlaylistItem(instance);
        extra->SetArtist("Band");
        extra->SetTitle(title);
        library->SavePlaylistItemEx(extra, TDBSaveOptions{soAddItem, soForceFolder}, music);
      }
      library->SetActive(false);
    }
    instance->Finalize();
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
    fDisplay.XDoTool({"windowfocus", "--sync", iWindow});
    const qsizetype windows = ProgramWindows().size();
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "168", "8", "click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > windows; }));
    Keys(iKeys);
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
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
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
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Export" › "Clone database..." from the window's menu into a new file: the copy opens with the same items.
TEST_F(DBFrontEndIntegration, TheLibraryClonedFromTheMenuHoldsTheSameItems) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  const QString copy = TempPath("copy.trdb");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The "Database" menu at the window's top left (its popup is one more window of the program), its
  // "Export" submenu (another), the fourth entry there.
  const qsizetype windows = ProgramWindows().size();
  fDisplay.XDoTool({"mousemove", "--window", window, "30", "8", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > windows; }));
  Keys({"Down", "Right"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > windows + 1; }));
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
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// A search from the edit below the tree lists the matches; a double click on a row opens its
// properties, and a title changed there shows in the row and is stored in the library.
TEST_F(DBFrontEndIntegration, ASearchListsTheMatchesAndTheirPropertiesSaveANewTitle) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file, {"Rock Me"});
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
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
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Administration" › "Configuration...": a station added on the stations page and named at once is
// in the library; OK answers with the restart message.
TEST_F(DBFrontEndIntegration, AStationAddedInTheConfigurationIsInTheLibrary) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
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
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}

// "Administration" › "Advertising Settings...": a block taken from import source 1, whose
// "Configure..." chooses the M3U format; OK there and OK in the settings store the format.
TEST_F(DBFrontEndIntegration, AnImportSourceConfiguredInTheAdvertisingSettingsIsStored) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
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
  const qsizetype windows = ProgramWindows().size();
  fDisplay.XDoTool({"mousemove", "--window", import, "280", "145", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() > windows; }));
  fDisplay.XDoTool({"type", "--delay", "60", "M3U"});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return ProgramWindows().size() == windows; }));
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
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
