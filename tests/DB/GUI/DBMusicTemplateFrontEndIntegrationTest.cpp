#include "support/TProgramWindowTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "support/GeneratorLibrary.h"
#include "support/TestProcesses.h"

#include "DB/DBTemplateAssignment.h"
#include "Classes/Instance/IDBConnection.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TBaseMusicDBTemplateItem.h"
#include "DB/TDBTemplate.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// A music template made in the "db" front end as a user makes one: the real program under a
// virtual X server on a library in SQLite.
class DBMusicTemplateFrontEndIntegration : public TProgramWindowTest {
protected:
  // A new library file; its database ID. The test's own instance stays for reading it back.
  QString MakeMusicLibrary(const QString& iFile) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    fMaker = TInstanceData::Create(arguments);
    fMaker->Initialize();
    return CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
  }
  void TearDown() override {
    if (fLibrary) fLibrary->SetActive(false);
    fLibrary = {};
    if (fMaker) fMaker->Finalize();
    TProgramWindowTest::TearDown();
  }
  // The library as the test reads and writes it beside the program.
  Ref<TDBConnectionLite> Library(const QString& iFile, const QString& iID) {
    if (!fLibrary) {
      fLibrary = MakeRef<TDBConnectionLite>(fMaker);
      fLibrary->SetFilename(iFile);
      fLibrary->SetDatabaseID(iID);
      fMaker->GetDatabases()->Add(fLibrary);
      fLibrary->SetActiveSync();
    }
    return fLibrary;
  }
  // An hour template whose music block 1 fills the hour, and it and the music template assigned to
  // the hours on every day of the week.
  static void AssignHours(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iLibrary,
                          const QString& iMusicTemplate, std::initializer_list<int> iHours) {
    const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(iInstance);
    hourTemplate->SetName("Imported");
    hourTemplate->Add(MakeRef<TStartOfHourDBTemplateItem>(iInstance));
    const Ref<TMusicBlockDBTemplateItem> block = MakeRef<TMusicBlockDBTemplateItem>(iInstance);
    block->SetBlock(1);
    block->SetDuration(400);
    hourTemplate->Add(block);
    hourTemplate->Add(MakeRef<TEndOfHourDBTemplateItem>(iInstance));
    const QString hourID = StoreTemplate(iLibrary, QStringLiteral("hour"), hourTemplate);
    for (const auto& [kind, id] : {std::pair{QStringLiteral("hour"), hourID}, std::pair{QStringLiteral("music"), iMusicTemplate}}) {
      TAssignmentArray assignment;
      for (int weekday = 1; weekday <= 7; ++weekday)
        for (const int hour : iHours) assignment.At(tacDefault, weekday, hour) = id;
      Ref<IPersistentArray> document;
      SaveTemplateAssignment(assignment, document);
      iLibrary->ProcessRequest("PUT", "/templates/" + kind + "/assignment/0", {}, document, {});
    }
  }
  // The file names a stored playlist holds.
  static QStringList StoredFiles(const Ref<IDBConnection>& iLibrary, TDateTime iSlot) {
    const Ref<IPlaylist> stored = iLibrary->GetPlaylist(iSlot, 0);
    QStringList files;
    for (int i = 0; stored && i < stored->GetCount(); ++i)
      if (stored->GetItem(i)->IsFile()) files << stored->GetItem(i)->AsFile()->GetFilename();
    return files;
  }
  // The stored music template's database ID and document.
  static std::pair<QString, QString> MusicTemplate(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT idx, xmldata FROM musictemplates")
                                        ->ExecuteQueryPrepared();
    if (!rows->First()) return {};
    return {rows->GetString(1), rows->GetString(2)};
  }
  // The stored music templates: name, and "+External" when a block imports.
  static QStringList MusicTemplates(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT name, xmldata FROM musictemplates ORDER BY name")
                                        ->ExecuteQueryPrepared();
    QStringList result;
    for (bool row = rows->First(); row; row = rows->Next())
      result.append(rows->GetString(1) + (rows->GetString(2).contains(QLatin1String("External")) ? "+External" : ""));
    return result;
  }
  void ClickAt(const QString& iWindow, int iX, int iY) const {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  }
  void Press(std::initializer_list<QString> iKeys) const {
    for (const QString& key : iKeys) fDisplay.XDoTool({"key", "--delay", "60", key});
  }
  void Picture(const QString& iWindow, const QString& iName) const {
    const QString folder = qEnvironmentVariable("TREVALON_SHOTS");
    if (!folder.isEmpty()) Grab(iWindow, folder + u'/' + iName + ".png");
  }
  void Type(const QString& iText) const { fDisplay.XDoTool({"type", "--delay", "40", iText}); }

  Ref<TInstanceData> fMaker;
  Ref<TDBConnectionLite> fLibrary;
};

