/*
 * Implements the helpers for tests that stream with real programs and servers. StartStreaming
 * plays a tone into the encoder and connects it; PlayUntil then moves the programme on in small
 * steps until a condition holds, and Probe uses it to keep the stream flowing while ffprobe reads.
 */
#include "TStreamingTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "support/AudioFixtures.h"
#include "support/TestProcesses.h"
#include "Classes/Config/IConfiguration.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

void TStreamingTest::TearDown() {
  // The tone is null in tests that never called StartStreaming. It is stopped and released before
  // the base class drops the encoder.
  if (fTone) fTone->Stop();
  fTone = nullptr;
  TEncoderTest::TearDown();
}

void TStreamingTest::WriteConnection(IConfiguration& iConfig, int iIndex, const QString& iType,
                                     const QList<std::pair<QString, QString>>& iKeys) {
  const QString section = QStringLiteral("Connection%1").arg(iIndex);
  iConfig.WriteString(QStringLiteral("encoder"), section, QStringLiteral("Type"), iType);
  for (const auto& [key, value] : iKeys) iConfig.WriteString(QStringLiteral("encoder"), section, key, value);
}

void TStreamingTest::StartStreaming() {
  TAudioFixture tone;
  tone.Seconds = 600;
  fTone = BuildSource(NewItem(600.0), AudioFixturePath(tone), QStringLiteral("Encoder"));
  fTone->Start();
  Execute(QStringLiteral("ENCODER CONNECT"));
}

bool TStreamingTest::PlayUntil(const std::function<bool()>& iDone) {
  // The limit is real time, not the test clock. A step renders 20 ms and sleeps at least 10 ms, so
  // 180 s cover at most about 360 s of programme, within the 600 s of the tone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Play(20);
    // The programs and servers run in real time; the programme need not run far ahead of them.
    QThread::msleep(10);
  }
  return true;
}

QString TStreamingTest::Probe(const QString& iURL) {
  QProcess probe;
  EndWithTheTest(probe);
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", iURL});
  // The stream has to play on, or ffprobe would wait for data. The check of the state also ends
  // the wait when the program could not be started, where waitForFinished gives false.
  EXPECT_TRUE(PlayUntil([&] { return probe.waitForFinished(0) || probe.state() == QProcess::NotRunning; }));
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

int TStreamingTest::CountLog(const QString& iText) {
  int count = 0;
  // Counts lines, so a line that holds the text twice counts once.
  for (const QString& line : LogLines()) count += line.contains(iText) ? 1 : 0;
  return count;
}

Ref<IEncoderConnection> TStreamingTest::Connection(int iIndex) {
  return fEncoder->GetConnections()->GetItem(iIndex);
}
