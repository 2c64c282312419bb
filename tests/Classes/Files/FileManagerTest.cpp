/*
 * Checks how a file manager turns names into file data, using real files of known content in a
 * temporary directory. Creation goes through one table shared by the managers, which keeps one
 * entry per resolved name and drops it when the last reference goes. An entry wraps a child that
 * reads the source in place or copies it into RAM or a temporary file, as options and limit
 * decide. Tests release their references before they count entries or look for left-over files.
 */
#include "TFilesTest.h"

#include "Classes/Files/TCachedFileData.h"
#include "Classes/Files/TFileDataTable.h"
#include "Classes/Files/TFileManagerFileData.h"
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Config/TIniFileConfiguration.h"

#include <QDir>
#include <QFile>

#include <future>
#include <random>
#include <thread>

#include <sys/stat.h>

namespace {

// Looks behind the shared wrapper at the child that does the caching; null when the data is no
// such wrapper.
Ref<TCachedFileData> CachedChild(const Ref<IFileData>& iData) {
  auto* shared = dynamic_cast<TFileManagerFileData*>(iData.Get());
  return shared ? Supports<TCachedFileData>(shared->Child()) : nullptr;
}

}  // namespace

class FileManagerTest : public TFilesTest {};

TEST_F(FileManagerTest, SharesOneObjectPerNameWhileItIsHeld) {
  const QString path = WriteSizedFile(QStringLiteral("a.mp3"), 100);
  const auto manager = NewFileManager();
  Ref<IFileData> first = manager->CreateFileDataForFile(path);
  Ref<IFileData> second = manager->CreateFileDataForFile(path);
  EXPECT_TRUE(first == second);
  // Both references have to go before the entry does; a count of 0 then shows that the table
  // itself keeps nothing alive.
  first.Reset();
  second.Reset();
  EXPECT_EQ(0, FileDataTable::Count());
  Ref<IFileData> third = manager->CreateFileDataForFile(path);
  EXPECT_EQ(1, FileDataTable::Count());
  EXPECT_TRUE(GetFileManagerCacheReport().startsWith(
      QStringLiteral("File Manager Cache: \r\n\r\nFileManagerFileData created ")));
  EXPECT_TRUE(GetFileManagerCacheReport().endsWith(QStringLiteral("Source: %1, target: none\r\n").arg(path)));
}

TEST_F(FileManagerTest, NamesThatDifferInLetterCaseAreDifferentEntries) {
  // Needs a file system that tells letter case apart. Elsewhere the second write would replace the
  // first file, and both sizes would be 20.
  const QString lower = WriteSizedFile(QStringLiteral("a.mp3"), 10);
  const QString upper = WriteSizedFile(QStringLiteral("A.MP3"), 20);
  const auto manager = NewFileManager();
  const Ref<IFileData> a = manager->CreateFileDataForFile(lower);
  const Ref<IFileData> b = manager->CreateFileDataForFile(upper);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(10, a->GetSize());
  EXPECT_EQ(20, b->GetSize());
}

TEST_F(FileManagerTest, MemoryFileLimitCopiesFilesUpToItsSizeIntoRAM) {
  struct TCase {
    int Limit;
    int Size;
    TFileCacheTarget Target;
  };
  // The limit counts units of 1024 bytes and is inclusive: 1024 allows 1024 * 1024 = 1048576
  // bytes, and one byte more stays uncached. A limit of 0 or below turns copying into RAM off,
  // even for 10 bytes.
  for (const TCase& c : {TCase{1024, 1048576, fctMemory}, TCase{1024, 1048577, fctNone},
                         TCase{0, 10, fctNone}, TCase{-1, 10, fctNone}, TCase{1, 1024, fctMemory}}) {
    SCOPED_TRACE(QStringLiteral("limit %1, size %2").arg(c.Limit).arg(c.Size).toStdString());
    const QString path = WriteSizedFile(QStringLiteral("f%1.wav").arg(c.Size), c.Size);
    const auto manager = NewFileManager(c.Limit);
    const Ref<IFileData> data = manager->CreateFileDataForFile(path);
    const Ref<TCachedFileData> cached = CachedChild(data);
    ASSERT_TRUE(cached);
    EXPECT_EQ(c.Target, cached->CacheTarget());
    // Without a target there is no copy to wait for, and the result is false.
    EXPECT_EQ(c.Target == fctMemory, cached->WaitForCopy());
    QByteArray bytes(c.Size, '\0');
    EXPECT_EQ(c.Size, data->Read(0, bytes.data(), c.Size));
    // Byte i of a sized file is i % 253, so the last byte of 1024 is 1023 % 253 = 11. Checking the
    // last one shows that the data reaches the end of the file.
    EXPECT_EQ(static_cast<char>((c.Size - 1) % 253), bytes.back());
  }
}

