/*
 * Feeds raw bytes through a pseudo-terminal pair into an active remote and compares the commands
 * it posts. SetUp starts the pair, names one end as COM1 in the serial configuration and opens the
 * other end for writing. A test then sets the commands, attaches the log, activates the remote and
 * writes lines. The remote keeps fader and start states per channel, so the order of the lines
 * decides what is posted.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "Classes/Base/ERangeError.h"
#include "modules/Sonifex/TSonifexS0Remote.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

// "COM1" is one end of a socat pseudo-terminal pair; the test plays the mixer at the other.
class SonifexS0RemoteIntegration : public TInstanceTest {
protected:
  // The terminals must run first, because the configuration names the path of one end and the open
  // call needs the other. O_NOCTTY keeps the terminal from becoming the controlling terminal of
  // the test process.
  void SetUp() override {
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    fMixer = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fMixer, 0);
  }
  void TearDown() override {
    fRemote = {};
    fCommands.reset();
    ::close(fMixer);
    TInstanceTest::TearDown();
  }
  // A short or failed write is a fatal failure here, since a truncated line would make the later
  // command comparisons misleading. The assertion leaves this helper, not the calling test.
  void Write(const QByteArray& iBytes) {
    ASSERT_EQ(::write(fMixer, iBytes.constData(), iBytes.size()), iBytes.size());
  }

  TPseudoTerminalPair fTerminals;
  int fMixer = -1;
  Ref<TSonifexS0Remote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// Each case's blocks and the commands they post; every command is "<channel> <event key>". The
// mixer writes in order, so a case that posts nothing shows by the commands of the next ones; the
// last line closes the table.
TEST_F(SonifexS0RemoteIntegration, LinesPostTheCommandsOfTheirChannelEvents) {
  fRemote = MakeRef<TSonifexS0Remote>(fInstance);
  fRemote->SetPort("COM1");
  // Each event gets a command that names its own source, so channel 4 with cePFLOn holds "4 PFLOn"
  // and a mix-up of channels or events shows in the log.
  for (int channel = 1; channel <= SONIFEX_CHANNEL_COUNT; ++channel)
    for (const TS0ChannelEvent event : kS0ChannelEvents)
      fRemote->SetEventCommand(channel, event, QStringLiteral("%1 %2").arg(channel).arg(TEnum<TS0ChannelEvent>::ToKey(event)));
  fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
  fRemote->SetActive(true);
  ASSERT_TRUE(fRemote->GetActive());
  struct TCase {
    const char* Name;
    std::vector<QByteArray> Blocks;
    QStringList Commands;
  };
  // The cases build on each other and must keep their order. "#12" leaves the start of channel 2
  // active, so the following "#22" posts FaderStartOn besides FaderOpen. On channel 3 the second
  // "#13" makes the start inactive again, which is why "#23" posts FaderOpen alone.
  const std::vector<TCase> cases = {
      {"fader 1 opens", {"#21\r"}, {"1 FaderOpen"}},
      {"start with the fader open", {"#11\r"}, {"1 StartButton", "1 FaderStartOn"}},
      {"start with the fader closed", {"#12\r"}, {"2 StartButton"}},
      {"fader opens with the start active", {"#22\r"}, {"2 FaderOpen", "2 FaderStartOn"}},
      {"fader closes with the start active", {"#32\r"}, {"2 FaderClose", "2 FaderStartOff"}},
      {"the start stays active after a close", {"#22\r"}, {"2 FaderOpen", "2 FaderStartOn"}},
      {"two presses with the fader closed", {"#13\r#13\r"}, {"3 StartButton", "3 StartButton"}},
      {"leave the start inactive", {"#23\r"}, {"3 FaderOpen"}},
      {"channel 0, two digits, other letter", {"#b0\r#b10\r#x1\r#b\r\r"}, {}},
      {"PFL on and off", {"#b4\r#c9\r"}, {"4 PFLOn", "9 PFLOff"}},
      {"CR LF line ends", {"#b5\r\n#c5\r\n#35\r\n"}, {"5 PFLOn", "5 PFLOff", "5 FaderClose"}},
      {"LF in the next block", {"#b7\r", "\n#c7\r"}, {"7 PFLOn", "7 PFLOff"}},
      {"a line split over two blocks", {"#c", "6\r"}, {"6 PFLOff"}},
  };
  // The list grows over all cases and is compared as a whole, so a surplus command from one case
  // shows up at a later one.
  QStringList expected;
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    for (const QByteArray& block : testCase.Blocks) Write(block);
    expected += testCase.Commands;
    EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
  }
  Write("#c8\r");
  expected += "8 PFLOff";
  EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
}

// A restart forgets the fader and start states of the last run.
TEST_F(SonifexS0RemoteIntegration, ActivationResetsTheChannelStates) {
  fRemote = MakeRef<TSonifexS0Remote>(fInstance);
  fRemote->SetPort("COM1");
  fRemote->SetEventCommand(1, ceFaderOpen, "open");
  fRemote->SetEventCommand(1, ceFaderStartOn, "fader+start");
  fRemote->SetEventCommand(1, ceStartButton, "start");
  fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
  fRemote->SetActive(true);
  Write("#11\r");
  EXPECT_EQ(fCommands->Commands(1), QStringList{"start"});
  // The start of channel 1 is active at this point. Setting a command on the active remote
  // restarts it, and that state is lost: the next "#21" posts "open" without "fader+start",
  // although that event has a command.
  fRemote->SetEventCommand(1, ceFaderClose, "close");
  ASSERT_TRUE(fRemote->GetActive());
  Write("#21\r");
  EXPECT_EQ(fCommands->Commands(2), (QStringList{"start", "open"}));
  Write("#31\r");
  EXPECT_EQ(fCommands->Commands(3), (QStringList{"start", "open", "close"}));
  // Channels run from 1 to 9; 0 and 10 lie just outside at either end.
  EXPECT_THROW(fRemote->GetEventCommand(0, cePFLOn), ERangeError);
  EXPECT_THROW(fRemote->SetEventCommand(10, cePFLOn, "x"), ERangeError);
}
