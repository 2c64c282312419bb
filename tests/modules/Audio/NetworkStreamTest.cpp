#include "TAudioEngineTest.h"
#include "TIcyTestServer.h"

#include "modules/Audio/IBassAudioSource.h"
#include "modules/Audio/TBassHTTPStreamData.h"
#include "modules/Audio/TBassNetworkStream.h"
#include "modules/Core/TCoreModule.h"
#include "support/AudioFixtures.h"
#include "support/TestCertificates.h"
#include "support/LoopbackPorts.h"
#include "support/TIcecastServer.h"
#include "support/TestProcesses.h"
#include "Playlist/AudioEngineServices.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

// An MP3 of distinct tones left and right, without tags or an info frame, so that it can be sent
// over and over as one endless stream.
QByteArray StreamAudio(double iSeconds) {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = iSeconds;
  fixture.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):d=%1:s=%2");
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                              QStringLiteral("128k"), QStringLiteral("-write_xing"), QStringLiteral("0"),
                              QStringLiteral("-id3v2_version"), QStringLiteral("0")};
  QFile file(AudioFixturePath(fixture));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

std::int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

}  // namespace

// Network streams from a loopback ICY server, played on the no-audio device's virtual clock. The
// network itself runs in real time, so conditions are awaited (with a deadline), never slept for.
class NetworkStreamIntegration : public TAudioEngineTest {
protected:
  void SetUp() override {
    TAudioEngineTest::SetUp();
    fServer = std::make_unique<TIcyTestServer>(StreamAudio(5.0), [this](int iBlock) {
      return iBlock < 2 ? QByteArray() : "StreamTitle='" + fTitle + "';StreamUrl='';";
    });
  }
  void TearDown() override {
    fSources.clear();
    TAudioEngineTest::TearDown();
    fServer.reset();
  }

  Ref<IAudioSource> BuildStream(const QByteArray& iPath, int iTimeout) {
    const Ref<IStreamSourceBuilder> device =
        Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
    const Ref<IAudioSource> source =
        device->BuildNetworkStreamSource(NewItem(0), QString::fromLatin1(fServer->URL(iPath)), 0, 0, iTimeout);
    source->AddObserver(fEvents->Handle());
    fSources.push_back(source);
    return source;
  }
  Ref<TBassHTTPStreamData> StreamData(const QByteArray& iPath) {
    return Supports<TBassHTTPStreamData>(GetHTTPStreamData(Ref<IInstanceData>(fInstance), QString::fromLatin1(fServer->URL(iPath))));
  }

  // Renders the no-audio output (and so drains the downloads) in 100 ms steps until iDone, for at
  // most 60 s of real time (a safety net for a loaded machine, not a measure).
  bool PlayUntil(const std::function<bool()>& iDone, bool iRender = true) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!iDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (iRender)
        Play(100);
      else
        EXPECT_TRUE(WaitUntilMessagesIdle());
    }
    return true;
  }
  std::vector<TRecordedMessage> Messages(const QString& iType) {
    std::vector<TRecordedMessage> found;
    for (const TRecordedMessage& message : fEvents->Messages())
      if (message.MessageType == iType) found.push_back(message);
    return found;
  }
  bool Audible(const Ref<IAudioSource>& iSource) {
    TLevelArray levels;
    Supports<ILevelInfo>(iSource)->GetLevels(levels);
    return !levels.empty() && levels[0] > 0.1f;
  }

  std::unique_ptr<TIcyTestServer> fServer;
  QByteArray fTitle = "First song";
  std::vector<Ref<IAudioSource>> fSources;
};

TEST_F(NetworkStreamIntegration, PlayersOfOneURLShareADownloadAndHearTheStreamWithItsTitle) {
  const Ref<IAudioSource> onAir = BuildStream("/stream", 0);
  const Ref<IAudioSource> preListen = BuildStream("/stream", 0);
  EXPECT_EQ(fServer->Connections(), 1);
  EXPECT_TRUE(fServer->LastRequest().toLower().contains("icy-metadata: 1"));
  EXPECT_TRUE(onAir->GetCapabilities().Contains(ascDynamicTitle));
  EXPECT_EQ(onAir->GetDynamicTitle(), QStringLiteral("First song"));
  onAir->Start();
  preListen->Start();
  ASSERT_TRUE(PlayUntil([&] { return Audible(onAir) && Audible(preListen); }));
  // Another spelling of the URL is another stream.
  BuildStream("/Stream", 0);
  EXPECT_EQ(fServer->Connections(), 2);

  const Ref<TBassHTTPStreamData> data = StreamData("/stream");
  data->AddObserver(fEvents->Handle());
  fTitle = "Second song";
  ASSERT_TRUE(PlayUntil([&] { return onAir->GetDynamicTitle() == QStringLiteral("Second song"); }));
  Play(2000);
  // The title repeats in every block, but changed once.
  const auto titles = Messages(kStreamDataSongTitle);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].Data.value(0).toString(), QStringLiteral("Second song"));
}

