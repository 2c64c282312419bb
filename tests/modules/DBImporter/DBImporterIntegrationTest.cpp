#include "DBServerTestLibrary.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/AudioFixtures.h"

#include "DB/IDBImportSettings.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Playlist/IFileEncoder.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/TDBImporterFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace {

// An importer on a library file watching one folder whose own settings store into storage 1 and
// transcode every other format to MP3; the test moves the clock between passes.
class DBImporterIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    WriteTempFile("config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()})->Initialize();
    fStorage = TempPath("library/music");
    const QString id = CreateServedLibrary(TempPath("library.trdb"), fStorage);
    fDatabase = MakeRef<TDBConnectionLite>(fInstance);
    fDatabase->SetFilename(TempPath("library.trdb"));
    fDatabase->SetDatabaseID(id);
    fDatabase->SetActiveSync();

    fWatched = TempPath("incoming");
    QDir().mkpath(fWatched);
    const Ref<TDBImporterFolder> folder = MakeRef<TDBImporterFolder>(fInstance);
    fFolder = folder;
    folder->SetFolder(fWatched);
    folder->SetDBFolder("unsorted");
    folder->SetImportTasks({fitDuration});
    folder->SetImportSettingsOverride(true);
    const Ref<IDBImportSettings> settings = folder->GetImportSettings();
    settings->SetStorage("1");
    settings->SetTranscodeCondition(tcOtherFormat);
    settings->GetTranscodeSettings()->SetAudioFormat(effMP3);
    fImporter = std::make_unique<TDBImporter>(fInstance, fDatabase, [this](const QString& iText) {
      std::lock_guard lock(fLogMutex);
      fLog.append(iText);
    });
    fImporter->SetFolders({folder});
  }
  void TearDown() override {
    fImporter.reset();
    fFolder = {};
    fDatabase->SetActive(false);
    fDatabase = {};
    TInstanceTest::TearDown();
  }

  QStringList Log() {
    std::lock_guard lock(fLogMutex);
    return fLog;
  }
  int LogCount(const QString& iPart) { return static_cast<int>(Log().filter(iPart).size()); }
  TImportState StateOf(const QString& iFilename) {
    for (const TImportInfo& entry : fImporter->Entries())
      if (entry.Filename == iFilename) return entry.State;
    return isWaiting;
  }
  static QByteArray Tone() {
    TAudioFixture fixture;
    fixture.Seconds = 0.3;
    QFile file(AudioFixturePath(fixture));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  void Append(const QString& iFilename, const QByteArray& iBytes) {
    QFile file(iFilename);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(iBytes), iBytes.size());
  }
  int StoredItems() {
    const Ref<ISQLResultSet> rows = TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {})
                                        ->PrepareStatement("SELECT COUNT(*) FROM items")
                                        ->ExecuteQueryPrepared();
    return rows->Next() ? rows->GetInt(1) : -1;
  }

  // Discovers the file, then imports it once its size has rested.
  void ImportWhenReady() {
    fImporter->RunPass();
    fClock.Advance(TDBImporter::kReadyAfterMSecs + 1);
    fImporter->RunPass();
  }
  QString Lines() { return Log().join('\n'); }

  QString fStorage;
  QString fWatched;
  Ref<TDBImporterFolder> fFolder;
  Ref<TDBConnectionLite> fDatabase;
  std::unique_ptr<TDBImporter> fImporter;
  std::mutex fLogMutex;
  QStringList fLog;
};

