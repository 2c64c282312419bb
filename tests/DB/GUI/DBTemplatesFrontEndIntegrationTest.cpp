#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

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

// Hour templates made in the "db" front end as a user makes them: the real program under a virtual
// X server on a library in SQLite.
class DBTemplatesFrontEndIntegration : public TProgramWindowTest {
protected:
  QString MakeLibrary(const QString& iFile) {
    TInstanceArguments arguments;
    arguments.RootFolder = TempPath("maker");
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()};
    const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
    instance->Initialize();
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(iFile, {}, {}), QStringLiteral("sqlite"));
    instance->Finalize();
    return id;
  }
  // The stored hour templates: name and the class IDs of their positions as the XML names them.
  static QStringList HourTemplates(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT name, xmldata FROM templates ORDER BY name")
                                        ->ExecuteQueryPrepared();
    QStringList result;
    for (bool row = rows->First(); row; row = rows->Next()) {
      const QString xml = rows->GetString(2);
      result.append(rows->GetString(1) + (xml.contains(QLatin1String("MusicBlock")) ? "+MusicBlock" : ""));
    }
    return result;
  }
  void Click(const QString& iWindow, int iX, int iY) const {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  }
  void Keys(std::initializer_list<QString> iKeys) const {
    for (const QString& key : iKeys) fDisplay.XDoTool({"key", "--delay", "60", key});
  }
  void Shot(const QString& iWindow, const QString& iName) const {
    const QString folder = qEnvironmentVariable("TREVALON_SHOTS");
    if (!folder.isEmpty()) Grab(iWindow, folder + u'/' + iName + ".png");
  }
};

// Where the controls are at the windows' designed sizes.
constexpr int kAdministrationX = 168;
constexpr int kNewX = 40;
constexpr int kNewY = 80;
constexpr int kNameX = 300;
constexpr int kNameY = 85;
constexpr int kItemsTabX = 90;
constexpr int kItemsTabY = 20;
constexpr int kMusicBlockX = 80;
constexpr int kMusicBlockY = 235;
constexpr int kDropX = 500;
constexpr int kDropY = 120;
constexpr int kOkX = 762;
constexpr int kOkY = 626;

TEST_F(DBTemplatesFrontEndIntegration, ANewHourTemplateWithAMusicBlockIsStoredInTheLibrary) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  const QString id = MakeLibrary(file);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=" + file + "\r\n").toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  Shot(window, "1-main");
  // "Administration", "Manage Templates...".
  Focus(window);
  Click(window, kAdministrationX, 8);
  Keys({"Down", "Return"});
  const QString manager = WaitForWindow("^Manage Templates$");
  ASSERT_FALSE(manager.isEmpty());
  Shot(manager, "2-manager");
  // "New" opens the editor on "General" with the name selected for typing.
  Click(manager, kNewX, kNewY);
  const QString editor = WaitForWindow("^Edit Hour Template");
  ASSERT_FALSE(editor.isEmpty());
  Shot(editor, "3-editor");
  // Keys typed before the editor has the keyboard would leave the name empty, which OK refuses.
  Focus(editor);
  Click(editor, kNameX, kNameY);
  Keys({"ctrl+a"});
  fDisplay.XDoTool({"type", "--delay", "40", "Morning Show"});
  // "Items": the "Music block" button dragged onto the list.
  Click(editor, kItemsTabX, kItemsTabY);
  Shot(editor, "4-items");
  // While the drag lasts, its picture is a window of the program and the program holds the pointer:
  // a click sent before the drop ended it would go to the drag and be lost.
  const QStringList beforeDrag = ProgramWindows();
  fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", QString::number(kMusicBlockX), QString::number(kMusicBlockY),
                    "mousedown", "1"});
  for (int step = 1; step <= 10; ++step)
    fDisplay.XDoTool({"mousemove", "--window", editor, "--sync", QString::number(kMusicBlockX + step * (kDropX - kMusicBlockX) / 10),
                      QString::number(kMusicBlockY + step * (kDropY - kMusicBlockY) / 10)});
  const QString drag = WaitForNewProgramWindow(beforeDrag);
  ASSERT_FALSE(drag.isEmpty());
  fDisplay.XDoTool({"mouseup", "1"});
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(drag); }));
  Shot(editor, "5-dropped");
  Click(editor, kOkX, kOkY);
  ASSERT_TRUE(WaitUntil([&] { return HourTemplates(file) == QStringList({"Morning Show+MusicBlock"}); }))
      << HourTemplates(file).join(", ").toStdString() << "\n"
      << Seen();
  // Weekday mornings get the new template: cells selected, the template chosen from their menu.
  fDisplay.XDoTool({"mousemove", "--window", manager, "--sync", "400", "227", "mousedown", "1"});
  fDisplay.XDoTool({"mousemove", "--window", manager, "--sync", "686", "317"});
  fDisplay.XDoTool({"mouseup", "1"});
  const QStringList beforeMenu = ProgramWindows();
  fDisplay.XDoTool({"click", "3"});
  const QString menu = WaitForNewProgramWindow(beforeMenu);
  ASSERT_FALSE(menu.isEmpty());
  Keys({"Up", "Return"});
  // The names show in their colour once the cells are no longer selected (and the menu let go of the
  // pointer).
  ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(menu); }));
  Click(manager, 757, 437);
  const QString picture = qEnvironmentVariableIsSet("TREVALON_TEMPLATES_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_TEMPLATES_SCREENSHOT")
                              : TempPath(QStringLiteral("db-templates.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(manager, picture); }));
  RequestClose(manager);
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