TEST_F(NetworkStreamIntegration, APlaylistBehindTheURLLeadsToTheStream) {
  const Ref<IAudioSource> source = BuildStream("/radio.pls", 0);
  EXPECT_EQ(fServer->Connections(), 2);
  EXPECT_TRUE(fServer->LastRequest().startsWith("GET /stream "));
  source->Start();
  ASSERT_TRUE(PlayUntil([&] { return Audible(source); }));
  // A playlist is read up to 64 KiB.
  try {
    BuildStream("/big.pls", 0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().endsWith(QStringLiteral("The playlist is too large"))) << error.what();
  }
}

TEST_F(NetworkStreamIntegration, ALostConnectionIsReportedAndRetriedEverySecondUntilTheSameClientsPlayAgain) {
  const Ref<IAudioSource> endsAtOnce = BuildStream("/stream", -1);
  const Ref<IAudioSource> waits = BuildStream("/stream", 5);
  const Ref<IAudioSource> never = BuildStream("/stream", 0);
  const Ref<TBassHTTPStreamData> data = StreamData("/stream");
  data->AddObserver(fEvents->Handle());
  const TAudioHandle clientA = Supports<IBassAudioSource>(endsAtOnce)->GetChannel();
  const TAudioHandle clientB = Supports<IBassAudioSource>(waits)->GetChannel();
  endsAtOnce->Start();
  waits->Start();
  never->Start();
  ASSERT_TRUE(PlayUntil([&] { return Audible(waits) && Audible(never); }));
  EXPECT_EQ(fServer->Connections(), 1);

  fServer->SetRefusing(true);
  fServer->DropConnections();
  // What the buffer held plays out first.
  ASSERT_TRUE(PlayUntil([&] { return !Messages(kStreamDataConnectionLost).empty(); }));
  EXPECT_EQ(Messages(kStreamDataConnectionLost)[0].Data.value(0).toLongLong(), 0);
  EXPECT_EQ(waits->GetDynamicTitle(), QStringLiteral("Connection lost"));
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  EXPECT_FALSE(endsAtOnce->GetIsPlaying());
  EXPECT_TRUE(waits->GetIsPlaying());

  // One attempt a second after the loss, on the clock; refused. (The loss was seen up to one
  // render step after it happened.)
  const int connections = fServer->Connections();
  fClock.Advance(1000);
  ASSERT_TRUE(PlayUntil([&] { return Messages(kStreamDataConnectionLost).size() == 2; }, false));
  const std::int64_t elapsed = Messages(kStreamDataConnectionLost)[1].Data.value(0).toLongLong();
  EXPECT_GE(elapsed, 1000);
  EXPECT_LT(elapsed, 1100);
  EXPECT_EQ(fServer->Connections(), connections + 1);
  EXPECT_NE(waits->GetDynamicTitle(), QStringLiteral("Connection lost"));
  EXPECT_FALSE(waits->GetDynamicTitle().isEmpty());

  // The next one succeeds: the same client streams play the stream again.
  fServer->SetRefusing(false);
  fClock.Advance(1000);
  ASSERT_TRUE(PlayUntil([&] { return !Messages(kConnectionEstablished).empty(); }, false));
  EXPECT_EQ(waits->GetDynamicTitle(), QStringLiteral("First song"));
  EXPECT_EQ(Supports<IBassAudioSource>(waits)->GetChannel(), clientB);
  EXPECT_EQ(Supports<IBassAudioSource>(endsAtOnce)->GetChannel(), clientA);
  // Both players that were still on go on with the stream.
  ASSERT_TRUE(PlayUntil([&] { return Audible(waits) && Audible(never); }));
  EXPECT_TRUE(waits->GetIsPlaying());
  EXPECT_TRUE(never->GetIsPlaying());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(NetworkStreamIntegration, AShoutcastServerPlaysWithItsTitle) {
  fServer->SetShoutcastStatus(true);
  const Ref<IAudioSource> source = BuildStream("/", 0);
  EXPECT_EQ(source->GetDynamicTitle(), QStringLiteral("First song"));
  source->Start();
  ASSERT_TRUE(PlayUntil([&] { return Audible(source); }));
}

// Certificates are verified: a server whose certificate nobody vouches for is refused.
TEST_F(NetworkStreamIntegration, AnHTTPSServerWithAnUntrustedCertificateIsRefused) {
  QString certificate, key;
  ASSERT_TRUE(MakeSelfSignedCertificate(TempPath(), certificate, key));
  const int port = FreeLoopbackPort();
  QProcess server;
  server.start(QStringLiteral("openssl"), {QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-www"),
                                           QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                                           QStringLiteral("-cert"), certificate, QStringLiteral("-key"), key});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Listening(port) && std::chrono::steady_clock::now() < deadline && server.state() != QProcess::NotRunning)
    server.waitForFinished(20);
  ASSERT_TRUE(Listening(port)) << "openssl s_server did not start";
  const Ref<IStreamSourceBuilder> device =
      Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  try {
    device->BuildNetworkStreamSource(NewItem(0), QStringLiteral("https://127.0.0.1:%1/stream").arg(port), 0, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << error.what();
  }
  server.kill();
  server.waitForFinished(5000);
}

TEST_F(NetworkStreamIntegration, AnUnreachableURLFailsTheSource) {
  fServer->SetRefusing(true);
  EXPECT_THROW(BuildStream("/stream", 0), Exception);
  const Ref<IStreamSourceBuilder> device =
      Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  EXPECT_THROW(device->BuildNetworkStreamSource(NewItem(0), QStringLiteral("file:///etc/passwd"), 0, 0, 0),
               Exception);
}

// The engine's network keys: an integer counts, other text keeps the value; keys for threads this
// engine does not have are reported as without effect.
class NetworkStreamConfiguration : public TInstanceTest {
protected:
  void TearDown() override {
    TBassNetworkStream::SetSettings({});
    TInstanceTest::TearDown();
  }
};

TEST_F(NetworkStreamConfiguration, TheEngineTakesItsKeysFromTheConfiguration) {
  QDir().mkpath(TempPath(QStringLiteral("config")));
  const Ref<TInstanceData> instance =
      CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
  const std::pair<const char*, const char*> keys[] = {{"NetworkBuffer", "10000"},
                                                      {"NetworkPreBuffer", "50"},
                                                      {"NetworkConnectionTimeout", "2500"},
                                                      {"NetworkReadTimeout", "soon"},
                                                      {"UpdateThreads", "2"}};
  for (const auto& [key, value] : keys)
    instance->GetConfig()->WriteString(QStringLiteral("bass"), QStringLiteral("General"), QString::fromLatin1(key),
                                       QString::fromLatin1(value));
  instance->Initialize();
  const TNetworkStreamSettings settings = TBassNetworkStream::Settings();
  EXPECT_EQ(settings.BufferMilliseconds, 10000);
  EXPECT_EQ(settings.PreBufferPercent, 50);
  EXPECT_EQ(settings.ConnectionTimeout, 2500);
  EXPECT_EQ(settings.ReadTimeout, TNetworkStreamSettings().ReadTimeout);
  EXPECT_EQ(settings.BufferBytes(), 400000);
  EXPECT_EQ(settings.PreBufferBytes(), 200000);
  EXPECT_EQ(LogLines().filter(QStringLiteral("\"UpdateThreads\" has no effect")).size(), 1);
  EXPECT_EQ(LogLines().filter(QStringLiteral("\"AsyncFileBuffer\"")).size(), 0);
}

// A server that sends a byte now and then never fills the pre-buffer: the stream fails when its
// connection timeout runs out (on the test clock here), as one that cannot be reached, so that
// automation goes on to the next item instead of waiting with nothing on air.
TEST_F(NetworkStreamIntegration, AStreamWhosePreBufferDoesNotArriveInTimeFails) {
  fServer->SetTrickling(true);
  const std::int64_t start = fClock.Ticks();
  std::future<void> build = std::async(std::launch::async, [this] { BuildStream("/stream", 0); });
  const std::uint32_t timeout = std::uint32_t(TBassNetworkStream::Settings().ConnectionTimeout);
  const bool waiting = fClock.AwaitWaiterUntil(start + timeout);
  // Without the time-out, only a dropped connection ends the build.
  if (!waiting) fServer->DropConnections();
  ASSERT_TRUE(waiting) << "the stream does not wait for its pre-buffer on the clock";
  // The server has the request and trickles.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fServer->LastRequest().isEmpty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fServer->LastRequest().contains("User-Agent: " + TBassNetworkStream::UserAgent() + "\r\n"))
      << fServer->LastRequest().toStdString();
  EXPECT_EQ(build.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  fClock.Advance(timeout);
  try {
    build.get();
    ADD_FAILURE() << "the stream opened";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("timedout"))) << error.Message().toStdString();
  }
}

