/*
 * Checks that only regular files are opened, whether the refusal comes back as a text or as an
 * exception. Each kind of file goes through both functions, which must agree. A missing file is
 * tested apart, because it raises the system's error instead of the refusal for a wrong kind of
 * file.
 */
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

class RegularFileTest : public TTempFolderTest {
protected:
  // A listening-less UNIX socket file in the test's folder.
  QString MakeSocketFile(const QString& iName) {
    const QString path = TempPath(iName);
    // Kept open until TearDown. There is room for one socket per test: a second call would lose
    // the first descriptor.
    fSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The address was zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(address.sun_path, encoded.constData(), sizeof(address.sun_path) - 1);
    // Binding is what creates the socket file on disk.
    EXPECT_EQ(::bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path.toStdString();
    return path;
  }
  void TearDown() override {
    if (fSocket >= 0) ::close(fSocket);
    TTempFolderTest::TearDown();
  }

  int fSocket = -1;
};

// Nothing here may wait: a FIFO without a writer would keep a plain open() waiting for ever.
TEST_F(RegularFileTest, OpensRegularFilesAndRefusesEverythingElseWithoutWaiting) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(TempPath("fifo")).constData(), 0600), 0);
  const QString notRegular = "%1 is not a regular file";
  struct TCase {
    QString Name;
    QString Expected;  // empty: opened
  };
  // The entries are built in order, so the plain file and the socket exist before the loop starts.
  const TCase cases[] = {
      {WriteTempFile("plain.txt", "abc"), ""},
      {TempPath("fifo"), notRegular.arg(TempPath("fifo"))},
      {MakeSocketFile("socket"), notRegular.arg(TempPath("socket"))},
      {"/dev/null", notRegular.arg("/dev/null")},
      {TempPath(), notRegular.arg(TempPath())},
  };
  for (const TCase& test : cases) {
    QFile file;
    // An empty text means success; otherwise it is the message, the same one the raising form
    // carries.
    EXPECT_EQ(OpenRegularFile(file, test.Name), test.Expected) << test.Name.toStdString();
    EXPECT_EQ(file.isOpen(), test.Expected.isEmpty()) << test.Name.toStdString();
    if (file.isOpen()) {
      EXPECT_EQ(file.readAll(), "abc");
    }

    QFile raising;
    try {
      OpenRegularFileOrRaise(raising, test.Name);
      // Reached only if nothing was raised, which is right for the plain file alone.
      EXPECT_TRUE(test.Expected.isEmpty()) << test.Name.toStdString();
    } catch (const EFileError& error) {
      EXPECT_EQ(error.Message(), test.Expected);
    }
  }

  QFile missing;
  EXPECT_FALSE(OpenRegularFile(missing, TempPath("missing")).isEmpty());
  EXPECT_FALSE(missing.isOpen());
  try {
    OpenRegularFileOrRaise(missing, TempPath("missing"));
    ADD_FAILURE() << "a missing file was opened";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ENOENT);
  }
}

}  // namespace