TEST_F(FileManagerTest, CacheAllFilesCopiesToATemporaryFileAndSwitchesReadsToIt) {
  const QString path = WriteSizedFile(QStringLiteral("song.mp3"), 100000);
  const auto manager = NewFileManager(0, {fmoCacheAllFiles});
  Ref<IFileData> data = manager->CreateFileDataForFile(path);
  Ref<TCachedFileData> cached = CachedChild(data);
  ASSERT_TRUE(cached);
  EXPECT_EQ(fctTempFile, cached->CacheTarget());
  ASSERT_TRUE(cached->WaitForCopy());
  const QString tempFile = TempPath(QStringLiteral("temp1.mp3"));
  EXPECT_TRUE(QFile::exists(tempFile));
  EXPECT_EQ(QStringLiteral("Source: %1, target: %2").arg(path, tempFile), cached->GetSummary());
  // The source may go now: reads come from the copy.
  ASSERT_TRUE(QFile::remove(path));
  char bytes[4] = {};
  EXPECT_EQ(4, data->Read(99996, bytes, 4));
  EXPECT_EQ(static_cast<char>(99999 % 253), bytes[3]);
  EXPECT_TRUE(fLog.isEmpty());
  // The test holds the child as well as the wrapper, so both references have to go before the
  // temporary file is deleted.
  cached.Reset();
  data.Reset();
  EXPECT_FALSE(QFile::exists(tempFile));
}

TEST_F(FileManagerTest, CopiedDataReleasedAtAnyMomentOfItsCopy) {
  // Released at random moments of the copy (before the worker runs, while it copies, after it
  // switched), 200 times into a temporary file and into RAM: nothing crashes and nothing is left.
  constexpr int kSize = 8 * 1024 * 1024;
  const QString path = WriteSizedFile(QStringLiteral("long.wav"), kSize);
  const auto toFile = NewFileManager(0, {fmoCacheAllFiles});
  // 8 MiB / 1024 = 8192, a limit the file meets exactly, so this manager copies it into RAM.
  const auto toMemory = NewFileManager(kSize / 1024);
  std::mt19937 random(17);
  for (int i = 0; i < 200; ++i) {
    Ref<IFileData> data = (i % 2 ? toMemory : toFile)->CreateFileDataForFile(path);
    char bytes[4096];
    for (int reads = std::uniform_int_distribution<int>(0, 40)(random); reads > 0; --reads) {
      const std::int64_t offset = std::uniform_int_distribution<std::int64_t>(0, kSize - 4096)(random);
      ASSERT_EQ(4096, data->Read(offset, bytes, 4096));
      ASSERT_EQ(static_cast<char>(offset % 253), bytes[0]);
    }
    // Both managers use the same table and name. A reference kept into the next round would hand
    // it this entry instead of a copy to the other target.
    data.Reset();
  }
  // Checked straight after the last release, with no wait: releasing has to stop the copy and
  // remove its file before it returns.
  EXPECT_EQ(0, FileDataTable::Count());
  EXPECT_TRUE(fLog.isEmpty()) << fLog.join('\n').toStdString();
  EXPECT_EQ(QDir(TempPath()).entryList({QStringLiteral("temp*")}, QDir::Files), QStringList());
}

TEST_F(FileManagerTest, OnlyNetworkCachingLeavesLocalFilesInPlace) {
  const QString path = WriteSizedFile(QStringLiteral("local.mp3"), 1000);
  const auto manager = NewFileManager(0, {fmoCacheNetworkFiles});
  EXPECT_EQ(fctNone, CachedChild(manager->CreateFileDataForFile(path))->CacheTarget());
}

TEST_F(FileManagerTest, SizeStaysTheSizeAtOpenWhenTheFileGrows) {
  const QString path = WriteSizedFile(QStringLiteral("growing.mp3"), 1000);
  const auto manager = NewFileManager();
  const Ref<IFileData> data = manager->CreateFileDataForFile(path);
  // Appends through a second handle while the data is held. Closing flushes the 500 bytes, so the
  // file has 1500 on disk before the sizes are checked.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(QByteArray(500, 'x'));
  file.close();
  EXPECT_EQ(1000, data->GetSize());
  EXPECT_EQ(1000, data->GetDownloadPosition());
}

TEST_F(FileManagerTest, ErrorsOfNamesLeaveNoEntry) {
  const auto manager = NewFileManager();
  struct TCase {
    QString Name;
    QString Message;
  };
  for (const TCase& c :
       {TCase{QString(), QStringLiteral("No filename given")},
        TCase{QStringLiteral("ram:take1"), QStringLiteral("Cannot access RAM data from here.")},
        TCase{QStringLiteral("dbserver://1/2"), QStringLiteral("Cannot resolve URL: dbserver://1/2")}}) {
    try {
      manager->CreateFileDataForFile(c.Name);
      ADD_FAILURE() << "no error for " << c.Name.toStdString();
    } catch (const Exception& error) {
      EXPECT_EQ(c.Message, error.Message());
    }
  }
  EXPECT_THROW(manager->CreateFileDataForFile(TempPath(QStringLiteral("missing.mp3"))), EOSError);
  // Four creations have failed by now, three on the name alone and one on a file that is not
  // there; none may leave its name in the table.
  EXPECT_EQ(0, FileDataTable::Count());
}

