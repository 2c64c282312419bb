/*
 * Feeds bytes through a pseudo-terminal pair into serial remotes and compares the commands they
 * post. SetUp starts the pair, maps COM1 to one end in the port settings, and opens the other end
 * for writing. Each remote gets its own command log, at the same index in both lists.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "Classes/Base/Exception.h"
#include "modules/CoreRemote/TSerialRemote.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

// "COM1" is one end of a socat pseudo-terminal pair; the test writes to the other as a device does.
class SerialRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    fDevice = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fDevice, 0);
  }
  void TearDown() override {
    fRemotes.clear();
    fCommands.clear();
    ::close(fDevice);
    TInstanceTest::TearDown();
  }
  Ref<TSerialRemote> AddRemote(const QString& iPort) {
    const Ref<TSerialRemote> remote = MakeRef<TSerialRemote>(fInstance);
    // The log is attached before activation, so no early command is missed.
    fCommands.push_back(std::make_unique<TRemoteCommandLog>(fInstance, *remote));
    remote->SetPort(iPort);
    // A port that cannot be opened does not throw here; the remote just stays inactive, which the
    // test of an unlisted port relies on.
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }
  // A short write counts as a failure too, since the remote would then see only part of a block.
  void Write(const QByteArray& iBytes) { ASSERT_EQ(::write(fDevice, iBytes.constData(), iBytes.size()), iBytes.size()); }

  TPseudoTerminalPair fTerminals;
  int fDevice = -1;
  std::vector<Ref<TSerialRemote>> fRemotes;
  std::vector<std::unique_ptr<TRemoteCommandLog>> fCommands;
};

// Blocks and the commands they post; each case is handled before the next is written, so a block
// that begins with LF arrives apart from the CR before it.
TEST_F(SerialRemoteIntegration, LinesEndAtCRWithOneLFAfterItDropped) {
  const Ref<TSerialRemote> remote = AddRemote("COM1");
  ASSERT_TRUE(remote->GetActive());
  struct TCase {
    std::vector<QByteArray> Blocks;
    QStringList Commands;
  };
  // The LF after CR is dropped only within one block: "A\r" followed by "\nB\r" gives "A" and then
  // "\nB". LF alone ends nothing, so "C\nD\n" and "E\r" join into one command, and the empty lines
  // of "\r\r" post none.
  const std::vector<TCase> cases = {
      {{"PLAYER 1-1 START\r\nSYSTEMLOG x\r"}, {"PLAYER 1-1 START", "SYSTEMLOG x"}},
      {{"A\r"}, {"A"}},
      {{"\nB\r"}, {"\nB"}},
      {{"C\nD\n", "E\r"}, {"C\nD\nE"}},
      {{"\r\r", "F\r"}, {"F"}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    for (const QByteArray& block : testCase.Blocks) Write(block);
    expected += testCase.Commands;
    EXPECT_EQ(fCommands[0]->Commands(int(expected.size())), expected);
  }
}

TEST_F(SerialRemoteIntegration, TwoRemotesOnOnePortBothGetEveryBlock) {
  // The lower-case name reaches the same port as COM1.
  AddRemote("com1");
  AddRemote("COM1");
  Write("SYSTEMLOG shared\r");
  for (const auto& commands : fCommands) EXPECT_EQ(commands->Commands(1), QStringList{"SYSTEMLOG shared"});
  EXPECT_EQ(fRemotes[1]->GetCaption(), "Serial port (COM1)");
}

TEST_F(SerialRemoteIntegration, APortTheManagerDoesNotListFailsActivationAndARunningChange) {
  const Ref<TSerialRemote> unknown = AddRemote("COM99");
  EXPECT_FALSE(unknown->GetActive());
  EXPECT_EQ(LogLines().filter("Invalid serial port: COM99").size(), 1) << LogLines().join('\n').toStdString();

  const Ref<TSerialRemote> running = AddRemote("COM1");
  ASSERT_TRUE(running->GetActive());
  try {
    // Unlike activation, changing the port of a running remote throws, and the remote ends up
    // inactive.
    running->SetPort("COM99");
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains("Invalid serial port: COM99")) << error.Message().toStdString();
  }
  EXPECT_FALSE(running->GetActive());
  // Still the one line from the first remote: the failed change is reported by the exception and
  // adds nothing to the log.
  EXPECT_EQ(LogLines().filter("Invalid serial port").size(), 1);
}