// Ten minutes of a stream, taken as fast as it decodes: what the connection holds never exceeds
// its buffer, and the process does not grow with the stream.
TEST_F(NetworkStreamIntegration, TenMinutesOfAStreamStayWithinTheBuffer) {
  const Ref<TBassHTTPStreamData> data = StreamData("/stream");
  const TAudioHandle client = data->GetClientStream(asfDecode | asfFloat);
  const std::shared_ptr<const TBassNetworkStream> stream = data->Stream();
  ASSERT_TRUE(stream);
  constexpr std::int64_t kTenMinutes = 128000 / 8 * 600;
  std::vector<float> block(2 * 4096);
  std::int64_t residentAfterWarmUp = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (stream->Buffer().Written() < kTenMinutes && std::chrono::steady_clock::now() < deadline) {
    AudioChannelGetData(client, block.data(), std::uint32_t(block.size() * sizeof(float)));
    if (residentAfterWarmUp < 0 && stream->Buffer().Written() > kTenMinutes / 10) residentAfterWarmUp = ResidentBytes();
  }
  ASSERT_GE(stream->Buffer().Written(), kTenMinutes);
  EXPECT_LE(stream->Buffer().HighWater(), stream->Buffer().Capacity());
  RecordProperty("BufferHighWaterBytes", std::to_string(stream->Buffer().HighWater()));
  const std::int64_t growth = ResidentBytes() - residentAfterWarmUp;
  RecordProperty("ResidentGrowthBytes", std::to_string(growth));
  // Keeping the stream would take 8.6 MiB more from the warm-up on.
  EXPECT_LT(growth, 4 * 1024 * 1024);
  data->FreeClientStream(client);
}

