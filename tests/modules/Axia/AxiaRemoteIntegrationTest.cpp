#include "TLoopbackPeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Axia/TAxiaRemote.h"
#include "modules/Axia/TLivewireSetGPIAction.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kLogin = "LOGIN\r\nADD GPO\r\n";

bool EndsLine(const QByteArray& iData) {
  return iData.endsWith("\r\n");
}

}  // namespace

// An Axia remote connected to the test's device peer, with a command for every pin and state of
// port 3 ("3-<pin>H", "3-<pin>L") and of port 24 pin 1 ("END", which closes each case).
class AxiaRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance();
    ASSERT_NE(fPeer.Port(), 0);
    fRemote = MakeRef<TAxiaRemote>(fInstance);
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    for (int pin = 1; pin <= AXIA_MAX_PIN; ++pin)
      for (const bool state : {true, false})
        fRemote->SetEvent(3, pin, state, QStringLiteral("3-%1%2").arg(pin).arg(state ? 'H' : 'L'));
    fRemote->SetEvent(24, 1, true, "END");
    fRemote->SetHost("127.0.0.1");
    fRemote->SetPort(fPeer.Port());
    fInstance->GetRemoteController()->Add(Ref<IInterface>(fRemote));
    fRemote->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
    ASSERT_EQ(fPeer.ReceiveUntil([](const QByteArray& iData) { return iData.size() >= kLogin.size(); }), kLogin);
  }
  void TearDown() override {
    fRemote->SetActive(false);
    fInstance->GetRemoteController()->Clear();
    fCommands.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }

  TLoopbackPeer fPeer;
  Ref<TAxiaRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

// Each case's reports go out in the reads given; a report that posts "END" follows them, so that
// the commands before it are all that the case posted.
TEST_F(AxiaRemoteIntegration, GPOReportsPostTheCommandsOfChangedPinsInPinOrder) {
  struct TCase {
    const char* Name;
    QList<QByteArray> Reads;
    QStringList Posted;
  } const cases[] = {
      {"lower-case letters change nothing", {"GPO 3 hHlLl\n"}, {"3-2H", "3-4L"}},
      {"every pin", {"GPO 3 HLHLH\r\n"}, {"3-1H", "3-2L", "3-3H", "3-4L", "3-5H"}},
      {"text after the letters", {"GPO 3 Lhhhh extra\n"}, {"3-1L"}},
      {"blanks and tabs", {"GPO  \t3 \tHhhhh\n"}, {"3-1H"}},
      {"port beyond the device", {"GPO 25 HHHHH\n"}, {}},
      {"port 0", {"GPO 0 HHHHH\n"}, {}},
      {"lower-case keyword", {"gpo 3 HHHHH\n"}, {}},
      {"four letters", {"GPO 3 HHHH\n"}, {}},
      {"other lines and empty ones", {"GPI 3 HHHHH\n\n\r\nVER 1\n"}, {}},
      {"pin without a command", {"GPO 24 hHhhh\n"}, {}},
      {"split over two reads", {"GPO 3 Hh", "hhh\r\n"}, {"3-1H"}},
      {"two reports in one read", {"GPO 3 Hhhhh\nGPO 3 hhhhL\n"}, {"3-1H", "3-5L"}},
      {"port of twelve digits before a report in the same read",
       {"GPO 123456789012 HHHHH\nGPO 3 hhLhh\n"},
       {"3-3L"}},
      {"megabytes of line ends", {QByteArray(4 << 20, '\n')}, {}},
  };
  int posted = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const QByteArray& read : c.Reads) ASSERT_TRUE(fPeer.Send(read));
    ASSERT_TRUE(fPeer.Send("GPO 24 Hhhhh\n"));
    const QStringList expected = c.Posted + QStringList{"END"};
    EXPECT_EQ(fCommands->Commands(posted + int(expected.size())).mid(posted), expected);
    posted += int(expected.size());
  }
}

// A lost connection is renewed, and the device hears the log-in again.
TEST_F(AxiaRemoteIntegration, LogsInAgainAfterEveryConnect) {
  fPeer.CloseConnection();
  ASSERT_TRUE(fPeer.Accept());
  EXPECT_EQ(fPeer.ReceiveUntil([](const QByteArray& iData) { return iData.size() >= kLogin.size(); }), kLogin);
  ASSERT_TRUE(fPeer.Send("GPO 3 Hhhhh\n"));
  EXPECT_EQ(fCommands->Commands(1), QStringList{"3-1H"});
}

// Lines go out with CR LF in the program's 8-bit text form; Set GPI sends its line through the remote.
TEST_F(AxiaRemoteIntegration, SendsLinesAndTheLinesOfSetGPI) {
  fRemote->SendString(QStringLiteral("GPI 2 HHxxx"));
  EXPECT_EQ(fPeer.ReceiveUntil(EndsLine), "GPI 2 HHxxx\r\n");
  fRemote->SendString(QStringLiteral("NAME Größe"));
  EXPECT_EQ(fPeer.ReceiveUntil(EndsLine), QStringLiteral("NAME Größe\r\n").toUtf8());

  struct TCase {
    int Port;
    const char* State;
    const char* Line;
  } const cases[] = {{1, "xxxxx", "GPI 1 xxxxx\r\n"}, {7, "hL", "GPI 7 xLxxx\r\n"}, {4, "HHHHHH", "GPI 4 HHHHH\r\n"}};
  for (const TCase& c : cases) {
    const Ref<TLivewireSetGPIAction> action = MakeRef<TLivewireSetGPIAction>(fInstance);
    action->SetPort(c.Port);
    action->SetState(c.State);
    action->Execute(-1, 0);
    EXPECT_EQ(fPeer.ReceiveUntil(EndsLine), c.Line);
  }
}
