#include "TIcyTestServer.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <memory>

class StreamMonitorProgramIntegration : public TTempFolderTest {};

// A headless station monitoring two streams of loopback servers (priorities 1 and 2), whose action
// lists log "monitor on" and "monitor off": the first stream goes on air (logged like an item on
// air), the second takes over while the first is gone and gives way when it is back; when both are
// gone the off-air actions run. The servers send at a live pace, so a dropped stream ends soon.
TEST_F(StreamMonitorProgramIntegration, TheBestStreamGoesOnAirAndTheActionsFollow) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = 2;
  fixture.EncoderArguments = {QStringLiteral("-c:a"),           QStringLiteral("libmp3lame"),
                              QStringLiteral("-write_xing"),    QStringLiteral("0"),
                              QStringLiteral("-id3v2_version"), QStringLiteral("0")};
  QFile audioFile(AudioFixturePath(fixture));
  ASSERT_TRUE(audioFile.open(QIODevice::ReadOnly));
  const QByteArray audio = audioFile.readAll();
  std::array<std::unique_ptr<TIcyTestServer>, 2> servers;
  for (auto& server : servers) {
    server = std::make_unique<TIcyTestServer>(audio, [](int) { return QByteArray(); });
    server->SetPaced(true);
  }

  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // A short network buffer, so that a dropped stream plays out soon.
  WriteTempFile("station/config/bass.ini", "[General]\r\nNetworkBuffer=1000\r\n");
  QByteArray streams;
  for (int i = 0; i < 2; ++i)
    streams += "[Stream" + QByteArray::number(i) +
               "]\r\nType=Stream\r\nURL=" + servers[std::size_t(i)]->URL("/live") +
               "\r\nDescription=Stream " + QByteArray::number(i + 1) +
               "\r\nPriority=" + QByteArray::number(i + 1) + "\r\nCheckInterval=1\r\n";
  WriteTempFile("station/config/StreamMonitor.ini", streams);
  for (const auto& [file, text] : {std::pair{"OnAir", "monitor on"}, std::pair{"OffAir", "monitor off"}})
    WriteTempFile(
        QStringLiteral("station/config/StreamMonitor%1Actions.tra").arg(QLatin1String(file)),
        QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="ExecuteCommand">)") +
            "<Command>SYSTEMLOG " + text + "</Command></Action></ActionList>");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 15000"});
  const auto line = [&](int iStream, const char* iState) {
    return QStringLiteral("Stream Monitor: Stream Stream %1 (%2) is now %3")
        .arg(iStream)
        .arg(QString::fromLatin1(servers[std::size_t(iStream - 1)]->URL("/live")), QLatin1String(iState));
  };
  QString log;
  // Reads the program's output until the text is there the given number of times.
  const auto until = [&](const QString& iText, int iCount) {
    if (log.count(iText) >= iCount) return;
    log += ReadOutputUntil(program, [&](const QString& iNew) { return (log + iNew).count(iText) >= iCount; });
  };
  // Whichever stream is prepared first, the first one ends on air and the second waits.
  until(line(1, "on air"), 1);
  until(QStringLiteral("monitor on"), 1);
  until(line(2, "available"), log.count(line(2, "on air")) + 1);
  // The first stream ends: the second takes over; it is back: the second gives way.
  servers[0]->SetRefusing(true);
  servers[0]->DropConnections();
  until(line(1, "offline"), 1);
  until(line(2, "on air"), log.count(line(2, "available")));
  servers[0]->SetRefusing(false);
  until(line(1, "on air"), 2);
  until(line(2, "available"), log.count(line(2, "on air")) + 1);
  // Both end: the off-air actions run.
  for (auto& server : servers) {
    server->SetRefusing(true);
    server->DropConnections();
  }
  until(QStringLiteral("monitor off"), 1);
  if (program.state() != QProcess::NotRunning) {
    EXPECT_TRUE(program.waitForFinished(120000)) << log.toStdString();
  }
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();

  qsizetype from = 0;
  for (const QString& step : {line(1, "available"), line(1, "on air"), line(1, "offline"), line(2, "on air"),
                              line(1, "available"), line(1, "on air"), line(1, "offline")}) {
    const qsizetype at = log.indexOf(step, from);
    ASSERT_GE(at, 0) << step.toStdString() << "\n" << log.toStdString();
    from = at + step.size();
  }
  EXPECT_EQ(log.count(QLatin1String("monitor off")), 1) << log.toStdString();
  EXPECT_LT(log.indexOf(QLatin1String("monitor on")), log.indexOf(line(1, "offline")));
  EXPECT_EQ(log.count(QLatin1String("monitor on")), 1) << log.toStdString();
  // The stream on air is logged like any item on air.
  EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\tStart: [^\n]*\\(Stream 1\\)\n"))))
      << log.toStdString();
}
