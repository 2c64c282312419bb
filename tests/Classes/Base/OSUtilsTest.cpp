/*
 * Exercises the operating system helpers against the real system: copying files, looking up
 * folders, opening documents, process data and priority. Whatever a test would disturb is kept
 * apart or put back: files live in a temporary folder, environment variables are restored by a
 * scope object, the opener is reset by hand, and the priority is changed only in a child process.
 */
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/UserFolders.h"

#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class OSFilesTest : public TTempFolderTest {};

namespace {

// Sets an environment variable for a scope.
class TEnvironmentScope {
public:
  // The old value is copied before setenv runs, since the pointer from getenv may no longer be
  // valid after the variable changes.
  TEnvironmentScope(const char* iName, const QByteArray& iValue) : fName(iName) {
    if (const char* previous = std::getenv(iName)) fPrevious = previous;
    // Kept apart from the value, so that a variable set to an empty text is restored as empty and
    // not removed.
    fHadValue = std::getenv(iName) != nullptr;
    setenv(iName, iValue.constData(), 1);
  }
  ~TEnvironmentScope() {
    if (fHadValue)
      setenv(fName, fPrevious.constData(), 1);
    else
      unsetenv(fName);
  }

private:
  // Only the pointer is kept, so the name must outlive the scope; the tests pass literals.
  const char* fName;
  QByteArray fPrevious;
  bool fHadValue = false;
};

}  // namespace

TEST_F(OSFilesTest, CopyRefusesAnExistingTargetWithTheSystemsMessage) {
  const QString source = WriteTempFile("a.txt", "new");
  const QString target = WriteTempFile("b.txt", "old");
  try {
    CopyFileOrRaise(source, target, false);
    // Reached only when nothing was thrown; without it a copy that wrongly succeeds would pass
    // unnoticed.
    FAIL() << "copied onto an existing file";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), EEXIST);
    EXPECT_EQ(error.Message(), QString::fromLocal8Bit(std::strerror(EEXIST)));
  }
  // The same pair of files now succeeds, so the last argument alone decides whether an existing
  // target may be overwritten.
  CopyFileOrRaise(source, target, true);
  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "new");
  EXPECT_THROW(CopyFileOrRaise(TempPath("missing"), TempPath("c.txt"), false), EOSError);
}

