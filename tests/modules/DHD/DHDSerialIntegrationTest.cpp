/*
 * Drives a DHD remote over a serial line made of two linked pseudo-terminals. The remote opens one
 * end as COM1, while the test writes console frames into the other end and reads the remote's
 * answers there. The same exchange runs for two console types whose frames and packet IDs differ,
 * and a command log shows which logic reports led to a command.
 */
#include "TDHDConsolePeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/TPseudoTerminalPair.h"

#include "modules/DHD/TDHDRemote.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

// "COM1" is one end of a socat pseudo-terminal pair; the test is the console at the other end.
class DHDSerialIntegration : public TInstanceTest {
protected:
  // The order matters: the terminals must exist before serial.ini can map COM1 to one of them, and
  // that file is written before the instance is created.
  void SetUp() override {
    const QString failure = fTerminals.Start(TempPath("ttyA"), TempPath("ttyB"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    WriteTempFile("config/serial.ini", "[COM1]\r\nDevice=" + TempPath("ttyA").toUtf8() + "\r\n");
    CreateInstance();
    fConsole = std::make_unique<TPseudoTerminalPair::TReader>(TempPath("ttyB"));
    ASSERT_TRUE(fConsole->IsOpen());
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    fDevice = ::open(TempPath("ttyB").toUtf8().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fDevice, 0);
  }
  void TearDown() override {
    // The log was built on the remote and the instance, so it goes first, then the remote, then
    // the console's end of the line.
    fCommands.reset();
    fRemote = {};
    ::close(fDevice);
    fConsole.reset();
    TInstanceTest::TearDown();
  }
  void Start(TDHDConsoleType iType) {
    fRemote = MakeRef<TDHDRemote>(fInstance);
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    fRemote->SetConsoleType(iType);
    fRemote->SetCommunicationMode(cmSerial);
    fRemote->SetSerialPort(QStringLiteral("COM1"));
    fRemote->SetGlobalStateConfig(gsOnAir, {30, {}});
    fRemote->SetLogicCommand(10, true, QStringLiteral("TEN"));
    fRemote->SetLogicCommand(11, true, QStringLiteral("ELEVEN"));
    // Activation comes last, because it opens the port and sends the on-air state with the
    // settings made above.
    fRemote->SetActive(true);
  }
  void Write(const QByteArray& iBytes) {
    ASSERT_EQ(::write(fDevice, iBytes.constData(), size_t(iBytes.size())), iBytes.size());
  }
  // Exactly the bytes expected, read in real time with a bound.
  QByteArray Read(const QByteArray& iExpected) { return fConsole->Read(int(iExpected.size()), 30000); }

  TPseudoTerminalPair fTerminals;
  std::unique_ptr<TPseudoTerminalPair::TReader> fConsole;
  int fDevice = -1;
  Ref<TDHDRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// Frames in both directions: the synchronisation on opening the port, answers to good and bad
// frames, a frame written in two pieces.
TEST_F(DHDSerialIntegration, FramesOfBothSerialLinks) {
  struct TCase {
    TDHDConsoleType Type;
    std::uint32_t LogicID;
  };
  for (const TCase& c : {TCase{ctFirmware72, 0x110E0000}, TCase{ctRM3200D, 0x50E}}) {
    SCOPED_TRACE(TEnum<TDHDConsoleType>::ToKey(c.Type).toStdString());
    Start(c.Type);
    // On-air is logic 30, 0x001E, followed by 00 for off. The remote sends this frame when the
    // port opens and again when it closes.
    const QByteArray onAirOff =
        DHDSerialFrame(c.Type, {c.Type == ctRM3200D ? 0x10Eu : 0x110E0000u, QByteArray::fromHex("001e00")});
    EXPECT_EQ(Read(onAirOff).toHex(' '), onAirOff.toHex(' '));
    const QByteArray ten = DHDSerialFrame(c.Type, {c.LogicID, QByteArray::fromHex("000a01")});
    QByteArray bad = DHDSerialFrame(c.Type, {c.LogicID, QByteArray::fromHex("000b01")});
    // One flipped bit in the last byte but one spoils a frame that would otherwise report logic 11
    // on.
    bad[bad.size() - 2] = char(bad.at(bad.size() - 2) ^ 0x01);
    // The first write ends inside a frame, and the second brings its rest together with the whole
    // bad frame. The remote must keep the first piece and then separate two frames, answering 06
    // for the good one and 05 for the bad one.
    Write(ten.left(4));
    Write(ten.mid(4) + bad);
    EXPECT_EQ(Read("\x06\x05").toHex(' '), "06 05");
    Write(DHDSerialFrame(c.Type, {c.LogicID, QByteArray::fromHex("000b01")}));
    EXPECT_EQ(Read("\x06").toHex(' '), "06");
    // TEN comes from the split frame and ELEVEN from the intact repeat.
    EXPECT_EQ(fCommands->Commands(2), QStringList({"TEN", "ELEVEN"}));
    fRemote->SetActive(false);
    EXPECT_EQ(Read(onAirOff).toHex(' '), onAirOff.toHex(' '));
    fCommands.reset();
    fRemote = {};
  }
}