// Where the controls are at the windows' designed sizes.
constexpr int kMenuAdministrationX = 168;
constexpr int kMusicKindTabX = 450;
constexpr int kKindTabY = 24;
constexpr int kTemplateNewX = 48;
constexpr int kTemplateNewY = 86;
constexpr int kMusicNameX = 300;
constexpr int kMusicNameY = 85;
constexpr int kBlockDefinitionTabX = 125;
constexpr int kEditorTabY = 20;
constexpr int kSourceX = 300;
constexpr int kSourceY = 117;
constexpr int kConfigureX = 826;
constexpr int kMusicOkX = 762;
constexpr int kMusicOkY = 676;
// The import source list in "Configure Playlist Import"; the fields after it are reached by Tab.
constexpr int kImportSourceX = 300;
constexpr int kImportSourceY = 50;
constexpr int kPlaylistPageX = 99;
constexpr int kPageTabY = 61;
constexpr int kGenerateX = 907;
constexpr int kGenerateY = 90;
constexpr int kFirstTemplateX = 48;
constexpr int kFirstTemplateY = 114;

// Block 1 of a new music template imports hourly M3U files; with the template in hours 6 and 7, the
// Mini Scheduler's run for tomorrow stores two playlists holding the files' songs.
TEST_F(DBMusicTemplateFrontEndIntegration, ANewMusicTemplateWithAnImportingBlockIsStoredInTheLibrary) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  const QDate tomorrow = QDate::currentDate().addDays(1);
  for (const char* hour : {"06", "07"})
    WriteTempFile(QStringLiteral("in/%1-%2.m3u").arg(tomorrow.toString(QStringLiteral("yyyy-MM-dd")), hour),
                  QStringLiteral("#EXTM3U\n#EXTINF:200,A - Song %1a\n/music/song-%1a.mp3\n"
                                 "#EXTINF:200,B - Song %1b\n/music/song-%1b.mp3\n")
                      .arg(hour)
                      .toUtf8());
  const QString folder = TempPath("in");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString id = MakeMusicLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=" + file + "\r\n").toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  Picture(window, "0-main");
  Focus(window);
  ClickAt(window, kMenuAdministrationX, 8);
  Press({"Down", "Return"});
  const QString manager = WaitForWindow("^Manage Templates$");
  ASSERT_FALSE(manager.isEmpty());
  ClickAt(manager, kMusicKindTabX, kKindTabY);
  Picture(manager, "1-music-kind");
  ClickAt(manager, kTemplateNewX, kTemplateNewY);
  const QString editor = WaitForWindow("^Edit Music Template$");
  ASSERT_FALSE(editor.isEmpty());
  Picture(editor, "2-general");
  Focus(editor);
  ClickAt(editor, kMusicNameX, kMusicNameY);
  Press({"ctrl+a"});
  Type("Drive Time");
  ClickAt(editor, kBlockDefinitionTabX, kEditorTabY);
  Picture(editor, "3-blocks");
  // Block 1 imports: "External scheduler ...", the second source. The open list holds the pointer
  // until the program closed it: the click on "Configure..." waits for that.
  const QStringList windows = ProgramWindows();
  ClickAt(editor, kSourceX, kSourceY);
  const QString sources = WaitForNewProgramWindow(windows);
  ASSERT_FALSE(sources.isEmpty());
  Press({"Down", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(sources); }));
  Picture(editor, "4-external");
  ClickAt(editor, kConfigureX, kSourceY);
  const QString settings = WaitForWindow("^Configure Playlist Import$");
  ASSERT_FALSE(settings.isEmpty());
  // From the import source: the file format (M3U), the style (one file per hour), two split modes
  // and their parameters, the folder, its browse button and the file name format.
  // The click opens the source list: Escape waits for it, as Escape before it would close the dialog.
  Focus(settings);
  const QStringList withSettings = ProgramWindows();
  ClickAt(settings, kImportSourceX, kImportSourceY);
  const QString importSources = WaitForNewProgramWindow(withSettings);
  ASSERT_FALSE(importSources.isEmpty());
  Press({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(importSources); }));
  Press({"Tab"});
  Type("M3U");
  Press({"Tab", "Down", "Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
  Type(folder);
  Press({"Tab", "Tab", "ctrl+a"});
  Type("%Y-%M-%D-%h.m3u");
  Picture(settings, "5-import-settings");
  Press({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure Playlist Import$").isEmpty(); })) << Seen();
  const QString picture = qEnvironmentVariableIsSet("TREVALON_MUSIC_TEMPLATE_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_MUSIC_TEMPLATE_SCREENSHOT")
                              : TempPath(QStringLiteral("db-music-template.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(editor, picture); })) << Seen();
  ClickAt(editor, kMusicOkX, kMusicOkY);
  ASSERT_TRUE(WaitUntil([&] { return MusicTemplates(file) == QStringList({"Drive Time+External"}); }))
      << MusicTemplates(file).join(", ").toStdString();
  const auto [musicID, stored] = MusicTemplate(file);
  EXPECT_TRUE(stored.contains(QLatin1String("M3U"))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(folder)) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QLatin1String("%Y-%M-%D-%h.m3u"))) << stored.toStdString();

  // Reopened, the template keeps the import settings; OK stores them again as they were.
  fDisplay.XDoTool({"mousemove", "--window", manager, "--sync", QString::number(kFirstTemplateX),
                    QString::number(kFirstTemplateY), "click", "--repeat", "2", "1"});
  const QString reopened = WaitForWindow("^Edit Music Template$");
  ASSERT_FALSE(reopened.isEmpty());
  ClickAt(reopened, kBlockDefinitionTabX, kEditorTabY);
  ClickAt(reopened, kConfigureX, kSourceY);
  const QString again = WaitForWindow("^Configure Playlist Import$");
  ASSERT_FALSE(again.isEmpty());
  Picture(again, "6-import-settings-reopened");
  Focus(again);
  Press({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure Playlist Import$").isEmpty(); }));
  ClickAt(reopened, kMusicOkX, kMusicOkY);
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Edit Music Template$").isEmpty(); }));
  EXPECT_EQ(MusicTemplate(file).second, stored);
  RequestClose(manager);
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Manage Templates$").isEmpty(); }));

  // The template in hours 6 and 7, written into the library beside the program.
  const Ref<TDBConnectionLite> library = Library(file, id);
  ASSERT_EQ(library->GetState(), dsConnected) << library->GetErrorMessage().toStdString();
  AssignHours(fMaker, library, musicID, {6, 7});

  // The Mini Scheduler for tomorrow, all hours: the hours without a template are skipped with a
  // message, the preview shows the two others and "Save" stores them.
  ClickAt(window, kPlaylistPageX, kPageTabY);
  Picture(window, "7-playlist-page");
  ClickAt(window, kGenerateX, kGenerateY);
  const QString scheduler = WaitForWindow("^Mini Scheduler$");
  ASSERT_FALSE(scheduler.isEmpty());
  Picture(scheduler, "8-mini-scheduler");
  Focus(scheduler);
  Press({"Return"});
  // The run's messages come first: the 22 hours without a template.
  const QString skipped = WaitForWindow("^TrevalonDB$");
  ASSERT_FALSE(skipped.isEmpty());
  Picture(skipped, "9-skipped");
  Focus(skipped);
  Press({"Return"});
  const QString preview = WaitForWindow("^Mini Scheduler - Preview$");
  ASSERT_FALSE(preview.isEmpty());
  Picture(preview, "10-preview");
  Focus(preview);
  Press({"Return"});
  const TDateTime slot = QDateTimeToDateTime(QDateTime(tomorrow, QTime(0, 0)));
  for (const QString hour : {"06", "07"})
    EXPECT_TRUE(WaitUntil([&] {
      return StoredFiles(library, slot + hour.toInt() * kOneHour) ==
             QStringList({"/music/song-" + hour + "a.mp3", "/music/song-" + hour + "b.mp3"});
    })) << StoredFiles(library, slot + hour.toInt() * kOneHour).join(", ").toStdString();
  EXPECT_TRUE(StoredFiles(library, slot + 8 * kOneHour).isEmpty());

  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
