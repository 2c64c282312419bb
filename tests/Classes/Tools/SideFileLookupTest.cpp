#include "Classes/Tools/TSideFileLookup.h"

#include "support/TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

class SideFileLookup : public TTempFolderTest {
protected:
  bool Touch(const QString& iPath) {
    QFile file(iPath);
    return file.open(QIODevice::WriteOnly);
  }
  // Gives the folder a time stamp an hour old: its listing is trusted from then on.
  void AgeFolder(const QString& iFolder) {
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(iFolder).constData(), old, 0), 0);
  }
  // Lookups in the folder until it is answered from its listing.
  void LookUntilListed(const QString& iFolder) {
    for (int i = 0; i < 8; ++i) TSideFileLookup{iFolder};
  }
};

// The answers are the system's, whether the folder was listed or not, and follow the folder's
// changes made after it was listed.
TEST_F(SideFileLookup, AnswersAsTheFileSystemDoesBeforeAndAfterTheFolderIsListed) {
  const QString root = QDir(TempPath()).absolutePath();
  ASSERT_TRUE(Touch(root + QStringLiteral("/song.wav.cue")));
  ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
  ASSERT_EQ(::symlink("missing.csv", QFile::encodeName(root + QStringLiteral("/song.wav.csv")).constData()), 0);
  ASSERT_EQ(::symlink("song.wav.cue", QFile::encodeName(root + QStringLiteral("/song.DBE")).constData()), 0);
  AgeFolder(root);
  struct TCase {
    const char* Name;
    bool Exists;
  };
  const TCase cases[] = {{"song.wav.cue", true},  {"sub", true},      {"song.wav.tmd", false},
                         {"song.wav.csv", false}, {"song.DBE", true}, {"SONG.WAV.CUE", false},
                         {"sub/none.cue", false}, {"..", true}};
  for (const char* when : {"before the listing", "from the listing"}) {
    const TSideFileLookup lookup(root);
    for (const TCase& c : cases)
      EXPECT_EQ(lookup.Exists(root + QLatin1Char('/') + QLatin1String(c.Name)), c.Exists) << c.Name << ' ' << when;
    LookUntilListed(root);
  }
  // Changes after the listing move the folder's time stamp, so they are seen.
  ASSERT_TRUE(Touch(root + QStringLiteral("/song.wav.tmd")));
  ASSERT_TRUE(QFile::remove(root + QStringLiteral("/song.wav.cue")));
  {
    const TSideFileLookup lookup(root);
    EXPECT_TRUE(lookup.Exists(root + QStringLiteral("/song.wav.tmd")));
    EXPECT_FALSE(lookup.Exists(root + QStringLiteral("/song.wav.cue")));
  }
  // Names of other folders, and folders that are none, are asked of the system.
  const QString other = root + QStringLiteral("/sub");
  ASSERT_TRUE(Touch(other + QStringLiteral("/a.cue")));
  AgeFolder(other);
  LookUntilListed(other);
  const TSideFileLookup lookup(other);
  EXPECT_TRUE(lookup.Exists(other + QStringLiteral("/a.cue")));
  EXPECT_TRUE(lookup.Exists(root + QStringLiteral("/song.wav.tmd")));
  EXPECT_FALSE(lookup.Exists(QStringLiteral("no-such-relative-name.cue")));
  EXPECT_FALSE(TSideFileLookup(root + QStringLiteral("/missing")).Exists(root + QStringLiteral("/missing/a.cue")));
}