// A WAV copied in two pieces waits until its size has rested ten seconds, then is imported once as
// MP3; the source and its side file are gone.
TEST_F(DBImporterIntegration, ImportsAFileOnceItsSizeHasRested) {
  const QByteArray wav = Tone();
  const QString source = fWatched + "/Song.wav";
  WriteTempFile("incoming/Song.wav.tmd", "<TMD/>");
  WriteTempFile("incoming/notes.txt", "not audio");
  Append(source, wav.left(wav.size() / 2));
  fImporter->RunPass();
  EXPECT_EQ(LogCount(": discovered, "), 1);
  fClock.Advance(6000);
  Append(source, wav.mid(wav.size() / 2));
  fImporter->RunPass();
  EXPECT_EQ(LogCount("Song.wav: changed, " + QString::number(wav.size()) + " bytes"), 1);
  fClock.Advance(TDBImporter::kReadyAfterMSecs);
  fImporter->RunPass();
  EXPECT_EQ(StateOf(source), isWaiting) << Log().join('\n').toStdString();
  fClock.Advance(1);
  fImporter->RunPass();
  EXPECT_EQ(StateOf(source), isDone) << Log().join('\n').toStdString();

  EXPECT_EQ(LogCount("Song.wav: converting"), 1);
  EXPECT_EQ(LogCount("Song.wav: uploading: storage 1, filename Song.mp3, folder unsorted, policy Rename"), 1)
      << Log().join('\n').toStdString();
  EXPECT_EQ(LogCount("Song.wav: done, ID: 2"), 1) << Log().join('\n').toStdString();
  EXPECT_TRUE(QFile::exists(fStorage + "/Song.mp3"));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_FALSE(QFile::exists(source + ".tmd"));
  EXPECT_TRUE(QFile::exists(fWatched + "/notes.txt"));
  EXPECT_EQ(LogCount("notes.txt"), 0);
  EXPECT_EQ(StoredItems(), 2);
}

// A source that cannot be deleted after its upload is done with a warning and never stored again.
TEST_F(DBImporterIntegration, AnUndeletableSourceIsStoredOnce) {
  fImporter->SetRemoveFile([](const QString&) { return EACCES; });
  const QString source = fWatched + "/Kept.wav";
  Append(source, Tone());
  fImporter->RunPass();
  fClock.Advance(TDBImporter::kReadyAfterMSecs + 1);
  fImporter->RunPass();
  ASSERT_EQ(StateOf(source), isDone) << Log().join('\n').toStdString();
  EXPECT_EQ(LogCount(QString("Kept.wav: warning: Unable to delete file, error %1").arg(EACCES)), 1);
  for (int pass = 0; pass < 3; ++pass) {
    fClock.Advance(TDBImporter::kRetryAfterMSecs);
    fImporter->RunPass();
  }
  EXPECT_EQ(LogCount("Kept.wav: uploading"), 1) << Log().join('\n').toStdString();
  EXPECT_EQ(StoredItems(), 2);
  EXPECT_EQ(StateOf(source), isDone);
}

// An upload that fails leaves the source, removes its converted copy, and is tried again once a
// minute has passed on the clock, not before.
TEST_F(DBImporterIntegration, AFailedUploadCleansUpAndIsRetriedAfterAMinute) {
  // Made before the temporary folder moves: the fixtures' cache lives there too.
  const QByteArray tone = Tone();
  const QString temp = TempPath("tmp");
  QDir().mkpath(temp);
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp));
  const auto restore = qScopeGuard([&] { oldTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemp); });
  fFolder->GetImportSettings()->SetStorage("9");
  const QString source = fWatched + "/Lost.wav";
  Append(source, tone);
  ImportWhenReady();
  ASSERT_EQ(StateOf(source), isError) << Lines().toStdString();
  EXPECT_EQ(LogCount("Lost.wav: converting"), 1);
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' '), "");
  EXPECT_TRUE(QFile::exists(source));

  fClock.Advance(TDBImporter::kRetryAfterMSecs - 1);
  fImporter->RunPass();
  EXPECT_EQ(StateOf(source), isError);
  fClock.Advance(1);
  ImportWhenReady();
  EXPECT_EQ(LogCount("Lost.wav: uploading"), 2) << Lines().toStdString();
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' '), "");
}

// Under the skip policy a file whose name the library holds is skipped, and it stays skipped
// (however long it waits) until it changes.
TEST_F(DBImporterIntegration, ASkippedFileWaitsForAChange) {
  fFolder->GetImportSettings()->SetTranscodeCondition(tcNever);
  fFolder->GetImportSettings()->SetOverwritePolicy(opSkip);
  const QString source = fWatched + "/Same.wav";
  Append(source, Tone());
  ImportWhenReady();
  ASSERT_EQ(StateOf(source), isDone) << Lines().toStdString();
  Append(source, Tone());
  ImportWhenReady();
  ASSERT_EQ(StateOf(source), isSkipped) << Lines().toStdString();
  for (int pass = 0; pass < 2; ++pass) {
    fClock.Advance(TDBImporter::kRetryAfterMSecs);
    fImporter->RunPass();
  }
  EXPECT_EQ(LogCount("Same.wav: uploading"), 2);
  EXPECT_EQ(StoredItems(), 2);
  Append(source, QByteArray(4, '\0'));
  fImporter->RunPass();
  EXPECT_EQ(StateOf(source), isWaiting);
}

