/*
 * Checks that saving, moving and copying leave the target either as it was or wholly replaced. The
 * first tests work in a temporary folder and look at content, permissions, links and leftover
 * files. The last two use a small mounted file system, where SaveOnFullDisk runs the operation it
 * is given and reports what became of the old file.
 */
#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/TAtomicFileWriter.h"

#include "support/FullDisk.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class AtomicFileWriterTest : public TTempFolderTest {
protected:
  // The marker keeps a file that cannot be opened apart from an empty one.
  QByteArray ReadTempFile(const QString& iName) const {
    QFile file(TempPath(iName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }
  // Hidden and system files are listed too, so a temporary file left under a dot name would be
  // seen.
  QStringList FolderNames() const {
    return QDir(TempPath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
};

TEST_F(AtomicFileWriterTest, TheTargetChangesOnlyAtCommit) {
  WriteTempFile("a.txt", "old");
  {
    TAtomicFileWriter writer(TempPath("a.txt"));
    writer.Write(QByteArray("new "));
    writer.Write("content", 7);
    // What has been written so far lies outside the target, so a reader gets the old content until
    // Commit.
    EXPECT_EQ(ReadTempFile("a.txt"), "old");
    writer.Commit();
  }
  EXPECT_EQ(ReadTempFile("a.txt"), "new content");
  {
    // Going out of scope without Commit drops the data; the listing below also shows that no
    // temporary file remains.
    TAtomicFileWriter abandoned(TempPath("a.txt"));
    abandoned.Write(QByteArray("never"));
  }
  EXPECT_EQ(ReadTempFile("a.txt"), "new content");
  EXPECT_EQ(FolderNames(), QStringList{"a.txt"});
}

TEST_F(AtomicFileWriterTest, KeepsPermissionsAndSymbolicLinks) {
  const QString target = WriteTempFile("data/a.txt", "old");
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  // Read back instead of reusing the flags above, because Qt can report more than was set, such as
  // the rights of the current user.
  const QFileDevice::Permissions permissions = QFile::permissions(target);
  ASSERT_TRUE(QFile::link(target, TempPath("link.txt")));
  SaveFileAtomically(TempPath("link.txt"), "new");
  EXPECT_TRUE(QFileInfo(TempPath("link.txt")).isSymLink());
  EXPECT_EQ(ReadTempFile("data/a.txt"), "new");
  EXPECT_EQ(QFile::permissions(target), permissions);
}

TEST_F(AtomicFileWriterTest, FailuresNameTheFileAndLeaveNothingBehind) {
  try {
    SaveFileAtomically(TempPath("no/such/folder/a.txt"), "x");
    FAIL() << "saved into a missing folder";
  } catch (const EFileError& error) {
    EXPECT_TRUE(error.Message().contains("no/such/folder/a.txt")) << error.what();
    EXPECT_TRUE(error.Message().contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.what();
  }
  WriteTempFile("b.txt", "old");
  // With false, an existing target must not be replaced. Opening and writing still succeed; the
  // refusal comes from Commit as EEXIST.
  TAtomicFileWriter writer(TempPath("b.txt"), false);
  writer.Write(QByteArray("new"));
  try {
    writer.Commit();
    FAIL() << "replaced an existing file";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), EEXIST);
  }
  EXPECT_EQ(ReadTempFile("b.txt"), "old");
}

TEST_F(AtomicFileWriterTest, AMovedFileTakesThePlaceAndPermissionsOfTheFileItReplaces) {
  const QString target = WriteTempFile("data/a.txt", "old");
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  const QFileDevice::Permissions permissions = QFile::permissions(target);
  ASSERT_TRUE(QFile::link(target, TempPath("link.txt")));
  // With two links in a row, the move has to follow both to data/a.txt and put the file there,
  // leaving the links as they are.
  ASSERT_TRUE(QFile::link(TempPath("link.txt"), TempPath("link-to-link.txt")));
  const QString finished = WriteTempFile("finished.tmp", "new");
  MoveFileAtomically(finished, TempPath("link-to-link.txt"));
  EXPECT_TRUE(QFileInfo(TempPath("link-to-link.txt")).isSymLink());
  EXPECT_TRUE(QFileInfo(TempPath("link.txt")).isSymLink());
  EXPECT_EQ(ReadTempFile("data/a.txt"), "new");
  EXPECT_EQ(QFile::permissions(target), permissions);
  EXPECT_FALSE(QFile::exists(finished));

  try {
    MoveFileAtomically(TempPath("missing.tmp"), target);
    FAIL() << "moved a file that is not there";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ENOENT);
    // Here the message is the bare system text, without the file name that a failed save carries.
    EXPECT_EQ(error.Message(), QString::fromLocal8Bit(std::strerror(ENOENT)));
  }
  EXPECT_EQ(ReadTempFile("data/a.txt"), "new");
}

// A full file system in a private mount namespace: the old file stays and the error reaches the
// caller, for the plain save and for the copy.
TEST(FullDiskIntegration, SaveAndCopyKeepTheOldFileAndRaise) {
  const QByteArray old = "old content";
  // 20000 bytes cannot fit where 4096 are given to SaveOnFullDisk. The save reports this as
  // EFileError, the copy as EOSError.
  const QByteArray content(20000, 'n');
  EXPECT_TRUE(KeptOldFileAndRaised(
      SaveOnFullDisk(old, 4096, [&](const QString& iPath) { SaveFileAtomically(iPath, content); }), old,
      typeid(EFileError)));

  QTemporaryDir sourceFolder;
  const QString source = sourceFolder.filePath("source");
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
  file.close();
  EXPECT_TRUE(KeptOldFileAndRaised(
      SaveOnFullDisk(old, 4096, [&](const QString& iPath) { CopyFileOrRaise(source, iPath, true); }), old,
      typeid(EOSError)));
}

// The target lies on the mounted file system, the finished file outside it: the rename cannot be
// had, and the copy that takes its place is whole or leaves the old file and the finished one.
TEST(FullDiskIntegration, AMoveAcrossFileSystemsCopiesWholeOrChangesNothing) {
  const QByteArray old = "old content";
  const QByteArray content(20000, 'n');
  QTemporaryDir sourceFolder;
  const QString finished = sourceFolder.filePath("finished.tmp");
  const auto writeFinished = [&] {
    QFile file(finished);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
  };
  const auto move = [&](const QString& iPath) { MoveFileAtomically(finished, iPath); };

  ASSERT_TRUE(writeFinished());
  EXPECT_TRUE(KeptOldFileAndRaised(SaveOnFullDisk(old, 4096, move), old, typeid(EOSError)));
  // The failed move has to leave its source in place; the second move below uses it again without
  // writing it anew.
  EXPECT_TRUE(QFile::exists(finished));

  const TFullDiskSave roomy = SaveOnFullDisk(old, 40000, move);
  // 40000 leave room for the 20000 new bytes beside the 11 old ones. Had the set-up failed, the
  // values below would mean nothing, so the test stops here in that case.
  ASSERT_EQ(roomy.SetupError, QString());
  EXPECT_FALSE(roomy.Raised) << roomy.ErrorText.toStdString();
  EXPECT_EQ(roomy.ContentAfter, content);
  EXPECT_EQ(roomy.FilesAfter, QStringList{"file"});
  EXPECT_FALSE(QFile::exists(finished));
}

}  // namespace
