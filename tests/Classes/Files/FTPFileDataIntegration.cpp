#include "TFilesTest.h"

#include "Classes/Files/TFileDataTable.h"

#include <QDir>
#include <QProcess>

#include <memory>

class FTPFileDataIntegration : public TFilesTest {
protected:
  void SetUp() override {
    WriteTempFile(QStringLiteral("served/song.mp3"), QByteArray("ID3 and some audio"));
    fServer = std::make_unique<QProcess>();
    fServer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fServer->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-B"), FixturePath(QStringLiteral("net/ftp_server.py")),
                    TempPath(QStringLiteral("served"))});
    QByteArray output;
    while (!output.contains('\n') && fServer->waitForReadyRead(10000)) output += fServer->readAll();
    ASSERT_TRUE(output.startsWith("PORT ")) << output.constData();
    fPort = output.trimmed().mid(5).toInt();
  }
  void TearDown() override {
    fServer->kill();
    fServer->waitForFinished(5000);
    TFilesTest::TearDown();
  }

  int TempFileCount() const {
    return QDir(TempPath()).entryList({QStringLiteral("temp*")}, QDir::Files).size();
  }

  std::unique_ptr<QProcess> fServer;
  int fPort = 0;
};

TEST_F(FTPFileDataIntegration, DownloadsTheWholeFileIntoATemporaryFileDeletedWithTheData) {
  const auto manager = NewFileManager();
  Ref<IFileData> data =
      manager->CreateFileDataForFile(QStringLiteral("ftp://alice:s3cret@127.0.0.1:%1/song.mp3").arg(fPort));
  EXPECT_EQ(18, data->GetSize());
  EXPECT_FALSE(data->IsIncomplete());
  QByteArray bytes(18, '\0');
  EXPECT_EQ(18, data->Read(0, bytes.data(), 18));
  EXPECT_EQ(QByteArray("ID3 and some audio"), bytes);
  EXPECT_EQ(1, TempFileCount());
  data.Reset();
  EXPECT_EQ(0, TempFileCount());
}

TEST_F(FTPFileDataIntegration, AFailedDownloadRaisesAndLeavesNothingBehind) {
  const auto manager = NewFileManager();
  EXPECT_ANY_THROW(
      manager->CreateFileDataForFile(QStringLiteral("ftp://127.0.0.1:%1/missing.mp3").arg(fPort)));
  EXPECT_EQ(0, TempFileCount());
  EXPECT_EQ(0, FileDataTable::Count());
}
