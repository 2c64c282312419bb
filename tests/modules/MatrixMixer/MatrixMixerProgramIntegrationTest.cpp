#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

class MatrixMixerProgramIntegration : public TTempFolderTest {
protected:
  // The lines pactl lists of that kind ("sink-inputs", "source-outputs") on the test server.
  static QStringList PactlList(const TPulseTestServer& iServer, const QString& iKind) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {"-s", iServer.Address(), "list", "short", iKind});
    EXPECT_TRUE(pactl.waitForFinished(30000)) << "pactl did not end";
    return QString::fromUtf8(pactl.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  static QByteArray ReadFile(const QString& iPath) {
    QFile file(iPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

// The station plays the null sink's monitor on the null sink from a mix-point file in its
// configuration folder: the sound server has the one stream each way while the program runs, the
// saved file names the same point, and a path outside the root folder is refused and not written.
TEST_F(MatrixMixerProgramIntegration, AMixPointFileRoutesTheMonitorToTheSinkAndIsSavedAgain) {
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << pulse.Error().toStdString();
  const QByteArray point = "WASAPI:null.monitor > WASAPI:null";
  WriteTempFile(QStringLiteral("station/config/points.txt"), point + "\n");
  const QString outside = TempPath(QStringLiteral("outside.txt"));

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setStandardOutputFile(TempPath(QStringLiteral("program.log")));
  EndWithTheTest(program);
  program.start(
      QStringLiteral(TREVALON_PROGRAM),
      {"-rootfolder", TempPath(QStringLiteral("station")), "-mode", "selftest",
       "MATRIXMIXER LOAD points.txt;SLEEP 1500;MATRIXMIXER SAVE saved.txt;MATRIXMIXER SAVE " + outside});
  ASSERT_TRUE(program.waitForStarted());
  // Until the program ends: the mix point's input reads the monitor and its source plays on the sink.
  QStringList inputs, outputs;
  while (program.state() != QProcess::NotRunning && (inputs.size() != 1 || outputs.size() != 1)) {
    inputs = PactlList(pulse, QStringLiteral("sink-inputs"));
    outputs = PactlList(pulse, QStringLiteral("source-outputs"));
  }
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString log = QString::fromUtf8(ReadFile(TempPath(QStringLiteral("program.log"))));
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(inputs.size(), 1) << log.toStdString();
  EXPECT_EQ(outputs.size(), 1) << log.toStdString();
  EXPECT_EQ(ReadFile(TempPath(QStringLiteral("station/config/saved.txt"))).trimmed(), point)
      << log.toStdString();
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_TRUE(log.contains("Matrix mixer: refused the file \"" + outside + "\"")) << log.toStdString();
}
