#include "TLoopbackPeer.h"
#include "TRemoteMessageLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"

#include "modules/LWCP/LWCPMessages.h"
#include "modules/LWCP/TVXLWCPRemote.h"

#include <gtest/gtest.h>

namespace {

bool EndsLine(const QByteArray& iData) {
  return iData.endsWith("\r\n");
}

}  // namespace

class VXLWCPRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    fMessages.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }
  // A VX remote with the studio setting, connected to the peer, which has read the login.
  void Connect(const QString& iStudio) {
    ASSERT_NE(fPeer.Port(), 0);
    fRemote = MakeRef<TVXLWCPRemote>(fInstance);
    fMessages = std::make_unique<TRemoteMessageLog>(fInstance, *fRemote,
                                                    QStringList{kLWCPReceive, kLWCPSend, kLWCPCommand, kVXLineEvent});
    const Ref<IConfigValues> values = fRemote->GetConfig();
    values->WriteString("Host", "127.0.0.1");
    values->WriteInteger("Port", fPeer.Port());
    values->WriteString("User", "op\"1");
    values->WriteString("Password", "base64:" + QByteArray("pw").toBase64());
    values->WriteString("Studio", iStudio);
    fRemote->SetConfig(values);
    fRemote->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
    ASSERT_EQ(fPeer.ReceiveUntil(EndsLine), "login cc user=\"op\\\"1\", password=\"pw\"\r\n");
  }
  // The messages of one type, once a line sent after everything else came back as a command.
  std::vector<TRecordedMessage> MessagesOf(const QString& iType, std::size_t iAllCount) {
    std::vector<TRecordedMessage> result;
    for (const TRecordedMessage& message : fMessages->Messages(iAllCount))
      if (message.MessageType == iType) result.push_back(message);
    return result;
  }

  TLoopbackPeer fPeer;
  Ref<TVXLWCPRemote> fRemote;
  std::unique_ptr<TRemoteMessageLog> fMessages;
};

TEST_F(VXLWCPRemoteIntegration, StartsAtPort20518) {
  EXPECT_EQ(MakeRef<TVXLWCPRemote>(fInstance)->GetPort(), 20518);
}

// After a successful login the configured studio is selected: a number by ID, any other text
// (empty too) by its quoted name.
TEST_F(VXLWCPRemoteIntegration, SelectsTheStudioAfterLogin) {
  const std::pair<const char*, const char*> cases[] = {{"3", "select studio id=3\r\n"},
                                                       {"Studio \"A\"", "select studio name=\"Studio \\\"A\\\"\"\r\n"},
                                                       {"", "select studio name=\"\"\r\n"}};
  for (const auto& [studio, selected] : cases) {
    Connect(QString::fromUtf8(studio));
    ASSERT_TRUE(fPeer.Send("ack cc logged=TRUE\r\n"));
    EXPECT_EQ(fPeer.ReceiveUntil(EndsLine), selected) << studio;
    fRemote->SetActive(false);
  }
  EXPECT_TRUE(LogLines().contains("Info:Telos VX LWCP: logged in")) << LogLines().join('\n').toStdString();
}

// One received line: one "LWCP_RECEIVE", one "LWCP_COMMAND" with the parsed properties, and the
// select line goes out as "LWCP_SEND" too.
TEST_F(VXLWCPRemoteIntegration, AnnouncesWhatItReceivesUnderstandsAndSends) {
  Connect("3");
  ASSERT_TRUE(fPeer.Send("ack cc logged=TRUE\r\n"));
  ASSERT_EQ(fPeer.ReceiveUntil(EndsLine), "select studio id=3\r\n");
  const std::vector<TRecordedMessage> messages = fMessages->Messages(4);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].MessageType, kLWCPSend);
  EXPECT_EQ(messages[0].Data.value(0).toString(), "login cc user=\"op\\\"1\", password=\"pw\"");
  EXPECT_EQ(messages[1].MessageType, kLWCPReceive);
  EXPECT_EQ(messages[1].Data.value(0).toString(), "ack cc logged=TRUE");
  EXPECT_EQ(messages[2].MessageType, kLWCPCommand);
  EXPECT_EQ(messages[2].Data.value(0).toString(), "ack");
  EXPECT_EQ(messages[2].Data.value(1).toString(), "cc");
  EXPECT_EQ(messages[2].Data.value(2).value<Ref<IPersistentStorage>>()->AsJSon(false, false),
            R"({"logged":"TRUE"})");
  EXPECT_EQ(messages[3].MessageType, kLWCPSend);
  EXPECT_EQ(messages[3].Data.value(0).toString(), "select studio id=3");
}

