#include "TestAudioSources.h"
#include "support/AudioFixtures.h"
#include "support/TIcecastServer.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TPulseBackend.h"

#include "Classes/Base/Encodings.h"

#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

class EncoderProgramIntegration : public TTempFolderTest {
protected:
  // What curl gets for a path: the status code on the first line, then the body.
  static QStringList Curl(const QStringList& iArguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{"-s", "-w", "\n%{http_code}"} + iArguments);
    EXPECT_TRUE(curl.waitForFinished(60000)) << "curl did not end";
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().constData();
    const QString output = QString::fromUtf8(curl.readAllStandardOutput());
    const int split = output.lastIndexOf(u'\n');
    return {output.mid(split + 1), output.left(split).trimmed()};
  }
  // A sine file of that frequency and length.
  static QString ToneFile(double iFrequency, double iSeconds) {
    TAudioFixture fixture;
    fixture.Seconds = iSeconds;
    fixture.Source = QStringLiteral("sine=frequency=") + QString::number(iFrequency) + ":duration=%1:sample_rate=%2";
    return AudioFixturePath(fixture);
  }
  // The file's audio as 44.1 kHz stereo floats, decoded by ffmpeg.
  static std::vector<float> DecodedFrames(const QString& iFileName) {
    QProcess decoder;
    decoder.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", iFileName, "-f", "f32le", "-ac", "2",
                                             "-ar", "44100", "-"});
    EXPECT_TRUE(decoder.waitForFinished(120000));
    const QByteArray bytes = decoder.readAllStandardOutput();
    std::vector<float> frames(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(frames.data(), bytes.constData(), frames.size() * sizeof(float));
    return frames;
  }
};

// The program as a station runs it (headless) with a REST remote: the encoder module's endpoints
// answer a user with the permission "Encoder" through the remote.
TEST_F(EncoderProgramIntegration, CurlReadsTheEncodersState) {
  const QString root = TempPath("station");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  // One connection from the configuration: a local output on a device the station does not have.
  WriteTempFile("station/config/encoder.ini",
                "[Connection0]\r\nType=LocalAudio\r\nCustomCaption=Studio monitor\r\nPlaybackDevice=none\r\n");
  {
    TSimpleAuthManager store(root + "/config/auth.db", "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "Encoder"}, "pw");
  }
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", root, "-mode", "selftest", "ENCODER CONNECT;SLEEP 60000"});
  const QString log = ReadOutputUntil(program, [](const QString& iLog) { return RESTListeningPort(iLog) != 0; });
  const int port = RESTListeningPort(log);
  ASSERT_NE(port, 0) << qPrintable(log);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const QStringList login =
      Curl({"--data", "grant_type=password&username=studio&password=pw", base + "/auth/token"});
  ASSERT_EQ(login[0], "200") << qPrintable(login[1]);
  const QString token = QJsonDocument::fromJson(login[1].toUtf8()).object().value("access_token").toString();
  ASSERT_FALSE(token.isEmpty());
  const QString bearer = "Authorization: Bearer " + token;

  // The command before the pause connected the encoder and so its connection.
  QStringList summary;
  for (int attempt = 0; attempt < 600; ++attempt) {
    summary = Curl({"-H", bearer, base + "/encoder/summary"});
    if (QJsonDocument::fromJson(summary[1].toUtf8()).object().value("Connected").toBool()) break;
    QThread::msleep(100);
  }
  EXPECT_EQ(summary[0], "200");
  const QJsonObject state = QJsonDocument::fromJson(summary[1].toUtf8()).object();
  EXPECT_TRUE(state.value("Connected").toBool()) << qPrintable(summary[1]);
  EXPECT_EQ(state.value("Listeners").toInt(-1), 0);
  EXPECT_EQ(state.value("Connections").toArray().size(), 1) << qPrintable(summary[1]);
  const QStringList name = Curl({"-H", bearer, base + "/encoder/connection/0/name"});
  EXPECT_EQ(name[0], "200");
  EXPECT_TRUE(name[1].contains("Studio monitor")) << qPrintable(name[1]);
  // Beyond the list: the list's index error.
  const QStringList beyond = Curl({"-H", bearer, base + "/encoder/connection/1/name"});
  EXPECT_EQ(beyond[0], "500");
  EXPECT_TRUE(beyond[1].contains("List index out of bounds")) << qPrintable(beyond[1]);
  EXPECT_EQ(Curl({"-H", bearer, base + "/encoder/connection/x/name"})[0], "404");
  EXPECT_EQ(Curl({base + "/encoder/summary"})[0], "401");
  program.kill();
  program.waitForFinished(10000);
}

// A station whose encoder streams MP3 to a real Icecast server plays a playlist in automation: the
// mount carries a stream ffprobe decodes, and the playing item's start makes its title the
// stream's.
TEST_F(EncoderProgramIntegration, APlayingItemsStartSetsTheStreamTitle) {
  TIcecastServer server(QStringLiteral("/feed.mp3"), false);
  ASSERT_TRUE(server.Running()) << qPrintable(server.Diagnostics());
  TAudioFixture fixture;
  fixture.Seconds = 120;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "show.trp", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\">"
                                 "<Filename>%1</Filename><Title>Morning Tune</Title><Artist>Band</Artist>"
                                 "<Duration>120.000</Duration></PlaylistItem></Playlist>")
                      .arg(audio)
                      .toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=Encoder\r\n");
  WriteTempFile("station/config/encoder.ini",
                QStringLiteral("[Connection0]\r\nType=Icecast\r\nHostname=127.0.0.1\r\nPort=%1\r\nMount=/live.mp3\r\n"
                               "Format=MP3\r\nPassword=%2\r\nLogFormat=%a - %b\r\nConnectDelay=1\r\n")
                    .arg(server.Port())
                    .arg(EncodePassword(QStringLiteral("source-secret")))
                    .toUtf8());
  // The program writes its log into a file: a pipe nobody reads while the test waits would fill
  // and hold up the program's logging, and with it the program.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setStandardOutputFile(TempPath("program.log"));
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "ENCODER CONNECT;PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 120000"});
  ASSERT_TRUE(program.waitForStarted(30000));
  // The state the test needs, however long a loaded machine takes to reach it.
  QString title;
  for (int attempt = 0; attempt < 1800 && program.state() == QProcess::Running; ++attempt) {
    title = server.Title(QStringLiteral("/live.mp3"));
    if (title == QLatin1String("Band - Morning Tune")) break;
    QThread::msleep(100);
  }
  EXPECT_EQ(title, "Band - Morning Tune") << qPrintable(server.Diagnostics() + TempPath("program.log"));
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,channels", "-of", "csv=p=0",
                                          server.ServerURL() + QStringLiteral("/live.mp3")});
  ASSERT_TRUE(probe.waitForFinished(180000));
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), "mp3,2");
  program.kill();
  program.waitForFinished(10000);
}

