#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/EFileError.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class BoundedReadTest : public TTempFolderTest {
protected:
  // What reading the file with the bound gives: its bytes, or the error's text.
  QString Read(QIODevice& iDevice, qint64 iMaxBytes) {
    try {
      return QString::fromUtf8(ReadAllBounded(iDevice, QStringLiteral("list.txt"), iMaxBytes));
    } catch (const EFileError& error) {
      return error.Message();
    }
  }
};

// Plain files are judged by their size before anything is read; pipes as their bytes come.
TEST_F(BoundedReadTest, ReadsUpToTheBoundAndRefusesMoreNamingTheFile) {
  const QString tooLarge = "File \"list.txt\" is too large: it holds more than 10 bytes";
  for (const auto& [content, expected] : std::vector<std::pair<QByteArray, QString>>{
           {"", ""}, {"0123456789", "0123456789"}, {"0123456789A", tooLarge}}) {
    QFile file(WriteTempFile("list.txt", content));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read(file, 10), expected) << content.constData();

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], content.constData(), size_t(content.size())), content.size());
    ::close(ends[1]);
    QFile pipe;
    ASSERT_TRUE(pipe.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    ASSERT_TRUE(pipe.isSequential());
    EXPECT_EQ(Read(pipe, 10), expected) << content.constData();
  }
}

}  // namespace