// A fault that is not one of ours (here the source's removal) fails only its file: the pass goes on
// with the next one, and the monitor goes on.
TEST_F(DBImporterIntegration, AForeignFaultFailsOnlyItsFile) {
  fFolder->GetImportSettings()->SetTranscodeCondition(tcNever);
  const TDBImporter::TRemoveFile remove = TDBImporter::DefaultRemoveFile();
  fImporter->SetRemoveFile([remove](const QString& iFilename) -> int {
    if (iFilename.endsWith("Odd.wav")) throw std::runtime_error("removal crashed");
    return remove(iFilename);
  });
  Append(fWatched + "/Odd.wav", Tone());
  Append(fWatched + "/Even.wav", Tone());
  ImportWhenReady();
  EXPECT_EQ(StateOf(fWatched + "/Odd.wav"), isError) << Lines().toStdString();
  EXPECT_EQ(LogCount("Odd.wav: error: removal crashed"), 1);
  EXPECT_EQ(StateOf(fWatched + "/Even.wav"), isDone) << Lines().toStdString();
}

// A folder with the override takes its own settings; without it those of its database folder (here
// the library's configuration: storage 1, no transcoding), whatever its own say.
TEST_F(DBImporterIntegration, TheOverrideChoosesBetweenTheFoldersAndTheLibrarysSettings) {
  TDBConnectionLite::CreateConnection(TempPath("library.trdb"), {}, {})
      ->PrepareStatement("INSERT INTO config (name, value) VALUES ('ImportStorage', '1')")
      ->ExecuteUpdatePrepared();
  struct TCase {
    bool Override;
    const char* Uploaded;
  };
  const TCase cases[] = {
      {true, "Song0.wav: uploading: storage 1, filename Song0.mp3"},
      {false, "Song1.wav: uploading: storage 1, filename Song1.wav"},
  };
  int index = 0;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Override);
    fFolder->SetImportSettingsOverride(test.Override);
    if (!test.Override) fFolder->GetImportSettings()->SetStorage("9");
    const QString source = fWatched + QString("/Song%1.wav").arg(index++);
    Append(source, Tone());
    ImportWhenReady();
    EXPECT_EQ(StateOf(source), isDone) << Lines().toStdString();
    EXPECT_EQ(LogCount(test.Uploaded), 1) << Lines().toStdString();
  }
}

// However many files wait, none is dropped from the list, so each is discovered once and imported;
// only finished files are dropped (the oldest first) beyond kMaxEntries.
TEST_F(DBImporterIntegration, WaitingFilesAreNeverDroppedAndFinishedOnesBeyondTwoHundredAre) {
  fFolder->GetImportSettings()->SetTranscodeCondition(tcNever);
  const int files = 450;
  const QByteArray tone = Tone();
  for (int i = 0; i < files; ++i) Append(fWatched + QString("/Take%1.wav").arg(i, 3, 10, QChar('0')), tone);
  fImporter->RunPass();
  EXPECT_EQ(fImporter->Entries().size(), std::size_t(files));
  fClock.Advance(TDBImporter::kReadyAfterMSecs + 1);
  fImporter->RunPass();
  EXPECT_EQ(LogCount(": done, ID: "), files);
  EXPECT_EQ(StoredItems(), files + 1);
  fClock.Advance(TDBImporter::kPassIntervalMSecs);
  fImporter->RunPass();
  const std::vector<TImportInfo> entries = fImporter->Entries();
  ASSERT_EQ(entries.size(), TDBImporter::kMaxEntries);
  EXPECT_EQ(entries.front().Filename, fWatched + QString("/Take%1.wav").arg(files - 1));
  EXPECT_EQ(entries.back().State, isDone);
  EXPECT_EQ(LogCount(": discovered, "), files);
  EXPECT_TRUE(QDir(fWatched).entryList(QDir::Files).isEmpty());
}

}  // namespace
