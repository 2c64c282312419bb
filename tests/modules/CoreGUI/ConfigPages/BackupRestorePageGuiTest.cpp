/*
 * Packs configuration files into a ZIP archive and unpacks them again through the page, on a
 * temporary root folder. Archives the page has written are read back with libzip, and archives it
 * has to accept or refuse are built with libzip, so the page is not measured by its own code. The
 * fixture fills the folder, starts the instance and counts the page's close requests. A modal
 * dialog holds up the call that opens it, so its answer is queued before that call. The refusal
 * tests compare the files on disk afterwards, to show that a refused archive leaves no partial
 * result.
 */
#include "TConfigPageTest.h"
#include "ModalAnswer.h"

#include "modules/CoreGUI/ConfigPages/ConfigArchive.h"
#include "modules/CoreGUI/ConfigPages/TBackupRestoreConfigPageForm.h"

#include "Classes/Base/EFileError.h"
#include "support/FullDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <zip.h>

#include <functional>
#include <map>

namespace {

// A file that cannot be opened gives a marker text, not an empty array, so a missing file and an
// empty one differ in a comparison and the failure output tells which it was.
QByteArray FileBytes(const QString& iFileName) {
  QFile file(iFileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct TArchiveEntry {
  QByteArray Data;
  // Stays -1 until ReadArchive fills it in, which differs from ZIP_CM_DEFLATE.
  int Method = -1;
};

// What an archive holds, read with the ZIP library itself: entry name, content and compression.
std::map<QString, TArchiveEntry> ReadArchive(const QString& iArchive) {
  std::map<QString, TArchiveEntry> result;
  int error = 0;
  // ZIP_CHECKCONS makes the opening fail when the archive's directory and its entry headers
  // disagree, so a badly built archive is noticed here already.
  zip_t* zip = zip_open(iArchive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    // ADD_FAILURE rather than an ASSERT, which cannot be used in a function that returns a value.
    // The caller goes on with an empty map.
    ADD_FAILURE() << "cannot open " << iArchive.toStdString() << ": error " << error;
    return result;
  }
  for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
    zip_stat_t stat;
    zip_stat_index(zip, zip_uint64_t(index), 0, &stat);
    TArchiveEntry entry;
    entry.Method = stat.comp_method;
    // stat.size is the unpacked size. The buffer must have it before zip_fread writes into it.
    entry.Data.resize(qsizetype(stat.size));
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    // A failed or short read gives another count than the size, so this also covers the unpacking
    // itself.
    EXPECT_EQ(zip_fread(file, entry.Data.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(file);
    // The map is keyed by name: of two entries with the same name the later one would stay.
    result[QString::fromUtf8(stat.name)] = entry;
  }
  zip_close(zip);
  return result;
}

// An archive of the given entries as other tools may write it, names as they stand.
void WriteArchive(const QString& iArchive, const std::vector<std::pair<QByteArray, QByteArray>>& iEntries) {
  int error = 0;
  // ZIP_TRUNCATE drops what an existing file holds, so the loops below can write their archive to
  // the same path in every round.
  zip_t* zip = zip_open(iArchive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr) << error;
  for (const auto& [name, data] : iEntries) {
    // The final 0 tells libzip not to free the buffer. The bytes stay with iEntries and must live
    // until zip_close, which is when they are read.
    zip_source_t* source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
    ASSERT_GE(zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(zip);
  }
  // libzip writes the archive only now, so errors in writing show up here and not when an entry is
  // added.
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// The names come in the sorted order of the map, not in the order of the archive.
QStringList EntryNames(const std::map<QString, TArchiveEntry>& iArchive) {
  QStringList names;
  for (const auto& [name, entry] : iArchive) names.append(name);
  return names;
}

}  // namespace

// The page on a root folder with configuration files, standard desktop and event list files, and
// files in subfolders that a backup leaves out.
class BackupRestorePageGui : public TConfigPageTest {
protected:
  // The files are written before Start(), so the instance starts on a folder that already holds
  // them.
  void SetUp() override {
    TConfigPageTest::SetUp();
    for (const auto& [name, text] : kFiles) WriteTempFile(name, text);
    Start();
  }
  // Puts a counter in the place of the page's close handler, so a test can tell whether the page
  // asked to be closed.
  TBackupRestoreConfigPageForm& Page() {
    auto& page = Open<TBackupRestoreConfigPageForm>();
    page.SetOnCloseConfig([this](void*) { ++fCloseRequests; });
    return page;
  }

  // The first three and the two standard files in the root belong in a backup: a hidden file, one
  // without extension and a capital "Standard" are among them. The others each miss one condition:
  // config/sub/Deep.ini lies too deep, other.trt has another name, and events/standard.tre has the
  // right name in the wrong folder. The tests of blocked entries also use this list as the
  // expected state of the disk.
  const std::vector<std::pair<QString, QByteArray>> kFiles = {
      {"config/GUI.ini", "[Colors]\nBack=#102030\n"},
      {"config/.hidden.ini", "[A]\nB=1\n"},
      {"config/Notes", "no extension"},
      {"config/sub/Deep.ini", "[Deep]\n"},
      {"standard.trt", "<Desktop/>"},
      {"Standard2.tre", "<Events/>"},
      {"other.trt", "<Desktop/>"},
      {"events/standard.tre", "<Events/>"},
  };
  // GoogleTest builds a new fixture object for each test, so the count starts at 0 every time.
  int fCloseRequests = 0;
};

TEST_F(BackupRestorePageGui, ABackupHoldsTheConfigFilesAndTheRootsStandardFilesAsDeflateEntries) {
  auto& page = Page();
  QDir().mkpath(TempPath("out"));
  QString proposed, title;
  // The answer runs inside click() below, so the local strings it captures by reference are still
  // alive.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* chooser = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    proposed = chooser->findChild<QLineEdit*>("fileNameEdit")->text();
    chooser->setDirectory(TempPath("out"));
    // Typed without an extension, while the archive is read from backup.zip below: the ending has
    // to be added on the way.
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText("backup");
    // QFileDialog::accept is protected but QDialog::accept is public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(chooser)->accept();
  });
  page.btnBackup->click();
  EXPECT_EQ(title, "Backup Configuration");
  EXPECT_TRUE(QRegularExpression("^config-\\d{14}\\.zip$").match(proposed).hasMatch()) << proposed.toStdString();
  // The name with the current time can only be matched by pattern, so a fixed time checks the
  // order of the digits: 31 January 2024, 23:59:59 gives 20240131235959.
  EXPECT_EQ(TBackupRestoreConfigPageForm::ProposedArchiveName(QDateTime({2024, 1, 31}, {23, 59, 59})),
            "config-20240131235959.zip");

  const auto archive = ReadArchive(TempPath("out/backup.zip"));
  const QStringList names = EntryNames(archive);
  for (const QString expected : {"config/GUI.ini", "config/.hidden.ini", "config/Notes", "standard.trt", "Standard2.tre"})
    EXPECT_TRUE(names.contains(expected)) << expected.toStdString();
  // The loop above finds missing files, this one finds those too many. One slash is allowed after
  // config, so config/Notes passes while config/sub/Deep.ini, with two, would fail.
  for (const QString& name : names) {
    EXPECT_TRUE(name == "standard.trt" || name == "Standard2.tre" ||
                (name.startsWith("config/") && name.count('/') == 1 && !name.endsWith('/')))
        << name.toStdString();
    EXPECT_EQ(archive.at(name).Method, ZIP_CM_DEFLATE) << name.toStdString();
    EXPECT_EQ(archive.at(name).Data, FileBytes(TempPath(name))) << name.toStdString();
  }
  // Only a restore asks to close the configuration; a backup leaves it open.
  EXPECT_EQ(fCloseRequests, 0);
}

TEST_F(BackupRestorePageGui, ABackupOverAnExistingArchiveReplacesIt) {
  auto& page = Page();
  const QString target = TempPath("config-1.zip");
  page.BackupTo(target);
  ASSERT_TRUE(EntryNames(ReadArchive(target)).contains("config/GUI.ini"));
  // One file goes and one comes between the two backups. Had the second backup merely added to the
  // old archive, GUI.ini would still be in it.
  QFile::remove(TempPath("config/GUI.ini"));
  WriteTempFile("config/Fresh.ini", "[Fresh]\n");
  page.BackupTo(target);
  const QStringList names = EntryNames(ReadArchive(target));
  EXPECT_FALSE(names.contains("config/GUI.ini"));
  EXPECT_TRUE(names.contains("config/Fresh.ini"));
  EXPECT_EQ(names.count("standard.trt"), 1);
}

// Root may write into a read-only folder, so the failing write is that of a full disk.
TEST_F(BackupRestorePageGui, ABackupThatCannotBeWrittenLeavesTheOldArchive) {
  // Random bytes do not shrink, so the archive does not fit into the space left.
  QByteArray noise;
  // The fixed seed gives the same bytes in every run.
  QRandomGenerator random(85);
  // 16384 bytes of noise are four times the 4096 that SaveOnFullDisk is given below.
  for (int i = 0; i < 16384; ++i) noise.append(char(random.bounded(256)));
  WriteTempFile("config/Noise.bin", noise);
  const QByteArray old = "PK old archive";
  auto& page = Page();
  EXPECT_TRUE(KeptOldFileAndRaised(SaveOnFullDisk(old, 4096, [&](const QString& iPath) { page.BackupTo(iPath); }),
                                   old, typeid(EFileError)));
}

TEST_F(BackupRestorePageGui, RestoringOverwritesTheArchivedFilesKeepsTheOthersAndAsksToClose) {
  auto& page = Page();
  const QString archive = TempPath("saved.zip");
  page.BackupTo(archive);
  // The archive holds the first state. Since then two files have changed, one is new and one is
  // gone, so the restore has to overwrite, leave alone and create in a single run.
  WriteTempFile("standard.trt", "<Desktop changed/>");
  WriteTempFile("config/GUI.ini", "[Colors]\nBack=#FFFFFF\n");
  WriteTempFile("config/Added.ini", "[Added]\n");
  QFile::remove(TempPath("Standard2.tre"));

  QString question, message;
  AnswerNextModal([&](QWidget* iDialog) {
    question = DialogText(iDialog);
    // Queued before Yes is clicked, because the success message follows that click within the same
    // RestoreFrom call.
    AnswerNextModal([&](QWidget* iMessage) {
      message = DialogText(iMessage);
      ClickButton(iMessage, "OK");
    });
    ClickButton(iDialog, "Yes");
  });
  page.RestoreFrom(archive);
  EXPECT_TRUE(question.contains("Are you sure that you want to import the configuration from " + archive +
                                "? This will overwrite the current configuration."))
      << question.toStdString();
  EXPECT_TRUE(message.contains("Configuration files have been imported successfully.")) << message.toStdString();
  EXPECT_EQ(FileBytes(TempPath("standard.trt")), "<Desktop/>");
  EXPECT_EQ(FileBytes(TempPath("Standard2.tre")), "<Events/>");
  EXPECT_EQ(FileBytes(TempPath("config/GUI.ini")), "[Colors]\nBack=#102030\n");
  // Added.ini is not in the archive, so a restore that emptied the folder first would lose it.
  EXPECT_EQ(FileBytes(TempPath("config/Added.ini")), "[Added]\n");
  EXPECT_EQ(fCloseRequests, 1);
}

TEST_F(BackupRestorePageGui, RestoringANewFolderCreatesItAndNoKeepsEverything) {
  auto& page = Page();
  const QString archive = TempPath("other.zip");
  // The name ending in a slash is a folder entry. None of these names exists in the fixture's
  // files, so their presence on disk can only come from the restore.
  WriteArchive(archive, {{"config/skins/", ""}, {"config/skins/Dark.ini", "[Skin]\n"}, {"standard.tre", "<New/>"}});
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "No"); });
  page.RestoreFrom(archive);
  EXPECT_FALSE(QFile::exists(TempPath("standard.tre")));
  EXPECT_EQ(fCloseRequests, 0);