TEST_F(NetworkStreamIntegration, AStreamFromARealIcecastServerPlaysAndItsTitleArrives) {
  const Ref<IStreamSourceBuilder> device =
      Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  // The mount appears once ffmpeg has connected (a slow start on a loaded machine). The port picked
  // free may be taken by another test's connection before Icecast binds it: a server whose mount
  // does not come up is started again on another port.
  std::unique_ptr<TIcecastServer> server;
  Ref<IAudioSource> source;
  QString failures;
  for (int attempt = 0; attempt < 3 && !source; ++attempt) {
    server = std::make_unique<TIcecastServer>();
    QString lastError = QStringLiteral("icecast2 did not start");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server->Running() && !source && std::chrono::steady_clock::now() < deadline) {
      try {
        source = device->BuildNetworkStreamSource(NewItem(0), server->StreamURL(), 0, 0, 0);
      } catch (const Exception& error) {
        lastError = error.Message();
        EXPECT_TRUE(WaitUntilMessagesIdle());
      }
    }
    if (!source) failures += lastError + QLatin1Char('\n') + server->Diagnostics() + QLatin1Char('\n');
  }
  ASSERT_TRUE(source) << "the Icecast mount did not come up:\n" << failures.toStdString();
  TIcecastServer& icecast = *server;
  fSources.push_back(source);
  source->Start();
  ASSERT_TRUE(PlayUntil([&] { return Audible(source); })) << icecast.Diagnostics().toStdString();
  // The title is asked for again each second of waiting until it arrives.
  auto nextRequest = std::chrono::steady_clock::now();
  ASSERT_TRUE(PlayUntil([&] {
    if (std::chrono::steady_clock::now() >= nextRequest) {
      icecast.SetTitle(QStringLiteral("Tone from Icecast"));
      nextRequest = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    }
    return source->GetDynamicTitle() == QStringLiteral("Tone from Icecast");
  })) << icecast.Diagnostics().toStdString();
}