TEST_F(FileManagerTest, DatabaseNamesShareTheEntryOfTheResolvedName) {
  const QString path = WriteSizedFile(QStringLiteral("db.mp3"), 10);
  TFileServices services = Services();
  services.ResolveDBClientFile = [path](const QString& iName, QString& oResolved) {
    oResolved = path;
    return iName.startsWith(QStringLiteral("dbserver:"), Qt::CaseInsensitive);
  };
  const auto manager = MakeRef<TFileManager>(nullptr, services, TFileManagerSettings{});
  const Ref<IFileData> direct = manager->CreateFileDataForFile(path);
  // direct is still held here, so the database name has to find its entry. If the table were keyed
  // by the name as given, a second object would come back.
  EXPECT_TRUE(direct == manager->CreateFileDataForFile(QStringLiteral("DBSERVER://host/42")));
}

// A creation caught in the middle of its I/O (held here until the test lets it go) blocks no other
// name, and a second caller of the same name waits for it and shares its result. A named pipe,
// which once kept its opener waiting for a writer, is refused at once.
TEST_F(FileManagerTest, CreatingOneNameNeverBlocksOtherNamesAndWaitersShareItsResult) {
  const QString pipe = TempPath(QStringLiteral("slow.pipe"));
  ASSERT_EQ(0, mkfifo(pipe.toLocal8Bit().constData(), 0600));
  const QString slow = WriteSizedFile(QStringLiteral("slow.mp3"), 20);
  const QString other = WriteSizedFile(QStringLiteral("other.mp3"), 10);
  const auto manager = NewFileManager();
  try {
    manager->CreateFileDataForFile(pipe);
    ADD_FAILURE() << "the pipe was opened";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), pipe + " is not a regular file");
  }

  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // Goes to the table directly with a creation function that stops at released, which keeps the
  // name in the state of being created until the test lets go.
  auto first = std::async(std::launch::async, [&] {
    return FileDataTable::Acquire(slow, [&] {
      released.wait();
      return TFileManagerFileData::Create(slow, MakeRef<TMemoryFileData>());
    });
  });
  // The thread may not have reached the table yet. Started too early, the second caller could
  // claim the name itself and create the data without being held.
  for (int i = 0; i < 60000 && !FileDataTable::IsBeingCreated(slow); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(FileDataTable::IsBeingCreated(slow));
  auto second = std::async(std::launch::async, [&] { return manager->CreateFileDataForFile(slow); });
  // Another name is served while the first creation is held.
  EXPECT_EQ(10, manager->CreateFileDataForFile(other)->GetSize());
  EXPECT_EQ(std::future_status::timeout, first.wait_for(std::chrono::milliseconds(50)));
  // Has to come before both get calls, which would otherwise wait for ever.
  release.set_value();
  const Ref<IFileData> a = first.get();
  const Ref<IFileData> b = second.get();
  EXPECT_TRUE(a == b);
}

TEST_F(FileManagerTest, SettingsComeFromTheConfiguration) {
  WriteTempFile(
      QStringLiteral("config/Trevalon.ini"),
      "[FileManagement]\r\nEnabled=off\r\nCacheNetworkFiles=off\r\nLockFiles=on\r\nMemoryFileLimit=2048\r\n");
  WriteTempFile(QStringLiteral("config/bass.ini"), "[General]\r\nFileCacheThreadPriority=0\r\n");
  const Ref<IConfiguration> config = CreateIniFileConfiguration(TempPath(QStringLiteral("config")));
  TFileServices services;
  // Returns the settings and also writes the copy thread's priority into the services it is given.
  const TFileManagerSettings settings = TFileManagerSettings::Read(*config, services);
  EXPECT_FALSE(settings.Enabled);
  // Network caching is on by default, so off in the file removes it and leaves only the lock
  // option.
  EXPECT_EQ((TFileManagementOptions{fmoLockFiles}), settings.Options);
  EXPECT_EQ(2048, settings.MemoryFileLimit);
  EXPECT_EQ(tpIdle, services.CacheThreadPriority);

  TFileServices defaults;
  const TFileManagerSettings empty =
      TFileManagerSettings::Read(*CreateIniFileConfiguration(TempPath()), defaults);
  EXPECT_TRUE(empty.Enabled);
  EXPECT_EQ((TFileManagementOptions{fmoCacheNetworkFiles}), empty.Options);
  EXPECT_EQ(0, empty.MemoryFileLimit);
  EXPECT_EQ(tpLowest, defaults.CacheThreadPriority);
}
