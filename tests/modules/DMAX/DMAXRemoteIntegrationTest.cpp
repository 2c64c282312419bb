/*
 * Checks the D.MAX remote against the raw bytes on its serial line. Small helpers build the
 * frames; Start configures and activates a remote and reads away its opening requests, after which
 * Write plays console reports, fCommands shows the commands they post and fReader the bytes the
 * remote sends. The cases of a table share one remote, so each starts from the routing, levels and
 * masks its predecessors left, and their order matters. Volume texts and stored settings are
 * checked without console traffic.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"
#include "modules/DMAX/TDMAXRemote.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace {

// Takes numbers, not a string literal, so that zero bytes inside a message count as data and do
// not end it.
QByteArray Bytes(std::initializer_list<int> iBytes) {
  QByteArray bytes;
  for (const int byte : iBytes) bytes.append(char(byte));
  return bytes;
}

// STX, the type, the data and ETX.
QByteArray Frame(char iType, std::initializer_list<int> iData) {
  // Nothing is escaped: a data byte of 3 goes out looking just like ETX. Frame('M', {3, 5}) gives
  // 02 4D 03 05 03.
  return '\x02' + QByteArray(1, iType) + Bytes(iData) + '\x03';
}

// Both levels are 16 bits, high byte first: Level(3, 0x3000) carries 00 03 30 00 00 00 between
// type and ETX.
QByteArray Level(int iFader, int iLevelA, int iLevelB = 0) {
  return Frame(0x01, {0, iFader, iLevelA >> 8, iLevelA & 0xFF, iLevelB >> 8, iLevelB & 0xFF});
}

// Bit 0 stands for fader or key 1, so 0x0004 is number 3 and 0x0008 number 4. The frames the
// remote sends itself repeat the mask in the last two bytes, where this one has zeros.
QByteArray Mask(char iType, int iMask, int iFirst = 0) {
  return Frame(iType, {iFirst, iMask >> 8, iMask & 0xFF, 0, 0});
}

// What activation asks for: the routing and the level of each fader.
QByteArray Requests() {
  // Each fader takes 4 bytes for the routing and 5 for the level, 108 bytes for all 12.
  QByteArray requests;
  for (int fader = 1; fader <= 12; ++fader) requests += Frame('N', {fader}) + Frame(0x02, {0, fader});
  return requests;
}

}  // namespace

// "COM1" is one end of a socat pseudo-terminal pair; the test plays the console at the other.
class DMAXRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    // The pair must exist before the instance and the opens below, since serial.ini and both
    // descriptors name its ends.
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    fConsole = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fConsole, 0);
    fReader = std::make_unique<TPseudoTerminalPair::TReader>(TempPath("ttyB"));
    ASSERT_TRUE(fReader->IsOpen());
  }
  void TearDown() override {
    // What was made on fInstance is let go before the base class's teardown. This also runs after
    // a failed SetUp, when fConsole may still be -1 and close merely returns an error.
    fRemote = {};
    fCommands.reset();
    fReader.reset();
    ::close(fConsole);
    TInstanceTest::TearDown();
  }
  // An ASSERT here only leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  void Start() {
    fRemote = MakeRef<TDMAXRemote>(fInstance);
    fRemote->SetPort("COM1");
    fRemote->SetCommand(dkFader, 5, true, "go 5");
    fRemote->SetCommand(dkFader, 5, false, "stop 5");
    fRemote->SetVolumeCommand(5, "vol $DB");
    fRemote->SetVolumeCommand(7, "raw $VALUE");
    fRemote->SetCommand(dkPFL, 7, true, "pfl 7");
    fRemote->SetCommand(dkNext, 7, true, "next 7");
    fRemote->SetCommand(dkOPT, 1, true, "opt 1");
    fRemote->SetCommand(dkOPT, 17, true, "opt 17");
    fRemote->SetCommand(dkOPT, 1, false, "end");
    // Created before activation, so that no command posted from then on can be missed.
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    fRemote->SetActive(true);
    ASSERT_TRUE(fRemote->GetActive());
    // Takes the opening requests off the line; otherwise they would be read as the first answer in
    // later checks.
    EXPECT_EQ(fReader->Read(int(Requests().size()), 30000), Requests());
  }
  void Write(const QByteArray& iBytes) {
    ASSERT_EQ(::write(fConsole, iBytes.constData(), iBytes.size()), iBytes.size());
  }

  TPseudoTerminalPair fTerminals;
  int fConsole = -1;
  std::unique_ptr<TPseudoTerminalPair::TReader> fReader;
  Ref<TDMAXRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// Each case's blocks and the commands they post, in order; a case that posts nothing shows by the
// commands of the next ones, and the last message closes the table.
TEST_F(DMAXRemoteIntegration, ConsoleReportsPostTheirCommands) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct TCase {
    const char* Name;
    std::vector<QByteArray> Blocks;
    QStringList Commands;
  };
  // Fader commands go by the routed channel and need both Go and an open fader, whichever comes
  // last. In the case of the mask 0x0003, whose low byte equals ETX, fader 1 is already open and
  // gives the first "go 5"; fader 2 opens afterwards and gives the second. In the split message
  // level A is 0 and level B is 1, hence "raw 1". OPT commands go by the key's own number, not by
  // a channel: key 1 runs "opt 1" although fader 1 is on channel 5.
  const std::vector<TCase> cases = {
      {"fader 3 routed to channel 5", {Frame('M', {3, 5})}, {}},
      {"0 dB without Go", {Level(3, 0x3000)}, {"vol 0.00"}},
      {"silence", {Level(3, 0)}, {"vol -999.00"}},
      {"Go while the fader is closed", {Mask('K', 0x0004)}, {}},
      {"the fader opens under Go", {Level(3, 0x3000)}, {"go 5", "vol 0.00"}},
      {"the larger level counts", {Level(3, 0x0100, 0xFFFF)}, {"vol 14.54"}},
      {"the fader closes under Go", {Level(3, 0)}, {"stop 5", "vol -999.00"}},
      {"Go goes while closed", {Mask('K', 0)}, {}},
      {"two messages in one block", {Frame('M', {4, 7}) + Level(4, 0x3000)}, {"raw 12288"}},
      {"a message split over two blocks", {Bytes({2, 1, 0, 4}), Bytes({0, 0, 0, 1, 3})}, {"raw 1"}},
      {"garbage before the STX", {"xy\x03z" + Mask('3', 0x0008, 1)}, {"pfl 7"}},
      {"PFL without the 0x01", {Mask('3', 0, 0)}, {}},
      {"Next", {Mask('I', 0x0008)}, {"next 7"}},
      {"faders 1 and 2 on channel 5", {Frame('M', {1, 5}) + Frame('M', {2, 5}) + Level(1, 0x3000)}, {"vol 0.00"}},
      {"a Go mask holding ETX", {Mask('K', 0x0003) + Level(2, 0x3000)}, {"go 5", "go 5", "vol 0.00"}},
      {"fader 13 and fader 0", {Frame('M', {13, 7}) + Frame('M', {0, 7}) + Level(13, 1)}, {}},
      {"types framed by ETX or by bits", {Frame('Z', {1, 2, 3}) + Frame('!', {0x03, 0x03}) + Frame('?', {0})}, {}},
      {"OPT key 1", {Mask('_', 0x0001)}, {"opt 1"}},
      {"a short message", {Frame('K', {0, 0})}, {}},
  };
  // Grows over all cases and is compared as a whole, so a stray command of an earlier case shows
  // up as soon as the log holds it.
  QStringList expected;
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    for (const QByteArray& block : testCase.Blocks) Write(block);
    expected += testCase.Commands;
    EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
  }
  Write(Mask('_', 0));
  expected += "end";
  EXPECT_EQ(fCommands->Commands(int(expected.size())), expected);
  // Faders 1, 2 and 3 are all on channel 5 by now and the lowest is returned; 0 means that no
  // fader has the channel. Fader 4 keeps channel 7, as the reports for faders 13 and 0 were
  // ignored.
  EXPECT_EQ(fRemote->GetFaderOfChannel(5), 1);
  EXPECT_EQ(fRemote->GetFaderOfChannel(7), 4);
  EXPECT_EQ(fRemote->GetFaderOfChannel(9), 0);
  EXPECT_EQ(fRemote->GetChannelOfFader(3), 5);
}

// The Go lamps go out as the mask of all 12, the PFL as the one fader's bit.
TEST_F(DMAXRemoteIntegration, GoAndPFLReachTheConsole) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    QByteArray Sent;
  };
  // The Go masks build on each other: 3 gives 0x0004, 12 added gives 0x0804, 3 removed leaves
  // 0x0800.
  const std::vector<TCase> cases = {
      {"PFL 4", [&] { fRemote->SetPFL(4); }, Bytes({2, '3', 1, 0, 8, 0, 8, 3})},
      {"PFL 13 sends nothing, PFL 0", [&] {
         // Had this call sent anything, those bytes would be read in place of the frame for PFL 0.
         fRemote->SetPFL(13);
         fRemote->SetPFL(0);
       }, Bytes({2, '3', 1, 0, 0, 0, 0, 3})},
      {"Go 3", [&] { fRemote->SetGoStatus(3, true); }, Bytes({2, 'K', 1, 0, 4, 0, 4, 3})},
      {"Go 12 beside 3", [&] { fRemote->SetGoStatus(12, true); }, Bytes({2, 'K', 1, 8, 4, 8, 4, 3})},
      {"Go 3 off", [&] { fRemote->SetGoStatus(3, false); }, Bytes({2, 'K', 1, 8, 0, 8, 0, 3})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Call();
    EXPECT_EQ(fReader->Read(int(c.Sent.size()), 30000), c.Sent);
  }
  // Unlike SetPFL, which ignores a fader out of range, these calls throw.
  EXPECT_THROW(fRemote->SetGoStatus(13, true), ERangeError);
  EXPECT_THROW(fRemote->SetGoStatus(0, true), ERangeError);
  EXPECT_THROW(fRemote->GetChannelOfFader(13), ERangeError);
  EXPECT_THROW(fRemote->GetCommand(dkPFL, 256, true), ERangeError);
  // Setting the lamps posted nothing: the next command is the first.
  Write(Mask('_', 0x0001));
  EXPECT_EQ(fCommands->Commands(1), QStringList{"opt 1"});
}

// The decibels are 20 * log10(level / 12288), so half of 12288 gives -6.02 and the largest 16-bit
// level 14.54. Level 0 has no logarithm and yields the fixed text -999.00.
TEST(DMAXVolumeCommand, LevelsBecomeValuesAndDecibels) {
  struct TCase {
    int Level;
    const char* Text;
  } const cases[] = {{12288, "12288 0.00"}, {0, "0 -999.00"}, {65535, "65535 14.54"}, {1, "1 -81.79"},
                     {6144, "6144 -6.02"}};
  for (const TCase& c : cases)
    EXPECT_EQ(TDMAXRemote::VolumeCommandText("$VALUE $DB", std::uint16_t(c.Level)), c.Text) << c.Level;
}

// Channels 1 to 32 are stored, set texts only; a key the file lacks keeps the text.
TEST_F(DMAXRemoteIntegration, CommandsOfChannels1To32AreStored) {
  const Ref<TDMAXRemote> remote = MakeRef<TDMAXRemote>(fInstance);
  remote->SetCommand(dkFader, 5, true, "go 5");
  remote->SetCommand(dkOPT, 32, false, "opt 32 off");
  // Channel 33 is accepted in memory without an exception but must be absent from the stored
  // values.
  remote->SetCommand(dkNext, 33, true, "next 33");
  remote->SetVolumeCommand(1, "vol $DB");
  const Ref<IConfigValues> config = remote->GetConfig();
  EXPECT_EQ(config->ReadString("FaderOn5"), "go 5");
  EXPECT_EQ(config->ReadString("OPTOff32"), "opt 32 off");
  EXPECT_EQ(config->ReadString("Volume1"), "vol $DB");
  EXPECT_LT(config->IndexOfName("NextOn33"), 0);
  EXPECT_LT(config->IndexOfName("FaderOff5"), 0);

  const Ref<TDMAXRemote> loaded = MakeRef<TDMAXRemote>(fInstance);
  // Set before the configuration is loaded: PFLOn2 is missing there, so this text has to survive
  // SetConfig.
  loaded->SetCommand(dkPFL, 2, true, "kept");
  loaded->SetConfig(config);
  EXPECT_EQ(loaded->GetCommand(dkFader, 5, true), "go 5");
  EXPECT_EQ(loaded->GetCommand(dkPFL, 2, true), "kept");
  EXPECT_EQ(loaded->GetVolumeCommand(1), "vol $DB");
}
