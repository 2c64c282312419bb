/*
 * Builds the surroundings of the importer window tests: an instance with its modules, a library
 * file, an open connection to it and an empty directory to watch. A test first stores its folder
 * with WatchFolder, then opens the window, and then either advances the clock with Pass or lets
 * the monitor thread run. Results are read from the status model, the memo or the library file,
 * with WaitFor serving the event loop until they have arrived.
 */
#include "DBImporterTestWindow.h"

#include "DBServerTestLibrary.h"
#include "support/AudioFixtures.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBImporter/DBImporterSettings.h"
#include "modules/DBImporter/GUI/TDBImporterModule.h"
#include "modules/DBImporter/GUI/TDBImporterStatusModel.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/TDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterFolderList.h"

#include "DB/IDBImportSettings.h"
#include "GUI/TGuiMainThreadPump.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

void DBImporterTestWindow::SetUp() {
  // The monitor thread's lines reach the window in the event loop, as in the program.
  SetMainThreadPump(MakeRef<TGuiMainThreadPump>());
  TInstanceTest::SetUp();
  // Written before the instance is initialized, so that the audio module finds NOAUDIO as its
  // default device and needs no sound hardware.
  WriteTempFile("config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TDBImporterModule::ClassInfo()})
      ->Initialize();
  const QString id = CreateServedLibrary(TempPath("library.trdb"), TempPath("library/music"));
  fDatabase = MakeRef<TDBConnectionLite>(fInstance);
  fDatabase->SetFilename(TempPath("library.trdb"));
  fDatabase->SetDatabaseID(id);
  fDatabase->SetActiveSync();
  fWatched = TempPath("incoming");
  QDir().mkpath(fWatched);
}

// Takes things down in reverse order: the window uses the connection and the instance, so it goes
// first, and the pump is removed last because SetUp installed it first.
void DBImporterTestWindow::TearDown() {
  fForm.reset();
  fDatabase->SetActive(false);
  fDatabase = {};
  TInstanceTest::TearDown();
  SetMainThreadPump(nullptr);
}

Ref<IDBImporterFolder> DBImporterTestWindow::WatchFolder(const std::function<void(IDBImporterFolder&)>& iConfigure) {
  const Ref<TDBImporterFolder> folder = MakeRef<TDBImporterFolder>(fInstance);
  folder->SetFolder(fWatched);
  folder->SetDBFolder("unsorted");
  folder->SetImportTasks({fitDuration});
  // The storage and transcoding set below are the folder's own settings, which count only with the
  // override on.
  folder->SetImportSettingsOverride(true);
  folder->GetImportSettings()->SetStorage("1");
  folder->GetImportSettings()->SetTranscodeCondition(tcNever);
  // Runs after the defaults, so a test can replace each of them, as with a storage of "9".
  if (iConfigure) iConfigure(*folder);
  const Ref<TDBImporterFolderList> list = MakeRef<TDBImporterFolderList>(fInstance);
  list->Add(Ref<IInterface>(folder));
  SaveDBImporterFolders(fInstance, fDatabase, *list);
  return folder;
}

// A window still held in fForm would live until the new one is built, so a test that opens several
// resets fForm in between.
TDBImporterMainForm& DBImporterTestWindow::OpenForm(bool iMonitor) {
  fForm = std::make_unique<TDBImporterMainForm>(nullptr, fInstance, fDatabase);
  if (!iMonitor) fForm->Importer().Stop();
  fForm->show();
  return *fForm;
}

// Needs an open window. The clock moves before the pass, so the pass already sees the new time:
// kReadyAfterMSecs + 1 lands one millisecond beyond the waiting time.
void DBImporterTestWindow::Pass(std::int64_t iMSecs) {
  fClock.Advance(iMSecs);
  fForm->Importer().RunPass();
}

bool DBImporterTestWindow::WaitFor(const std::function<bool()>& iDone) {
  // Measures real time, independent of the test clock, which stands still unless a test advances
  // it.
  QElapsedTimer timer;
  timer.start();
  while (!iDone() && timer.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asks once more after the loop, so iDone must tolerate being called again after it has held.
  return iDone();
}

QString DBImporterTestWindow::Cell(int iRow, int iColumn) const {
  const TDBImporterStatusModel& model = fForm->StatusModel();
  return model.data(model.index(iRow, iColumn)).toString();
}

QStringList DBImporterTestWindow::MemoLines() const {
  // An empty text document still has one empty block; skipping blank blocks makes an empty memo
  // give an empty list.
  QStringList lines;
  for (QTextBlock block = fForm->mmLog->document()->begin(); block.isValid(); block = block.next())
    if (!block.text().isEmpty()) lines.append(block.text());
  return lines;
}

QByteArray DBImporterTestWindow::Tone() {
  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  QFile file(AudioFixturePath(fixture));
  // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// Counts over a connection of its own, so it sees what has reached the file. The library starts
// with one item, so one import gives 2; -1 means the query gave no row.
int DBImporterTestWindow::StoredItems() {
  const Ref<ISQLResultSet> rows = TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {})
                                      ->PrepareStatement("SELECT COUNT(*) FROM items")
                                      ->ExecuteQueryPrepared();
  return rows->Next() ? rows->GetInt(1) : -1;
}
