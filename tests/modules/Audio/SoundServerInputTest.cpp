#include "TAudioEngineTest.h"
#include "TestAudioSources.h"

#include "modules/Audio/BassDeviceDiscovery.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "support/AudioFixtures.h"
#include "support/TestSoundServers.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/TInfiniteLiveFeedPlaylistItem.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Files/TMemoryFileData.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/devices/TPulseBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <jack/jack.h>

// The inputs of real sound servers, started by the tests on private sockets and names. The servers
// run in real time: the engine's clock is moved on while the test waits for what they deliver.
class TSoundServerInputTest : public TAudioEngineTest {
protected:
  void TearDown() override {
    fOutput.reset();
    fSources.clear();
    RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
    TAudioEngineTest::TearDown();
  }

  // Moves the clock on with real time, in steps of at least 10 ms, until iDone, for at most a minute
  // of real time: a recorder, which reads up to twice what the clock moved on, keeps up with the
  // server.
  bool PlayUntil(const std::function<bool()>& iDone) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + minutes(1);
    auto last = steady_clock::now();
    while (!iDone()) {
      const auto now = steady_clock::now();
      if (now > deadline) return false;
      const auto elapsed = duration_cast<milliseconds>(now - last).count();
      last = now;
      Play(std::max<int>(10, int((elapsed + 9) / 10 * 10)));
    }
    return true;
  }
  bool LogHas(const QString& iStart) {
    const QStringList lines = LogLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& iLine) { return iLine.startsWith(iStart); });
  }
  // The devices of the sound systems, found as the module finds them at its start.
  void Discover(const TBassSoundSystems& iSystems) {
    fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), iSystems);
  }
  Ref<IBassRecordDevice> RecordDevice(const QString& iID) {
    return Supports<IBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(iID));
  }
  Ref<IPlaybackDevice> NoAudioOutput() {
    return Supports<IPlaybackDevice>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  }
  // A tone played on an endpoint of a back end, as a player of another program would.
  void PlayTone(const Ref<IAudioBackend>& iBackend, const QString& iEndpoint, TAudioFormat iFormat) {
    TAudioOutputSettings settings;
    settings.Name = QStringLiteral("tone");
    settings.Format = iFormat;
    settings.PeriodFrames = static_cast<int>(iFormat.FramesFor(0.01));
    fOutput =
        std::make_unique<TAudioOutput>(iBackend, iEndpoint, MakeRef<TToneSource>(1000.0, 0.5f), settings);
    fOutput->Start();
  }

  TBassPhysicalDevices fDevices;
  std::unique_ptr<TAudioOutput> fOutput;
  std::vector<Ref<IAudioSource>> fSources;
};

class PulseInputIntegration : public TSoundServerInputTest {
protected:
  void SetUp() override {
    TSoundServerInputTest::SetUp();
    ASSERT_FALSE(fServer.Address().isEmpty()) << fServer.Error().toStdString();
    fBackend = MakeRef<TPulseBackend>(fServer.Address());
    Discover({nullptr, fBackend});
    fMonitor = RecordDevice(QStringLiteral("WASAPI:null.monitor"));
    ASSERT_TRUE(fMonitor);
  }
  void TearDown() override {
    fMonitor = nullptr;
    TSoundServerInputTest::TearDown();
  }

  // A recorder of the monitor, started once the input has captured more than its prebuffer (its
  // wait for that runs on the clock).
  Ref<IFileDataRecorder> RecordMonitor(const Ref<TMemoryFileData>& iData) {
    fMonitor->Acquire();
    const TAudioHandle probe = fMonitor->CreateClientStream(asfDecode | asfFloat);
    EXPECT_TRUE(PlayUntil([&] { return AudioSplitStreamGetAvailable(probe) >= 4410 * 8; }));
    fMonitor->FreeClientStream(probe);
    const Ref<IFileDataRecorder> recorder = fMonitor->RecordToFileData(iData);
    fMonitor->ReleaseDevice();
    return recorder;
  }

  TPulseTestServer fServer;
  Ref<TPulseBackend> fBackend;
  Ref<IBassRecordDevice> fMonitor;
};