  AnswerNextModal([](QWidget* iDialog) {
    AnswerNextModal([](QWidget* iMessage) { ClickButton(iMessage, "OK"); });
    ClickButton(iDialog, "Yes");
  });
  // The same archive again, now confirmed: the earlier No must not have left anything behind that
  // hinders it.
  page.RestoreFrom(archive);
  EXPECT_EQ(FileBytes(TempPath("config/skins/Dark.ini")), "[Skin]\n");
  EXPECT_EQ(FileBytes(TempPath("standard.tre")), "<New/>");
  EXPECT_EQ(fCloseRequests, 1);
}

TEST_F(BackupRestorePageGui, AnArchiveWithEntriesOutsideTheRootFolderWritesNothing) {
  struct TCase {
    QByteArray Name;
    // The name as the error message is expected to show it, with its backslashes and dots
    // unchanged.
    QString Shown;
  };
  // Several ways to leave the root: a step up, a step into config followed by two steps up, a
  // backslash as separator, an absolute path and a drive letter. The backslash and the drive have
  // to be refused on systems too where they are ordinary characters of a name.
  const TCase cases[] = {{"../evil", "../evil"},
                         {"config/../../evil", "config/../../evil"},
                         {"..\\evil", "..\\evil"},
                         {"/tmp/evil", "/tmp/evil"},
                         {"C:/evil", "C:/evil"}};
  auto& page = Page();
  for (const TCase& c : cases) {
    const QString archive = TempPath("evil.zip");
    // The good entries come first: nothing of them may be written either.
    WriteArchive(archive, {{"standard.trt", "<Replaced/>"}, {"config/New.ini", "[New]\n"}, {c.Name, "evil"}});
    // The user's Yes does not help: the refusal comes as an exception out of RestoreFrom, so no
    // second dialog is answered here.
    AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
    try {
      page.RestoreFrom(archive);
      ADD_FAILURE() << "restored " << c.Name.constData();
    } catch (const EFileError& error) {
      EXPECT_EQ(error.Message(), "The archive contains files outside the configuration: " + c.Shown);
    }
    EXPECT_EQ(FileBytes(TempPath("standard.trt")), "<Desktop/>") << c.Name.constData();
    EXPECT_FALSE(QFile::exists(TempPath("config/New.ini"))) << c.Name.constData();
    // Would find an entry written into the root after its leading path had been cut off.
    EXPECT_FALSE(QFile::exists(TempPath("evil"))) << c.Name.constData();
    EXPECT_EQ(fCloseRequests, 0);
  }
}

