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

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// The database window's library export and import, worked from its menu in the real program under
// a virtual X server.
class DBLibraryExchangeIntegration : public TProgramWindowTest {
protected:
  // A library of two songs, made by an instance of the test's own.
  void MakeLibrary(const QString& iFile) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
    instance->Initialize();
    {
      fLibraryID =
          CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
      const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(instance);
      library->SetFilename(iFile);
      library->SetDatabaseID(fLibraryID);
      library->SetActiveSync();
      for (const auto& [title, duration] : {std::pair{"Waterloo", 163}, std::pair{"Fernando", 254}}) {
        const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(instance);
        song->SetArtist("ABBA");
        song->SetTitle(title);
        song->SetDuration(duration);
        library->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem}, {});
      }
      library->SetActive(false);
    }
    instance->Finalize();
  }
  static QStringList Titles(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT title FROM items ORDER BY idx")
                                        ->ExecuteQueryPrepared();
    QStringList titles;
    for (bool row = rows->First(); row; row = rows->Next()) titles.append(rows->GetString(1));
    return titles;
  }
  static QByteArray Content(const QString& iFile) {
    QFile file(iFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Keys(std::initializer_list<QString> iKeys) const {
    for (const QString& key : iKeys) fDisplay.XDoTool({"key", "--delay", "60", key});
  }
  // Opens the "Database" menu at the window's top left (its popup is one more window of the
  // program).
  void OpenDatabaseMenu(const QString& iWindow) const {
    const QStringList windows = ProgramWindows();
    Focus(iWindow);
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "30", "8", "click", "1"});
    ASSERT_FALSE(WaitForNewProgramWindow(windows).isEmpty());
  }
  // Types the file name into the file dialog of that title and confirms it.
  void ChooseFile(const QString& iTitle, const QString& iFile) const {
    const QString dialog = WaitForWindow(iTitle);
    ASSERT_FALSE(dialog.isEmpty()) << iTitle.toStdString();
    TypeInto(dialog, iFile);
    Keys({"Return"});
  }
  // "Database" › "Import..." of the file, confirmed in the preview.
  void ImportFile(const QString& iWindow, const QString& iFile, const QString& iPicture = {}) const {
    OpenDatabaseMenu(iWindow);
    Keys({"Down", "Down", "Return"});
    ChooseFile("^Import Files", iFile);
    const QString preview = WaitForWindow("^Import Preview");
    ASSERT_FALSE(preview.isEmpty());
    if (!iPicture.isEmpty()) {
      ASSERT_TRUE(WaitUntil([&] { return Grab(preview, iPicture); }));
    }
    fDisplay.XDoTool({"windowfocus", "--sync", preview});
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return Windows("^Import Preview").isEmpty(); }));
  }

  QString fLibraryID;
};

TEST_F(DBLibraryExchangeIntegration, ExportTheLibraryAsCSVAndImportAChangedTitle) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString library = root + "/lib.trdb";
  const QString exported = TempPath("library.csv");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(library);
  WriteTempFile(
      "station/config/database.ini",
      ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + library + "\r\n")
          .toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();

  // "Export" › "Export Entire Library...", the format "CSV file" (the list's first), the file.
  OpenDatabaseMenu(window);
  Keys({"Down", "Right", "Return"});
  const QString formats = WaitForWindow("^Select Export Format");
  ASSERT_FALSE(formats.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", formats});
  const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                              : TempPath(QStringLiteral("db-library-export.png"));
  // Moving in the list selects: down to the second format and back to the first.
  Keys({"Down", "Up"});
  ASSERT_TRUE(WaitUntil([&] { return Grab(formats, picture); }));
  Keys({"Return"});
  ChooseFile("^Export", exported);
  const QByteArray expected = Content(FixturePath("exchange/program-library.csv"));
  ASSERT_FALSE(expected.isEmpty());
  ASSERT_TRUE(WaitUntil([&] { return Content(exported) == expected; })) << Content(exported).toStdString();

  // The export read back changes nothing; a copy with one title changed changes that item.
  ImportFile(window, exported);
  EXPECT_EQ(Titles(library), QStringList({"Waterloo", "Fernando"}));
  QByteArray changed = expected;
  changed.replace("\"Fernando\"", "\"Fernando (live)\"");
  ImportFile(window, WriteTempFile("changed.csv", changed));
  ASSERT_TRUE(WaitUntil([&] {
    return Titles(library) == QStringList({"Waterloo", "Fernando (live)"});
  })) << Titles(library).join(", ").toStdString();

  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