// A player of the engine plays a tone on the sink's device, 1 kHz on the left and 2 kHz on the
// right; the record device of its monitor records both, each on its side.
TEST_F(PulseInputIntegration, ATonePlayedIntoTheNullSinkIsRecordedFromItsMonitor) {
  EXPECT_TRUE(fMonitor->GetDisplayName().endsWith(QStringLiteral(" (loopback)")));
  TAudioFixture tone;
  tone.Seconds = 30.0;
  tone.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*1000*t)|0.25*sin(2*PI*2000*t):d=%1:s=%2");
  const Ref<IAudioSource> player =
      BuildSource(NewItem(tone.Seconds), AudioFixturePath(tone), QStringLiteral("WASAPI:null"));
  player->Start();
  fSources.push_back(player);
  const auto data = MakeRef<TMemoryFileData>();
  const Ref<IFileDataRecorder> recorder = RecordMonitor(data);
  EXPECT_EQ(recorder->GetSamplerate(), 44100);
  EXPECT_EQ(recorder->GetChannelCount(), 2);
  // The null sink renders in blocks of up to two seconds: record until a second of sound came.
  std::vector<float> sound;
  ASSERT_TRUE(PlayUntil([&] {
    std::vector<float> frames(std::size_t(data->GetSize()) / sizeof(float));
    data->Read(0, frames.data(), int(frames.size() * sizeof(float)));
    const auto first =
        std::find_if(frames.begin(), frames.end(), [](float iValue) { return iValue != 0.0f; });
    sound.assign(first - (first - frames.begin()) % 2, frames.end());
    return sound.size() >= 44100 * 2;
  }));
  std::vector<float> left, right;
  for (std::size_t sample = 0; sample + 1 < sound.size(); sample += 2) {
    left.push_back(sound[sample]);
    right.push_back(sound[sample + 1]);
  }
  EXPECT_GT(LoudestToneLevel(left, 1, 44100, 1000.0), 0.4);
  EXPECT_LT(ToneLevel(left, 1, 44100, 2000.0), 0.02);
  EXPECT_GT(LoudestToneLevel(right, 1, 44100, 2000.0), 0.2);
  EXPECT_LT(ToneLevel(right, 1, 44100, 1000.0), 0.02);
  EXPECT_DOUBLE_EQ(recorder->GetDuration(), double(recorder->GetBytesWritten()) / 352800);
}

// A server that goes away while its input records is the device's error in the system log; the
// input is tried again every second, the live source on it ends after its time-out, the recorder
// stops growing, and everything closes without waiting for the dead server.
TEST_F(PulseInputIntegration, AServerGoingAwayWhileRecordingIsReportedAsTheDevicesError) {
  const auto item = MakeRef<TInfiniteLiveFeedPlaylistItem>(Ref<IInstanceData>(fInstance));
  const Ref<IAudioSource> source =
      StreamSourceBuilderOf(NoAudioOutput())->BuildRecordDeviceSource(item, fMonitor, 0, 0, 2);
  source->AddObserver(fEvents->Handle());
  source->Start();
  const auto data = MakeRef<TMemoryFileData>();
  Ref<IFileDataRecorder> recorder = RecordMonitor(data);
  ASSERT_TRUE(PlayUntil([&] { return recorder->GetBytesWritten() > 0; }));

  fServer.Stop();
  const QString device = fMonitor->GetDisplayName();
  ASSERT_TRUE(PlayUntil([&] {
    return LogHas(QStringLiteral("Error:Error recording from audio device %1: PulseAudio: ").arg(device));
  }));
  ASSERT_TRUE(PlayUntil([&] { return !Events().empty(); }));
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  // By now the recorder has read what was captured before the end; nothing follows.
  const std::int64_t recorded = recorder->GetBytesWritten();
  Play(500);
  const QStringList attempts =
      LogLines().filter(QStringLiteral("Warning:Unable to reconnect to %1 after ").arg(device));
  ASSERT_GE(attempts.size(), 2);
  EXPECT_TRUE(attempts.front().contains(QStringLiteral(" milliseconds: BASS_WASAPI_Init: PulseAudio: ")));
  EXPECT_EQ(recorder->GetBytesWritten(), recorded);
  recorder = nullptr;
}

