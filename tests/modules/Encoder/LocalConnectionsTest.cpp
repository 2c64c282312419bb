#include "TStreamingTest.h"

#include "modules/Encoder/TAircheckEncoderConnection.h"
#include "support/LoopbackPorts.h"
#include "Classes/Config/IConfiguration.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// What ffprobe says of a file: "codec,rate,channels,duration".
QString ProbeFile(const QString& iPath) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,sample_rate,channels,duration", "-of", "csv=p=0", iPath});
  probe.waitForFinished(60000);
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

}  // namespace

class InternalServerIntegration : public TStreamingTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    const QList<std::pair<QString, QString>> keys = {{"Port", QString::number(fPort)}, {"Format", "MP3"}};
    WriteConnection(iConfig, 0, "Internal Server", keys);
    WriteConnection(iConfig, 1, "Internal Server", keys + QList<std::pair<QString, QString>>{{"Enabled", "off"}});
  }
  const int fPort = FreeLoopbackPort();
};

// The built-in server serves the stream to any HTTP client; a second server on its port fails
// once and stays in error.
TEST_F(InternalServerIntegration, ListenersGetTheStreamAndASecondServerFails) {
  StartStreaming();
  ASSERT_TRUE(PlayUntil([&] { return Connection(0)->GetState() == ecsConnected; })) << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Probe(QStringLiteral("http://127.0.0.1:%1/").arg(fPort)), "mp3,44100,2");
  Connection(1)->SetEnabled(true);
  EXPECT_EQ(Connection(1)->GetState(), ecsError);
  // The system's text of the error, in the locale the suite runs in.
  EXPECT_EQ(CountLog("Error:BASS_Encode_ServerInit: " + QString::fromLocal8Bit(std::strerror(EADDRINUSE))), 1)
      << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Connection(0)->GetState(), ecsConnected);
}

class AircheckIntegration : public TStreamingTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    WriteConnection(iConfig, 0, "Aircheck",
                    {{"Directory", TempPath("rec")}, {"SplitDuration", "1"}, {"AudioFormat", "WAV16"}});
    // An encoder program that ends at once.
    WriteConnection(iConfig, 1, "Aircheck",
                    {{"Enabled", "off"}, {"Directory", TempPath("dead")}, {"AudioFormat", "Custom"},
                     {"EncoderOptions", "true"}, {"FileExtension", "raw"}});
  }
};

// SplitDuration 1: a file per minute of programme, each named by its start, each 60 s to the frame.
TEST_F(AircheckIntegration, ASplitDurationOfOneWritesAFileAMinute) {
  StartStreaming();
  const Ref<TAircheckEncoderConnection> aircheck = Supports<TAircheckEncoderConnection>(Connection(0));
  ASSERT_TRUE(aircheck);
  ASSERT_EQ(aircheck->GetState(), ecsConnected);
  for (int step = 0; step < 1500; ++step) {
    Play(100);
    aircheck->WaitForEncoder();
  }
  Execute(QStringLiteral("ENCODER DISCONNECT"));
  const QStringList files = QDir(TempPath("rec")).entryList(QDir::Files, QDir::Name);
  // The test clock starts on 2024-01-15 at 12:00:00.
  ASSERT_EQ(files, (QStringList{"Aircheck-2024-01-15-12-00-00.wav", "Aircheck-2024-01-15-12-01-00.wav",
                                "Aircheck-2024-01-15-12-02-00.wav"}));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ProbeFile(TempPath("rec/" + files[i])), "pcm_s16le,44100,2,60.000000") << qPrintable(files[i]);
  EXPECT_EQ(CountLog("Info:Encoding into"), 3);
}

// An encoder that ends within a second of its start: one entry, no further file, ecsError.
TEST_F(AircheckIntegration, AnEncoderThatEndsAtOnceIsAnError) {
  StartStreaming();
  Connection(1)->SetEnabled(true);
  ASSERT_TRUE(PlayUntil([&] { return Connection(1)->GetState() == ecsError; })) << qPrintable(LogLines().join('\n'));
  Play(2000);
  EXPECT_EQ(CountLog("Error:Aircheck: Encoder process died"), 1) << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(CountLog("Info:Encoding into " + TempPath("dead")), 1);
}

class LocalAudioConnection : public TStreamingTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    WriteConnection(iConfig, 0, "LocalAudio", {{"PlaybackDevice", "no such device"}});
    WriteConnection(iConfig, 1, "LocalAudio", {{"PlaybackDevice", "NOAUDIO"}});
  }
};

// A device the instance does not have: an error, and the signal stays on the silent device.
TEST_F(LocalAudioConnection, AnUnknownDeviceIsAnError) {
  Execute(QStringLiteral("ENCODER CONNECT"));
  EXPECT_EQ(Connection(0)->GetState(), ecsError);
  EXPECT_EQ(CountLog("Error:Unknown playback device: no such device"), 1) << qPrintable(LogLines().join('\n'));
  EXPECT_EQ(Connection(1)->GetState(), ecsConnected);
  Execute(QStringLiteral("ENCODER DISCONNECT"));
  EXPECT_EQ(Connection(1)->GetState(), ecsDisconnected);
}
