#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/LocalDBConnectionStrings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <memory>

// Audio files into the library of the "db" front end as a user takes them: the real program under a
// virtual X server, a library in SQLite whose storage "Main" is a folder of the station.
class DBFilesFrontEndIntegration : public TProgramWindowTest {
protected:
  // The library with the folder Music and the storage Main, which the import settings name.
  void MakeLibrary(const QString& iFile, const QString& iStorageFolder) {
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
      library->CreateFolder("Music", "root");
      const Ref<IPersistentObject> storage = CreatePersistentObject();
      storage->SetString("Name", "Main");
      storage->SetString("Description", {});
      storage->SetString("DefaultLocation", iStorageFolder);
      const QString id =
          library->ProcessRequest("POST", "/storages", {}, storage, {})->AsObject()->FindString("ID", {});
      library->SetConfigValue("ImportStorage", id);
      library->SetActive(false);
    }
    instance->Finalize();
  }
  // One second of silence as a 16-bit mono WAV.
  void WriteWav(const QString& iPath) const {
    QFile file(iPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 rate = 8000;
    const quint32 bytes = rate * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (quint32 i = 0; i < rate; ++i) out << qint16(0);
  }
  // Title and folder name of every item filed in a folder, as "title in folder".
  static QStringList FiledItems(const QString& iFile) {
    const Ref<ISQLResultSet> rows =
        CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
            ->PrepareStatement("SELECT items.title, folders.name FROM items JOIN item_folders ON "
                               "item_folders.item = items.idx JOIN folders ON folders.idx = item_folders.folder "
                               "ORDER BY items.title")
            ->ExecuteQueryPrepared();
    QStringList items;
    for (bool row = rows->First(); row; row = rows->Next()) items.append(rows->GetString(1) + " in " + rows->GetString(2));
    return items;
  }
  // The item titles of the library.
  static QStringList Titles(const QString& iFile) {
    const Ref<ISQLResultSet> rows = CreateSQLConnection(SQLiteConnectionString(iFile, {}, {}))
                                        ->PrepareStatement("SELECT title FROM items ORDER BY title")
                                        ->ExecuteQueryPrepared();
    QStringList titles;
    for (bool row = rows->First(); row; row = rows->Next()) titles.append(rows->GetString(1));
    return titles;
  }
  // Whether the window shows dark text at that point's row of the tool bar (an enabled button).
  bool DarkTextAt(const QString& iWindow, QPoint iAt) const {
    const QString picture = TempPath("state.png");
    if (!Grab(iWindow, picture)) return false;
    const QImage shown(picture);
    for (int y = iAt.y() - 6; y <= iAt.y() + 6; ++y)
      for (int x = iAt.x() - 25; x <= iAt.x() + 25; ++x)
        if (shown.valid(x, y) && qGray(shown.pixel(x, y)) < 60) return true;
    return false;
  }
  void Keys(std::initializer_list<QString> iKeys) const {
    for (const QString& key : iKeys) fDisplay.XDoTool({"key", "--delay", "60", key});
  }
  void Click(const QString& iWindow, QPoint iAt) const {
    fDisplay.XDoTool(
        {"mousemove", "--window", iWindow, "--sync", QString::number(iAt.x()), QString::number(iAt.y()), "click", "1"});
  }

  QString fLibraryID;
};

// The tool bar's drop-down buttons "New Item" and "Synchronize" in the window at its first size.
const QPoint kNewItemButton(222, 33);
const QPoint kSynchronizeButton(395, 33);

TEST_F(DBFilesFrontEndIntegration, ImportAFileAndSynchronizeTheStorage) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString file = root + "/lib.trdb";
  const QString storage = root + "/Main";
  ASSERT_TRUE(QDir().mkpath(storage));
  ASSERT_TRUE(QDir().mkpath(TempPath("in")));
  WriteWav(TempPath("in/Song.wav"));
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  MakeLibrary(file, storage);
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + fLibraryID + "\r\nFilename=" + file + "\r\n")
                    .toUtf8());
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "db"});
  const QString window = WaitForWindow("^TrevalonDB - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The folder Music focused: "New Item" offers "Import Files...", which takes a typed file name.
  Keys({"Home", "Down", "Right"});
  Keys({"Down"});
  ASSERT_TRUE(WaitUntil([&] { return DarkTextAt(window, kNewItemButton); }));
  Click(window, kNewItemButton);
  // The menu's first entry, just below the button.
  Click(window, kNewItemButton + QPoint(20, 22));
  const QString fileDialog = WaitForWindow("^Insert Files");
  ASSERT_FALSE(fileDialog.isEmpty());
  TypeInto(fileDialog, TempPath("in/Song.wav"));
  Keys({"Return"});
  const QString importDialog = WaitForWindow("^Import Files");
  ASSERT_FALSE(importDialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", importDialog});
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return FiledItems(file).contains("Song in Music"); }))
      << FiledItems(file).join(", ").toStdString();
  EXPECT_TRUE(QFile::exists(storage + "/Song.wav"));
  Keys({"Escape"});

  // A file copied into the storage folder is new to "Synchronize" and imported from there.
  WriteWav(storage + "/Copied.wav");
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  Click(window, kSynchronizeButton);
  // The storage's entry, the menu's first (its leading separator is not shown).
  Click(window, kSynchronizeButton + QPoint(20, 21));
  const QString sync = WaitForWindow("^Synchronize Storage - Main");
  ASSERT_FALSE(sync.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", sync});
  // Return imports the selected new files once the scan has listed them.
  ASSERT_TRUE(WaitUntil([&] {
    Keys({"Return"});
    return Titles(file).contains("Copied");
  })) << Titles(file).join(", ").toStdString();
  const QString picture = qEnvironmentVariableIsSet("TREVALON_SCREENSHOT")
                              ? qEnvironmentVariable("TREVALON_SCREENSHOT")
                              : TempPath(QStringLiteral("db-storage-sync.png"));
  ASSERT_TRUE(WaitUntil([&] { return Grab(sync, picture); }));
  Keys({"Escape"});
  RequestClose(window);
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
}