class JackInputIntegration : public TSoundServerInputTest {
protected:
  void SetUp() override {
    TSoundServerInputTest::SetUp();
    ASSERT_FALSE(fServer.Name().isEmpty()) << fServer.Error().toStdString();
    fInstance->GetConfig()->WriteString(QStringLiteral("bass"), QStringLiteral("ASIO Device 0"),
                                        QStringLiteral("IgnoreDevice"), QStringLiteral("off"));
    fBackend = MakeRef<TJackBackend>(fServer.Name());
    // The multichannel driver is the server JACK_DEFAULT_SERVER names. JACK servers starting or
    // ending beside ours (other tests) may make it refuse a client now and then; a moment later it
    // takes it.
    qputenv("JACK_DEFAULT_SERVER", fServer.Name().toUtf8());
    for (int attempt = 0; !RecordDevice(QStringLiteral("ASIO:0:1/2")) && attempt < 20; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
      Discover({});
    }
    ASSERT_TRUE(RecordDevice(QStringLiteral("ASIO:0:1/2")));
  }
  void TearDown() override {
    TSoundServerInputTest::TearDown();
    qunsetenv("JACK_DEFAULT_SERVER");
  }

  // Connects a port to the port of ours that records a capture port.
  void ConnectToOurInputOf(const char* iFrom, const char* iCapturePort) {
    const QByteArray name = fServer.Name().toUtf8();
    jack_client_t* probe = nullptr;
    // JACK servers starting or ending beside ours (other tests) may make it refuse a client now and
    // then; a moment later it takes it.
    for (int attempt = 0; !probe && attempt < 20; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      jack_status_t status;
      probe = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, name.constData());
    }
    ASSERT_TRUE(probe);
    const char** connections = jack_port_get_all_connections(probe, jack_port_by_name(probe, iCapturePort));
    ASSERT_TRUE(connections && connections[0]);
    EXPECT_EQ(jack_connect(probe, iFrom, connections[0]), 0);
    jack_free(connections);
    jack_client_close(probe);
  }

  TJackTestServer fServer{48000, 256, 8};
  Ref<TJackBackend> fBackend;
};

// A live feed item plays the record input its live feed input is assigned ("LiveFeed_Input1":
// capture ports 3 and 4): what another JACK client sends to port 3 plays on the left, and the
// right stays silent. The server's end is the input's error, and the live feed ends after its
// time-out.
TEST_F(JackInputIntegration, ALiveFeedOnARecordInputPlaysWhatAJackClientSends) {
  for (const char* id : {"ASIO:0:1/2", "ASIO:0:3/4", "ASIO:0:5/6", "ASIO:0:7/8"})
    EXPECT_TRUE(RecordDevice(QLatin1String(id))) << id;
  fInstance->GetDeviceConfig()->SetSingleAssignment(adtRecording, QStringLiteral("LiveFeed_Input1"),
                                                    QStringLiteral("ASIO:0:3/4"));
  // The tone's client first, so that it is the one named "trevalon-out": the driver's outputs
  // start with its inputs (one stream) as another client of that name.
  PlayTone(fBackend, QString(), {48000, 2});
  const auto item = MakeRef<TInfiniteLiveFeedPlaylistItem>(Ref<IInstanceData>(fInstance));
  const Ref<IAudioSource> source = item->BuildSource({NoAudioOutput()});
  source->AddObserver(fEvents->Handle());
  source->Start();
  ConnectToOurInputOf("trevalon-out:out_1", "system:capture_3");

  // The engine's clock follows the server, a little behind, for a second and a half.
  const auto start = std::chrono::steady_clock::now();
  for (int rendered = 0; rendered < 1500;) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    if (elapsed < rendered + 100) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    Play(10);
    rendered += 10;
  }
  std::vector<float> left, right;
  for (std::int64_t frame = fCapture.FrameCount() - 44100; frame < fCapture.FrameCount(); ++frame) {
    left.push_back(fCapture.Left(frame));
    right.push_back(fCapture.Right(frame));
  }
  EXPECT_GT(LoudestToneLevel(left, 1, 44100, 1000.0), 0.3);
  EXPECT_LT(ToneLevel(left, 1, 44100, 3000.0), 0.02);
  EXPECT_LT(LoudestToneLevel(right, 1, 44100, 1000.0), 0.02);

  fOutput.reset();
  fServer.Stop();
  ASSERT_TRUE(PlayUntil([&] {
    return LogHas(
        QStringLiteral("Error:Error recording from audio device JACK: %1: JACK: ").arg(fServer.Name()));
  }));
  EXPECT_TRUE(Events().empty());
  ASSERT_TRUE(PlayUntil([&] { return !Events().empty(); }));
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}