// A pipe as target is written into, not replaced by a file: its reader gets the copy.
TEST_F(OSFilesTest, CopyIntoAPipeFeedsItsReader) {
  const QString source = WriteTempFile("a.txt", "through the pipe");
  const QString pipe = TempPath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QByteArray read;
  // Opening a FIFO blocks until the other end is opened too, so reader and writer need separate
  // threads. readAll returns once the copy closes its end.
  std::thread reader([&] {
    QFile file(pipe);
    if (file.open(QIODevice::ReadOnly)) read = file.readAll();
  });
  CopyFileOrRaise(source, pipe, true);
  // The join must come before the check: it makes the reader's write to the shared byte array
  // complete and visible here.
  reader.join();
  EXPECT_EQ(read, "through the pipe");
  EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

TEST_F(OSFilesTest, FoldersAndDiskSpace) {
  EXPECT_TRUE(GetTempDirectory().endsWith(u'/'));
  EXPECT_TRUE(QFileInfo(GetProgramDirectory() + QStringLiteral("test_base")).exists());
  EXPECT_GT(GetFreeDiskSpace(TempPath()), 0);
  // Neither the file nor its folders exist, yet the free space must still be found, as for a
  // recording about to be written to a new folder.
  EXPECT_GT(GetFreeDiskSpace(TempPath("not/yet/there.wav")), 0);
  EXPECT_FALSE(IsUNCPath(TempPath("local.wav")));
  EXPECT_TRUE(IsUNCPath("//server/share/a.wav"));
  EXPECT_TRUE(IsUNCPath("\\\\server\\share\\a.wav"));
}

TEST_F(OSFilesTest, UserFoldersFollowXDGUserDirs) {
  WriteTempFile("config/user-dirs.dirs",
                "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
  // HOME decides what "$HOME" in the written file expands to, so "$HOME/Musik" becomes home/Musik
  // in the temporary folder. The folders themselves are never created; only the paths are
  // compared.
  TEnvironmentScope home("HOME", TempPath("home").toUtf8());
  TEnvironmentScope config("XDG_CONFIG_HOME", TempPath("config").toUtf8());
  TEnvironmentScope data("XDG_DATA_HOME", TempPath("data").toUtf8());
  EXPECT_EQ(GetUserFolder(ufMusic), TempPath("home/Musik"));
  // The numeric form must lead to the same folder as the named one, here and for ufAppData below.
  EXPECT_EQ(GetSpecialFolder(0x000D), TempPath("home/Musik"));
  EXPECT_EQ(GetUserFolder(ufAppData), TempPath("data"));
  EXPECT_EQ(GetSpecialFolder(0x001A), TempPath("data"));
  EXPECT_EQ(GetCommonAppDataFolder(), "/var/lib");
  // A number without a folder here gives an empty text, not an error.
  EXPECT_EQ(GetSpecialFolder(0x0024), "");
}

TEST_F(OSFilesTest, ShellOpenHandsTheDocumentToTheDesktopOpener) {
  const QString log = TempPath("opened.txt");
  // The script writes its arguments to the file named by OPENER_LOG, which it inherits from this
  // process's environment. Each run replaces the log.
  const QString opener = WriteTempFile("opener.sh", "#!/bin/sh\necho \"$@\" > \"$OPENER_LOG\"\n");
  // Without the execute permission the script could not be started as a program.
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
  TEnvironmentScope logPath("OPENER_LOG", log.toUtf8());
  const QString previous = ShellOpener();
  SetShellOpener(opener);
  ShellOpen("/music/a b.mp3", "--new");
  SetShellOpener(TempPath("no-such-opener"));
  ShellOpenHidden("/music/c.mp3");  // a missing opener is ignored
  SetShellOpener(previous);
  QFile result(log);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  // This holds only if the opener has finished by now. The document comes first and the parameters
  // after it.
  EXPECT_EQ(result.readAll(), "/music/a b.mp3 --new\n");
}

TEST(OSUtilsTest, ProcessAndUser) {
  EXPECT_EQ(GetProcessID(), getpid());
  EXPECT_GT(GetCurrentThreadIdentifier(), 0);
  EXPECT_FALSE(GetLocalComputerName().isEmpty());
  EXPECT_FALSE(GetLocalUserName().isEmpty());
  EXPECT_GT(GetAvailablePhysicalMemory(), 0);
  // The -1 start values show that the major number was really filled in.
  int major = -1, minor = -1, release = -1, build = -1;
  EXPECT_TRUE(GetExecutableVersion(major, minor, release, build));
  EXPECT_GE(major, 0);
  std::atomic<int> counter{1};
  // Both calls return the new value: 1 becomes 2, then 1 again.
  EXPECT_EQ(LockedIncrement(counter), 2);
  EXPECT_EQ(LockedDecrement(counter), 1);
}

TEST(OSUtilsTest, ExtendedTickCountNeverDecreases) {
  auto last = GetExtendedTickCount();
  for (int i = 0; i < 10000; ++i) {
    const auto now = GetExtendedTickCount();
    ASSERT_GE(now, last);
    last = now;
  }
}

// The priority of the whole process changes in a child process, so this suite keeps its own.
TEST(OSUtilsTest, ProcessPriorityIndexReadsBackWhatWasSet) {
  // The suite may itself run at another priority than normal (under nice, say).
  const int before = GetProcessPriorityIndex();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Raising needs privileges: where refused, the index stays as it was.
    const bool raised = SetProcessPriorityIndex(1);
    // The exit code tells the parent what failed: 1 if raising was reported but not read back, 2
    // if it was refused yet the index moved, 3 if index 4 could not be set or read back.
    int code = raised ? (GetProcessPriorityIndex() == 1 ? 0 : 1) : (GetProcessPriorityIndex() == before ? 0 : 2);
    if (code == 0) code = SetProcessPriorityIndex(4) && GetProcessPriorityIndex() == 4 ? 0 : 3;
    // Leaves at once, so the child neither runs the remaining tests nor the parent's exit
    // handlers.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's changes must not have reached this process.
  EXPECT_EQ(GetProcessPriorityIndex(), before);
}
