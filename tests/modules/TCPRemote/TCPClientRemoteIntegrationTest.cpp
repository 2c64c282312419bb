#include "TLoopbackPeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/Exception.h"

#include "modules/TCPRemote/TTCPClientRemote.h"

#include <gtest/gtest.h>

class TCPClientRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    fCommands.reset();
    fClient = {};
    TInstanceTest::TearDown();
  }
  // A client remote with the password, prefix and dummy mode, connected to the test's peer.
  void Connect(const QString& iPassword, const QString& iPrefix, bool iDummyMode) {
    ASSERT_NE(fPeer.Port(), 0);
    fClient = MakeRef<TTCPClientRemote>(fInstance);
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fClient);
    const Ref<IConfigValues> values = fClient->GetConfig();
    values->WriteString("Host", "127.0.0.1");
    values->WriteInteger("Port", fPeer.Port());
    values->WriteString("Password", iPassword.isEmpty() ? QString() : "base64:" + iPassword.toUtf8().toBase64());
    values->WriteString("CommandPrefix", iPrefix);
    values->WriteOnOff("DummyMode", iDummyMode);
    fClient->SetConfig(values);
    fClient->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
  }

  TLoopbackPeer fPeer;
  Ref<TTCPClientRemote> fClient;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

TEST_F(TCPClientRemoteIntegration, StartsAtPort9303) {
  EXPECT_EQ(MakeRef<TTCPClientRemote>(fInstance)->GetPort(), 9303);
}

// The password goes first; of the lines that follow, only the prefix with one blank runs.
TEST_F(TCPClientRemoteIntegration, AuthenticatesFirstAndRunsOnlyPrefixedLines) {
  Connect("pw", "STUDIO", false);
  EXPECT_EQ(fPeer.ReceiveUntil([](const QByteArray& iData) { return iData.endsWith("\r\n"); }), "AUTH pw\r\n");
  ASSERT_TRUE(fPeer.Send("STUDIOSYSTEMLOG x\r\nstudio SYSTEMLOG x\rSTUDIO SYSTEMLOG x\nSTUDIO SYSTEMLOG y\r\n"));
  EXPECT_EQ(fCommands->Commands(2), (QStringList{"SYSTEMLOG x", "SYSTEMLOG y"}));
}

// Line ends: CR, LF or CR LF (the pair gives an empty line, which runs nothing).
TEST_F(TCPClientRemoteIntegration, CutsLinesAtCROrLF) {
  Connect({}, {}, false);
  ASSERT_TRUE(fPeer.Send("A\rB\nC\r\n\r\nD"));
  EXPECT_EQ(fCommands->Commands(3), (QStringList{"A", "B", "C"}));
  ASSERT_TRUE(fPeer.Send("E\n"));
  EXPECT_EQ(fCommands->Commands(4).value(3), "DE");
}

// What a broken or hostile server sends, each followed by a line that must still run at once:
// lines beyond the limit run nothing, and a flood of line ends costs no more than its bytes.
TEST_F(TCPClientRemoteIntegration, OverlongLinesRunNothingAndFloodsDoNotHoldUpTheNextLine) {
  Connect({}, {}, false);
  struct TCase {
    const char* Name;
    QByteArray Sent;
    QStringList Run;
  } const cases[] = {
      {"the longest line", QByteArray(16384, 'z') + "\n", {QString(16384, u'z')}},
      {"one byte more", QByteArray(16385, 'y') + "\r\n", {}},
      {"a line of megabytes", QByteArray(4 << 20, 'x') + "\n", {}},
      {"megabytes of LF", QByteArray(4 << 20, '\n'), {}},
      {"megabytes of CR", QByteArray(4 << 20, '\r'), {}},
  };
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(fPeer.Send(c.Sent + "SYSTEMLOG next\n"));
    const QStringList expected = c.Run + QStringList{"SYSTEMLOG next"};
    EXPECT_EQ(fCommands->Commands(run + int(expected.size())).mid(run), expected);
    run += int(expected.size());
  }
}

TEST_F(TCPClientRemoteIntegration, DummyModeRunsNothingAndSendsNoPasswordButScriptsStillWrite) {
  Connect("pw", {}, true);
  ASSERT_TRUE(fPeer.Send("SYSTEMLOG x\r\n"));
  // The remote sends only once it is connected, and then only what it is asked to.
  while (true) {
    try {
      fClient->WriteLine("from a script");
      break;
    } catch (const Exception&) {
      ASSERT_TRUE(WaitUntilMessagesIdle());
    }
  }
  EXPECT_EQ(fPeer.ReceiveUntil([](const QByteArray& iData) { return iData.endsWith("\r\n"); }), "from a script\r\n");
  EXPECT_EQ(fCommands->Commands(0), QStringList{});
}