TEST_F(BackupRestorePageGui, ADamagedArchiveWritesNothing) {
  auto& page = Page();
  const QString archive = TempPath("saved.zip");
  WriteArchive(archive, {{"standard.trt", QByteArray("<Replaced/>").repeated(200)}});
  QByteArray bytes = FileBytes(archive);
  // A byte of the compressed data, so only the entry's checksum finds it.
  bytes[40] = char(bytes[40] ^ 0x55);
  WriteTempFile("saved.zip", bytes);
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  EXPECT_THROW(page.RestoreFrom(archive), EFileError);
  // The archive has an entry for standard.trt, so the old bytes show that the restore did not get
  // as far as replacing it.
  EXPECT_EQ(FileBytes(TempPath("standard.trt")), "<Desktop/>");
  EXPECT_EQ(fCloseRequests, 0);
}

TEST_F(BackupRestorePageGui, AnEntryThatCannotBeWrittenReplacesNothing) {
  struct TCase {
    const char* Why;
    // Puts the obstacle on the disk. It is empty where the fixture's files or the archive itself
    // already form the obstacle.
    std::function<void()> Prepare;
    QByteArray Name;
    QString Error;
  };
  // The last part of the name has 300 + 4 = 304 characters, above the 255 that common file systems
  // allow.
  const QByteArray longName = "config/" + QByteArray(300, 'n') + ".ini";
  // The second case needs no preparation because the fixture has config/Notes as a file. In the
  // last one the conflict lies within the archive: it holds standard.trt as a file and also an
  // entry that needs a folder of that name.
  const TCase cases[] = {
      {"a folder where a file goes", [this] { QDir().mkpath(TempPath("config/Blocked.ini")); }, "config/Blocked.ini",
       "Cannot restore \"config/Blocked.ini\": a folder stands in its place"},
      {"a file where a folder goes", [] {}, "config/Notes/Inner.ini",
       "Cannot restore \"config/Notes/Inner.ini\": a file stands in the place of the folder \""},
      {"a name the file system refuses", [] {}, longName,
       "Cannot restore \"" + QString::fromLatin1(longName) + "\": the name is too long"},
      {"a file of the archive where a folder goes", [] {}, "standard.trt/Inner.ini",
       "Cannot restore \"standard.trt/Inner.ini\": the archive holds a file in the place of its folder"},
  };
  auto& page = Page();
  for (const TCase& c : cases) {
    c.Prepare();
    const QString archive = TempPath("blocked.zip");
    // The good entries come first: nothing of them may be written either.
    WriteArchive(archive, {{"config/GUI.ini", "[Replaced]\n"}, {"standard.trt", "<Replaced/>"}, {c.Name, "x"}});
    AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
    try {
      page.RestoreFrom(archive);
      ADD_FAILURE() << "restored " << c.Why;
    } catch (const EFileError& error) {
      // The start: a folder is named as the system gives it.
      EXPECT_TRUE(error.Message().startsWith(c.Error)) << c.Why << ": " << error.Message().toStdString();
    }
    // Every file that was there keeps its bytes, those the archive names first as well.
    for (const auto& [name, text] : kFiles)
      EXPECT_EQ(FileBytes(TempPath(name)), text) << c.Why << ": " << qPrintable(name);
    // The exact list also rules out temporary files left behind. The folder Blocked.ini of the
    // first case stays for the later rounds but does not appear, as only files are listed.
    EXPECT_EQ(QDir(TempPath("config")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".hidden.ini", "GUI.ini", "Notes"}))
        << c.Why;
    EXPECT_EQ(fCloseRequests, 0);
  }

  // Too little room for the new files: checked before the first one is written.
  const QString archive = TempPath("large.zip");
  // The entry of one byte comes first and would fit, the 32768 bytes after it would not fit into
  // 8192. The repeated letter packs well, so the archive is small and only the unpacked size can
  // tell that the room is too little.
  WriteArchive(archive, {{"small", "s"}, {"file", QByteArray(32 * 1024, 'x')}});
  const QByteArray old = "old";
  EXPECT_TRUE(KeptOldFileAndRaised(SaveOnFullDisk(old, 8192,
                                                  [&](const QString& iPath) {
                                                    // Calls the extraction directly, without the page
                                                    // and its question, and takes the folder of the
                                                    // given path as the root.
                                                    ExtractConfigArchive(archive, QFileInfo(iPath).path());
                                                  }),
                                   old, typeid(EFileError)));
}
