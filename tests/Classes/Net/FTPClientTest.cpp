/*
 * Checks the port parsing and the file download of the FTP client, the download against a local
 * server process. The suite makes the served folder and the server once and shares them through
 * static members. Besides good downloads, the tests require that a failed one raises ENetError and
 * leaves the earlier local file as it was.
 */
#include "Classes/Net/ENetError.h"
#include "Classes/Net/TIdFTPEx.h"

#include "TestServers.h"
#include "support/FullDisk.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

// 7 and 256 share no factor, so any 256 bytes in a row hold every byte value once, line breaks and
// zero included. A transfer that converted line ends or stopped at a zero would not compare equal.
QByteArray FTPTestContent() {
  QByteArray data(150000, Qt::Uninitialized);
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7) % 256);
  return data;
}

// A file that cannot be opened reads as "(missing)", so a comparison with real content fails
// visibly.
QByteArray FTPReadFile(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Empty text and a word fall back to 21, while a number outside 0 to 65535 raises instead of
// falling back.
TEST(FTPPortTest, TextBecomesAPortNumber) {
  EXPECT_EQ(FTPPortNumber(QString()), 21);
  EXPECT_EQ(FTPPortNumber(QStringLiteral("ftp")), 21);
  EXPECT_EQ(FTPPortNumber(QStringLiteral("2121")), 2121);
  EXPECT_EQ(FTPPortNumber(QStringLiteral("0")), 0);
  EXPECT_EQ(FTPPortNumber(QStringLiteral("65535")), 65535);
  EXPECT_THROW(FTPPortNumber(QStringLiteral("65536")), ENetError);
  EXPECT_THROW(FTPPortNumber(QStringLiteral("-1")), ENetError);
}

// A read-only FTP server over a folder with one file in a sub-folder whose name has a space.
class FTPIntegration : public TTempFolderTest {
protected:
  static void SetUpTestSuite() {
    fRoot = new QTemporaryDir;
    QDir(fRoot->path()).mkpath(QStringLiteral("songs"));
    QFile file(fRoot->filePath(QStringLiteral("songs/track 1.mp3")));
    if (file.open(QIODevice::WriteOnly)) file.write(FTPTestContent());
    file.close();
    fServer = new TServerProcess;
    fServer->Start(QStringLiteral("ftp_server.py"), {fRoot->path()});
  }
  static void TearDownTestSuite() {
    // The server goes before the folder it serves.
    delete fServer;
    delete fRoot;
  }
  void SetUp() override {
    ASSERT_NE(fServer->Port(), 0) << "no FTP test server: the test cannot run without it";
  }
  static QString Port() { return QString::number(fServer->Port()); }

  static QTemporaryDir* fRoot;
  static TServerProcess* fServer;
};

QTemporaryDir* FTPIntegration::fRoot = nullptr;
TServerProcess* FTPIntegration::fServer = nullptr;

TEST_F(FTPIntegration, DownloadReplacesTheLocalFile) {
  const QString local = WriteTempFile(QStringLiteral("track.mp3"), "older content");
  FTPDownloadFile(QStringLiteral("127.0.0.1"), Port(), QStringLiteral("songs/track 1.mp3"), local,
                  QStringLiteral("alice"), QStringLiteral("s3cret"));
  EXPECT_EQ(FTPReadFile(local), FTPTestContent());
}

TEST_F(FTPIntegration, EmptyUserLogsInAsAnonymous) {
  const QString local = TempPath(QStringLiteral("anonymous.mp3"));
  // The path has a leading slash here and none in the other tests; both forms must reach the same
  // file.
  FTPDownloadFile(QStringLiteral("127.0.0.1"), Port(), QStringLiteral("/songs/track 1.mp3"), local, {}, {});
  EXPECT_EQ(FTPReadFile(local), FTPTestContent());
}

TEST_F(FTPIntegration, FailedDownloadKeepsTheLocalFile) {
  struct TCase {
    const char* RemoteFile;
    const char* Password;
    int CurlCode;
  };
  // The two failures come at different stages, at login and at the file request, and CurlCode must
  // tell them apart.
  const TCase cases[] = {
      {"songs/track 1.mp3", "wrong", CURLE_LOGIN_DENIED},
      {"songs/missing.mp3", "s3cret", CURLE_REMOTE_FILE_NOT_FOUND},
  };
  const QString local = WriteTempFile(QStringLiteral("keep.mp3"), "keep me");
  for (const auto& c : cases) {
    try {
      FTPDownloadFile(QStringLiteral("127.0.0.1"), Port(), QString::fromLatin1(c.RemoteFile), local,
                      QStringLiteral("alice"), QString::fromLatin1(c.Password));
      ADD_FAILURE() << c.RemoteFile << " downloaded";
    } catch (const ENetError& e) {
      EXPECT_EQ(e.CurlCode(), c.CurlCode) << qPrintable(e.Message());
      EXPECT_FALSE(e.Message().contains(QString::fromLatin1(c.Password)));
    }
    EXPECT_EQ(FTPReadFile(local), QByteArray("keep me"));
  }
  // Nothing but keep.mp3 may remain, so a failed download must not leave a partial file under
  // another name beside it.
  EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files), QStringList{QStringLiteral("keep.mp3")});
}

TEST_F(FTPIntegration, DownloadOntoAFullDiskKeepsTheLocalFileAndRaises) {
  const QByteArray old = "older content";
  const TFullDiskSave save = SaveOnFullDisk(old, 4096, [](const QString& iPath) {
    FTPDownloadFile(QStringLiteral("127.0.0.1"), Port(), QStringLiteral("songs/track 1.mp3"), iPath,
                    QStringLiteral("alice"), QStringLiteral("s3cret"));
  });
  // A failure to write locally has to surface as ENetError, the same type as a failed transfer.
  EXPECT_TRUE(KeptOldFileAndRaised(save, old, typeid(ENetError)));
}

}  // namespace
