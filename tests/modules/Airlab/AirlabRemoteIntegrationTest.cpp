/*
 * Feeds raw console bytes through a pseudo-terminal into an active Airlab remote and compares the
 * commands it runs with the expected ones. Bytes written to ttyB reach the remote by way of ttyA,
 * which the configuration names as COM1, and TRemoteCommandLog collects the resulting "EXECUTE"
 * messages. Commands are compared as one growing list over all cases. A second test checks the
 * number ranges without opening the connection.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Instance/IRemoteController.h"
#include "modules/Airlab/TAirlabRemote.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

// "COM1" is one end of a socat pseudo-terminal pair; the test plays the console at the other.
class AirlabRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    // The terminal pair has to exist first: the configuration written next names one end of it,
    // and the other end is opened below.
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process, and
    // O_CLOEXEC keeps the descriptor out of programs it starts.
    fConsole = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fConsole, 0);
  }
  void TearDown() override {
    // The remote goes first, while its log, the console end and the instance still exist; the
    // instance, which both were created with, is left to the base class at the end.
    fRemote = {};
    fCommands.reset();
    ::close(fConsole);
    TInstanceTest::TearDown();
  }
  void Write(const QByteArray& iBytes) {
    // A short write counts as a failure too, since a message cut off here would shift the meaning
    // of the bytes after it.
    ASSERT_EQ(::write(fConsole, iBytes.constData(), iBytes.size()), iBytes.size());
  }

  TPseudoTerminalPair fTerminals;
  int fConsole = -1;
  Ref<TAirlabRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// Each case's blocks and the commands they run at once ("EXECUTE" of the remote controller). The
// console writes in order, so a case that runs nothing shows by the commands of the next ones;
// the last message closes the table.
TEST_F(AirlabRemoteIntegration, MessagesRunTheirCommands) {
  fRemote = MakeRef<TAirlabRemote>(fInstance);
  EXPECT_EQ(fRemote->GetPort(), "COM1");
  // Each channel and state gets a text of its own, such as "ch16 off", so a mix-up of channel or
  // direction shows in the comparison.
  for (int channel = 1; channel <= AIRLAB_CHANNEL_COUNT; ++channel)
    for (const bool state : {true, false})
      fRemote->SetChannelCommand(channel, state, QStringLiteral("ch%1 %2").arg(channel).arg(state ? "on" : "off"));
  // Channel 5 is the one without an On command; the "empty command" case addresses it with the
  // byte 0x04.
  fRemote->SetChannelCommand(5, true, "");
  for (const int onAir : {1, 2})
    for (const bool state : {true, false})
      fRemote->SetOnAirCommand(onAir, state, QStringLiteral("air%1 %2").arg(onAir).arg(state ? "on" : "off"));
  // The log is attached before the remote becomes active, so that it misses no command.
  fCommands = std::make_unique<TRemoteCommandLog>(
      fInstance, dynamic_cast<IObservable&>(*fInstance->GetRemoteController()), "EXECUTE");
  fRemote->SetActive(true);
  ASSERT_TRUE(fRemote->GetActive());
  struct TCase {
    const char* Name;
    // Each block is a separate write, which lets a case spread one message over two of them.
    std::vector<QByteArray> Blocks;
    QStringList Commands;
  };
  // A message has three bytes. 0x82 and 0x83 switch a channel on and off, with the channel counted
  // from 0 in the second byte, so 83 0F 00 is channel 16 off. 0x84 and 0x85 stand for ON AIR 1 and
  // 2, with 1 for on and 0 for off in the third byte. The lengths are given explicitly because a
  // zero byte would otherwise end the literal.
  const std::vector<TCase> cases = {
      {"channel 1 on", {QByteArray("\x82\x00\x00", 3)}, {"ch1 on"}},
      {"channel 16 off", {QByteArray("\x83\x0F\x00", 3)}, {"ch16 off"}},
      {"channel 17 is consumed whole", {QByteArray("\x82\x10\x83", 3)}, {}},
      {"ON AIR value 2", {QByteArray("\x84\x00\x02", 3)}, {}},
      {"ON AIR 2 on", {QByteArray("\x85\x00\x01", 3)}, {"air2 on"}},
      {"ON AIR 1 off, second byte ignored", {QByteArray("\x84\x7F\x00", 3)}, {"air1 off"}},
      {"empty command", {QByteArray("\x82\x04\x00", 3)}, {}},
      {"split message", {QByteArray("\x82"), QByteArray("\x03\x00", 2)}, {"ch4 on"}},
      {"noise byte skipped", {QByteArray("\x41\x82\x01\x00", 4)}, {"ch2 on"}},
      {"two messages in a block", {QByteArray("\xFF\x83\x01\x00\x84\x00\x01", 7)}, {"ch2 off", "air1 on"}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    for (const QByteArray& block : testCase.Blocks) Write(block);
    expected += testCase.Commands;
    // The argument is the total so far, not the count of this case: after "channel 17" it is still
    // 2.
    EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
  }
  Write(QByteArray("\x85\x00\x00", 3));
  expected += "air2 off";
  EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
}

// Channels run from 1 to 16 and ON AIR signals from 1 to 2. The values tried lie just outside
// either end, and getters and setters must both refuse them.
TEST_F(AirlabRemoteIntegration, NumbersOutsideTheConsoleRaiseRangeErrors) {
  fRemote = MakeRef<TAirlabRemote>(fInstance);
  EXPECT_THROW(fRemote->GetChannelCommand(0, true), ERangeError);
  EXPECT_THROW(fRemote->SetChannelCommand(17, false, "x"), ERangeError);
  EXPECT_THROW(fRemote->GetOnAirCommand(3, true), ERangeError);
  EXPECT_THROW(fRemote->SetOnAirCommand(0, true, "x"), ERangeError);
}
