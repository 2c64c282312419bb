#include "support/TProgramWindowTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <gtest/gtest.h>

#include <memory>

// A music template made in the "db" front end as a user makes one: the real program under a
// virtual X server on a library in SQLite.
class DBMusicTemplateFrontEndIntegration : public TProgramWindowTest {
protected:
  QString MakeMusicLibrary(const QString& iFile) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
    instance->Initialize();
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
    instance->Finalize();
    return id;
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

TEST_F(DBMusicTemplateFrontEndIntegration, ANewMusicTemplateWithAnImportingBlockIsStoredInTheLibrary) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString id = MakeMusicLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=" + file + "\r\n").toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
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
  ClickAt(editor, kMusicNameX, kMusicNameY);
  Press({"ctrl+a"});
  fDisplay.XDoTool({"type", "--delay", "40", "Drive Time"});
  ClickAt(editor, kBlockDefinitionTabX, kEditorTabY);
  Picture(editor, "3-blocks");
  // Block 1 imports: "External scheduler ...", the second source.
  ClickAt(editor, kSourceX, kSourceY);
  Press({"Down", "Return"});
  Picture(editor, "4-external");
  ClickAt(editor, kConfigureX, kSourceY);
  const QString settings = WaitForWindow("^Configure Playlist Import$");
  ASSERT_FALSE(settings.isEmpty());
  Picture(settings, "5-import-settings");
  Press({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Configure Playlist Import$").isEmpty(); }));
  const QString picture = qEnvironmentVariableIsSet("TREVALON_MUSIC_TEMPLATE_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_MUSIC_TEMPLATE_SCREENSHOT")
                              : TempPath(QStringLiteral("db-music-template.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(editor, picture); }));
  ClickAt(editor, kMusicOkX, kMusicOkY);
  ASSERT_TRUE(WaitUntil([&] { return MusicTemplates(file) == QStringList({"Drive Time+External"}); }))
      << MusicTemplates(file).join(", ").toStdString();
  RequestClose(manager);
  RequestClose(window);
  ASSERT_TRUE(program->waitForFinished(kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