// A station on the defaults (no device assigned) with a sound server running: the players play on the
// server's default sink, where the station hears them, and the encoder carries a copy of that, so its
// recording holds the playlist's tone. A cart in pre-listen mode is in neither: pre-listen has no
// device of its own.
TEST_F(EncoderProgramIntegration, OnTheDefaultsTheEncoderRecordsWhatTheStationHears) {
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << pulse.Error().toStdString();
  constexpr double kProgramme = 1000.0;
  constexpr double kPreListen = 3000.0;
  const QString tone = ToneFile(kProgramme, 8.0);
  const QString cart = ToneFile(kPreListen, 8.0);
  ASSERT_FALSE(tone.isEmpty() || cart.isEmpty());
  const QString playlist = WriteTempFile(
      "tone.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
                   tone + "</Filename><Duration>8.000</Duration></PlaylistItem></Playlist>")
                      .toUtf8());
  const QString page = WriteTempFile(
      "page.cwp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CartwallPage><CartwallItems><CartwallItem "
                   "Class=\"Audio\" ID=\"{00000000-0000-0000-0000-000000000001}\" Left=\"0\"><PlaylistItem "
                   "Class=\"File\"><Filename>" +
                   cart + "</Filename></PlaylistItem></CartwallItem></CartwallItems></CartwallPage>")
                      .toUtf8());
  WriteTempFile("station/config/default.cwpx",
                QStringLiteral("<CartwallPages><CartwallPage Filename=\"%1\"/></CartwallPages>").arg(page).toUtf8());
  WriteTempFile("station/config/encoder.ini",
                ("[Connection0]\r\nType=Aircheck\r\nAudioFormat=FLAC\r\nDirectory=" + TempPath("rec") + "\r\n")
                    .toUtf8());

  auto monitor = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(MakeRef<TPulseBackend>(pulse.Address()), QStringLiteral("null.monitor"), monitor,
                    TAudioFormat{44100, 2});
  input.Start();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Address());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setStandardOutputFile(TempPath("program.log"));
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "ENCODER CONNECT;CARTWALL MODE PFL;CARTWALL 1 START;PLAYLIST 1 LOAD " + playlist +
                     ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 8000"});
  const std::vector<float> heard = ReadUntilTone(*monitor, 44100, kProgramme, 0.06, 44100);
  ASSERT_TRUE(program.waitForFinished(120000));
  input.Stop();
  QFile logFile(TempPath("program.log"));
  EXPECT_TRUE(logFile.open(QIODevice::ReadOnly));
  const std::string log = logFile.readAll().toStdString();
  ASSERT_EQ(program.exitCode(), 0) << log;
  EXPECT_FALSE(QString::fromStdString(log).contains(QStringLiteral("Nothing feeds the encoder"))) << log;
  // Pre-listen is not logged as aired; the instance says that it began.
  EXPECT_TRUE(QString::fromStdString(log).contains(QStringLiteral("INSTANCE_PFLON"))) << log;
  EXPECT_FALSE(QString::fromStdString(log).contains("\tStart: " + cart)) << log;

  // The file's sine has an eighth of full scale.
  ASSERT_EQ(heard.size(), 44100u * 2) << log;
  EXPECT_GT(LoudestToneLevel(heard, 2, 44100, kProgramme), 0.06) << log;
  EXPECT_LT(LoudestToneLevel(heard, 2, 44100, kPreListen), 0.01) << log;

  const QStringList files = QDir(TempPath("rec")).entryList({"*.flac"}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << log;
  const std::vector<float> recorded = DecodedFrames(TempPath("rec/") + files[0]);
  ASSERT_GE(recorded.size(), 44100u * 2) << log;
  EXPECT_GT(LoudestToneLevel(recorded, 2, 44100, kProgramme), 0.06) << log;
  EXPECT_LT(LoudestToneLevel(recorded, 2, 44100, kPreListen), 0.01) << log;
}
