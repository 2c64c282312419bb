#include "TDatagramInbox.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class NetworkSyncProgramIntegration : public TTempFolderTest {
protected:
  // A station of on-air group 1 on the test's port, broadcasting on the loopback network; it starts
  // off air, so that only the commands change the state.
  void WriteStation(const QString& iFolder, const QByteArray& iClientSettings, const QByteArray& iCommands, int iPort) {
    WriteTempFile(iFolder + "/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile(iFolder + "/config/Trevalon.ini", "[Options]\r\nStartOnAir=off\r\n");
    WriteTempFile(iFolder + "/config/NetworkSync.ini",
                  "[UDP]\r\nPort=" + QByteArray::number(iPort) +
                      "\r\nBroadcastAddress=127.255.255.255\r\n[OnAirSync]\r\nEnabled=on\r\nGroupID=1\r\n" +
                      iClientSettings + "[Commands]\r\n" + iCommands);
  }

  void Start(QProcess& ioProgram, const QString& iFolder, const QString& iCommands) {
    ioProgram.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(ioProgram);
    ioProgram.start(QStringLiteral(TREVALON_PROGRAM),
                    {"-rootfolder", TempPath(iFolder), "-mode", "selftest", iCommands});
  }
};

// The on-air changes the program's log shows, as "T|<source>" (on air) or "F|<source>".
QStringList OnAirChanges(const QString& iLog) {
  QStringList changes;
  static const QRegularExpression change(QStringLiteral("INSTANCE_ONAIRCHANGE \\S+ ([TF]) ([A-Z]*)"));
  for (auto match = change.globalMatch(iLog); match.hasNext();) {
    const QRegularExpressionMatch found = match.next();
    changes.append(found.captured(1) + u'|' + found.captured(2));
  }
  return changes;
}

// Two programs of one group hand the on-air state to each other, and a command forwarded by one
// runs on the other; no datagram comes back to its sender, and the hand-over does not bounce.
TEST_F(NetworkSyncProgramIntegration, TwoStationsHandOverOnAirAndForwardCommands) {
  TDatagramInbox inbox;
  ASSERT_NE(inbox.Port(), 0);
  WriteStation("a", "ClientID=A\r\nDefaultClientID=B\r\n", "OutgoingPrefix=NETWORK\r\n", inbox.Port());
  WriteStation("b", "ClientID=B\r\n", "IncomingPrefix0=STUDIO2\r\n", inbox.Port());

  QProcess b;
  Start(b, "b", "ON AIR;SLEEP 8000");
  QString logB = ReadOutputUntil(b, [](const QString& iLog) { return iLog.contains("INSTANCE_ONAIRCHANGE"); });
  ASSERT_TRUE(logB.contains("INSTANCE_ONAIRCHANGE")) << logB.toStdString();
  const QString greet = WriteTempFile(
      "greet.trs", "begin Instance.SendNetworkMessage('GREETING', JSONToPersistentStorage('{\"Studio\": \"A\"}')); end.\n");
  QProcess a;
  Start(a, "a", "SLEEP 1000;ON AIR;SLEEP 1000;OFF AIR;SLEEP 1000;NETWORK STUDIO2 SYSTEMLOG hello;RUNSCRIPT " + greet);
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  const QString logA = QString::fromUtf8(a.readAll());
  logB += QString::fromUtf8(b.readAll());
  EXPECT_EQ(a.exitCode(), 0) << logA.toStdString();
  EXPECT_EQ(b.exitCode(), 0) << logB.toStdString();

  EXPECT_EQ(OnAirChanges(logA), (QStringList{"T|", "F|"})) << logA.toStdString();
  EXPECT_EQ(OnAirChanges(logB), (QStringList{"T|", "F|NETWORKSYNC", "T|"})) << logB.toStdString();
  const qsizetype onAirAgain = logB.lastIndexOf("INSTANCE_ONAIRCHANGE");
  const qsizetype hello = logB.indexOf("\tInformation\thello\n");
  EXPECT_GT(hello, onAirAgain) << logB.toStdString();
  EXPECT_FALSE(logA.contains("\tInformation\thello\n")) << logA.toStdString();

  // What went over the network: B's first status came before A started, A sent three messages and
  // B one more status when A asked it to go on air; A's script sent its message beside them.
  QStringList sent;
  QString greeting;
  for (int i = 0; i < 6; ++i) {
    const QByteArray datagram = inbox.Next();
    ASSERT_FALSE(datagram.isEmpty()) << sent.join(' ').toStdString();
    const Ref<IPersistentObject> message = JSONBytesToPersistentStorage(datagram)->AsObject();
    sent.append(message->FindString(QStringLiteral("Type"), {}) + u'|' + message->FindString(QStringLiteral("Sender"), {}));
    if (sent.last().startsWith("GREETING|")) greeting = QString::fromUtf8(datagram);
  }
  const QString senderB = sent.first().section(u'|', 1);
  const QString senderA = sent.filter("EXECUTE|").value(0).section(u'|', 1);
  EXPECT_NE(senderA, senderB);
  EXPECT_TRUE(sent.removeOne("GREETING|" + senderA)) << sent.join(' ').toStdString();
  EXPECT_TRUE(greeting.contains(R"("Data":{"Studio":"A"})")) << greeting.toStdString();
  EXPECT_EQ(sent, (QStringList{"ONAIR_STATUS|" + senderB, "ONAIR_STATUS|" + senderA, "ONAIR_REQUEST|" + senderA,
                               "ONAIR_STATUS|" + senderB, "EXECUTE|" + senderA}));
  // B's instance announced A's message as "NETWORKMSG" with its type and sender.
  EXPECT_TRUE(logB.contains(QRegularExpression("NETWORKMSG \\S+ GREETING " + QRegularExpression::escape(senderA))))
      << logB.toStdString();
  // Each program hears the other's messages, never its own.
  EXPECT_TRUE(logB.contains(senderA)) << logB.toStdString();
  EXPECT_TRUE(logA.contains(senderB)) << logA.toStdString();
  EXPECT_FALSE(logA.contains(senderA)) << logA.toStdString();
  EXPECT_FALSE(logB.contains(senderB)) << logB.toStdString();
}

}  // namespace