// Lines end at CR or LF; a line cut over two reads is handled once; lines without properties
// after the object, and properties that do not parse, are logged and dropped; a failed login and
// an error answer are logged; nothing of it stops the lines after it.
TEST_F(VXLWCPRemoteIntegration, HandlesEveryLineOnItsOwn) {
  Connect("3");
  ASSERT_TRUE(fPeer.Send("event studio.line#1 busy=TR"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_TRUE(fPeer.Send("UE\rack studio\nset x level=-20\r\nack cc logged=FALSE\r\n"
                         "ack studio $status=ERR $msg=\"no such studio\"\nevent studio.line#2 busy=FALSE\r\n"));
  // Received: 6 lines; understood: 4 (the line event, the failed login, the error answer, the last).
  const std::vector<TRecordedMessage> received = MessagesOf(kLWCPReceive, 1 + 6 + 4 + 2);
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(received[0].Data.value(0).toString(), "event studio.line#1 busy=TRUE");
  EXPECT_EQ(MessagesOf(kLWCPCommand, 0).size(), 4u);
  EXPECT_EQ(MessagesOf(kVXLineEvent, 0).size(), 2u);
  const QStringList log = LogLines();
  for (const char* line : {"Warning:LWCP: Unexpected input: ack studio", "Warning:LWCP: Parse error: Syntax error (1)",
                           "Error:Telos VX LWCP: login failed", "Error:Telos VX LWCP: no such studio"})
    EXPECT_TRUE(log.contains(line)) << line << "\n" << log.join('\n').toStdString();
  // Neither the failed login nor the error answer selected a studio.
  EXPECT_EQ(MessagesOf(kLWCPSend, 0).size(), 1u);
}

TEST_F(VXLWCPRemoteIntegration, ReportsLineEvents) {
  Connect("3");
  ASSERT_TRUE(fPeer.Send("event studio.line#12 busy=TRUE hybrid=2 comment=\"hi\" state=IDLE callstate=\"ringing\" "
                         "time=1234567 cause=4 remote=\"r\" caller_id=\"555\" direction=IN\r\n"
                         "event studio.line state=IDLE\r\n"
                         "event studio.lines busy=TRUE\r\n"
                         "event studio.line#3 busy=true\r\n"));
  const std::vector<TRecordedMessage> events = MessagesOf(kVXLineEvent, 1 + 4 + 4 + 3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Data, (QVariantList{12, qint64(2), "hi", "IDLE", "ringing", qint64(1234567), qint64(4), true,
                                          "r", "555", "IN"}));
  EXPECT_EQ(events[1].Data,
            (QVariantList{0, qint64(0), "", "IDLE", "", qint64(0), qint64(0), false, "", "", ""}));
  // Only the word TRUE means busy.
  EXPECT_EQ(events[2].Data.value(0), 3);
  EXPECT_EQ(events[2].Data.value(7), false);
}

TEST_F(VXLWCPRemoteIntegration, SendsTheCallOperations) {
  Connect("3");
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { fRemote->CallNumber(0, "12\"3"); }, "call studio.line number=\"12\\\"3\"\r\n"},
      {[&] { fRemote->CallNumber(2, "555"); }, "call studio.line#2 number=\"555\"\r\n"},
      {[&] { fRemote->DropCall(2); }, "drop studio.line#2\r\n"},
      {[&] { fRemote->TakeCall(0); }, "take studio.line\r\n"},
      {[&] { fRemote->HoldCall(4, true); }, "hold studio.line#4 ready=TRUE\r\n"},
      {[&] { fRemote->HoldCall(4, false); }, "hold studio.line#4 ready=FALSE\r\n"},
      {[&] { fRemote->SelectStudio(" 7 "); }, "select studio id=7\r\n"}};
  for (const auto& [operation, line] : cases) {
    operation();
    EXPECT_EQ(fPeer.ReceiveUntil(EndsLine), line);
  }
  fRemote->SetActive(false);
  EXPECT_TRUE(fPeer.ClosedByRemote());
  try {
    fRemote->DropCall(1);
    FAIL() << "sent without a connection";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not connected");
  }
}
