#include "TDatagramInbox.h"
#include "TLoopbackPeer.h"

#include "support/AudioFixtures.h"
#include "support/LoopbackPorts.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <thread>

#include <gtest/gtest.h>

class NetworkLogProgramIntegration : public TTempFolderTest {};

namespace {

// "<title>|<seconds>" of a message made from the template "%b|%e" CR LF "%a" CR LF, checked for
// the artist line; the seconds as 0 or as "played" (above 0).
QString Summary(const QByteArray& iMessage) {
  const QString text = QString::fromUtf8(iMessage);
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  if (lines.size() != 3 || lines[1] != QLatin1String("Band") || !lines[2].isEmpty()) return "malformed: " + text;
  const QString title = lines[0].section(u'|', 0, 0);
  // The program writes the decimal separator of its locale.
  const double seconds = lines[0].section(u'|', 1).replace(u',', u'.').toDouble();
  return title + (seconds == 0 ? QStringLiteral("|0") : seconds > 0 ? QStringLiteral("|played") : QStringLiteral("|?"));
}

}  // namespace

// A station whose log outputs send to the test plays 20 short items with non-ASCII titles: the TCP
// and the UDP output with the scope "All" send a start message (duration 0) and a stop message (the
// played duration) for each, in playing order, as UTF-8 with the template's CR LF kept; an output
// with the scope "-" sends nothing, and one whose receiver is gone logs a "Logging error" per
// message.
TEST_F(NetworkLogProgramIntegration, PlayedItemsAreSentInOrderToTCPAndUDPReceivers) {
  constexpr int kItems = 20;
  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  QStringList expected;
  for (int i = 1; i <= kItems; ++i) {
    const QString title = QString::fromUtf8("Caf\xC3\xA9 %1").arg(i, 2, 10, QLatin1Char('0'));
    items += QStringLiteral(
                 "<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title><Artist>Band</Artist>"
                 "<Duration>0.200</Duration></PlaylistItem>")
                 .arg(audio, title);
    expected << title + "|0" << title + "|played";
  }
  const QString playlist =
      WriteTempFile("show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  TLoopbackPeer tcpReceiver;
  ASSERT_NE(tcpReceiver.Port(), 0);
  TDatagramInbox udpReceiver;
  ASSERT_NE(udpReceiver.Port(), 0);
  const int closedPort = FreeLoopbackPort();
  const QByteArray messageTemplate = "Template=**multiline**\"%b|%e\",%a\r\n";
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/logging.ini",
                "[LogInterface0]\r\nType=TCP\r\nOptions=-\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(tcpReceiver.Port()) + "\r\nScope=All\r\n" + messageTemplate +
                    "[LogInterface1]\r\nType=UDP\r\nOptions=-\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(udpReceiver.Port()) + "\r\nScope=All\r\n" + messageTemplate +
                    "[LogInterface2]\r\nType=UDP\r\nOptions=-\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(udpReceiver.Port()) + "\r\nScope=-\r\nTemplate=never\r\n" +
                    "[LogInterface3]\r\nType=TCP\r\nOptions=-\r\nHost=127.0.0.1\r\nPort=" +
                    QByteArray::number(closedPort) + "\r\nScope=OnStart\r\nTemplate=lost\r\n");

  // Every message is a connection of its own: they are taken while the program plays.
  QStringList tcpMessages;
  std::thread acceptor([&] {
    for (int i = 0; i < 2 * kItems && tcpReceiver.Accept(); ++i)
      tcpMessages.append(Summary(tcpReceiver.ReceiveUntil([](const QByteArray&) { return false; })));
  });
  // The program plays on the wall clock: the pause leaves a loaded machine ample time beyond the
  // 4 s of audio.
  QProcess program;
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 12000"});
  const bool finished = program.waitForFinished(120000);
  acceptor.join();
  ASSERT_TRUE(finished);
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();

  EXPECT_EQ(tcpMessages, expected) << log.toStdString();
  // A datagram of the test's own after the program's end comes after all of the program's.
  udpReceiver.Send("127.0.0.1", udpReceiver.Port(), "end");
  QStringList udpMessages;
  for (QByteArray datagram; (datagram = udpReceiver.Next()) != "end" && !datagram.isEmpty();)
    udpMessages.append(Summary(datagram));
  EXPECT_EQ(udpMessages, expected);
  const QString lostError =
      QStringLiteral("Logging error (TCP (127.0.0.1:%1)): ").arg(closedPort);
  EXPECT_EQ(log.count(lostError), kItems) << log.toStdString();
  EXPECT_EQ(log.count("Logging error"), kItems) << log.toStdString();
}
