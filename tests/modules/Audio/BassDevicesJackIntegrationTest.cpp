#include "TestAudioSources.h"
#include "support/AudioFixtures.h"
#include "support/TestSoundServers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassASIOPhysicalDevice.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "modules/Core/TCoreModule.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAlsaBackend.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TCapturePushStream.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

// What the multichannel driver's mixer renders, all channels, on its mixing thread.
struct TDriverCapture {
  int Channels = 0;
  std::vector<float> Frames;
  std::atomic<std::size_t> Used{0};
  std::size_t FrameCount() const { return Used.load() / std::size_t(Channels); }
};

namespace {

void DriverCaptureDSP(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  auto& capture = *static_cast<TDriverCapture*>(iUser);
  const std::size_t used = capture.Used.load(std::memory_order_relaxed);
  const std::size_t count =
      std::min(std::size_t(iFrames) * std::size_t(iChannels), capture.Frames.size() - used);
  std::memcpy(capture.Frames.data() + used, ioFrames, count * sizeof(float));
  capture.Used.store(used + count, std::memory_order_release);
}

}  // namespace

// The engine on a private PulseAudio daemon (a null sink) and a private JACK server with eight
// playback and eight capture ports, found by the module's own discovery at its start.
class BassDevicesJackIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    ASSERT_FALSE(fPulse.Address().isEmpty()) << fPulse.Error().toStdString();
    ASSERT_FALSE(fJack.Name().isEmpty()) << fJack.Error().toStdString();
    qputenv("PULSE_SERVER", fPulse.Address().toUtf8());
    qputenv("JACK_DEFAULT_SERVER", fJack.Name().toUtf8());
  }
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fSources.clear();
    TInstanceTest::TearDown();
    qunsetenv("PULSE_SERVER");
    qunsetenv("JACK_DEFAULT_SERVER");
  }

  // An instance that configures audio, the multichannel driver switched on with the groups given.
  void Start(const QString& iOutputGroups = {}, const QString& iInputGroups = {}) {
    const Ref<TInstanceData> instance =
        CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()}, {icpAudio});
    const Ref<IConfiguration> config = instance->GetConfig();
    const QString driver = QStringLiteral("ASIO Device 0");
    config->WriteString(QStringLiteral("bass"), driver, QStringLiteral("IgnoreDevice"),
                        QStringLiteral("off"));
    config->WriteString(QStringLiteral("bass"), driver, QStringLiteral("OutputChannelGroups"), iOutputGroups);
    config->WriteString(QStringLiteral("bass"), driver, QStringLiteral("InputChannelGroups"), iInputGroups);
    instance->Initialize();
    fModule = GetBassAudioModule(Ref<IInstanceData>(instance));
  }

  QStringList IDs(const QString& iDeviceClass, bool iRecord = false) {
    const Ref<IAudioDeviceList> list = iRecord ? Ref<IAudioDeviceList>(fInstance->GetRecordDevices())
                                               : Ref<IAudioDeviceList>(fInstance->GetPlaybackDevices());
    QStringList ids;
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetAudioDevice(i)->GetDeviceClass() == iDeviceClass)
        ids.append(list->GetAudioDevice(i)->GetID());
    ids.sort();
    return ids;
  }

  // A started source of a file on a device.
  Ref<IAudioSource> Play(const QString& iDeviceID, const QString& iFile, TTimeValue iDuration) {
    const Ref<IPlaybackSourceBuilder> device =
        Supports<IPlaybackSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(iDeviceID));
    EXPECT_TRUE(device) << iDeviceID.toStdString();
    const Ref<TCueablePlaylistItem> item = MakeRef<TCueablePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetDuration(iDuration);
    const Ref<IAudioSource> source = device->BuildFileSource(item, iFile);
    source->Start();
    fSources.push_back(source);
    return source;
  }

  Ref<TBassASIOPhysicalDevice> Driver() {
    return Supports<TBassASIOPhysicalDevice>(fModule->GetASIODevice(0));
  }

  TPulseTestServer fPulse;
  TJackTestServer fJack{48000, 256, 8};
  Ref<IBassAudioModule> fModule;
  std::vector<Ref<IAudioSource>> fSources;
  // Written by a DSP until the instance's devices are gone.
  TDriverCapture fCapture;
};

TEST_F(BassDevicesJackIntegration, TheDeviceListsShowTheServersDevicesByTheirIDs) {
  Start();
  EXPECT_EQ(IDs(QStringLiteral("WASAPI")), QStringList{"WASAPI:null"});
  EXPECT_EQ(IDs(QStringLiteral("WASAPI"), true), QStringList{"WASAPI:null.monitor"});
  // The daemon describes its monitor in the language of its locale.
  const QString monitor =
      fInstance->GetRecordDevices()->FindByID(QStringLiteral("WASAPI:null.monitor"))->GetDisplayName();
  EXPECT_TRUE(monitor.startsWith(QStringLiteral("PulseAudio: ")) &&
              monitor.endsWith(QStringLiteral(" (loopback)")))
      << monitor.toStdString();
  const QStringList pairs{"ASIO:0:1/2", "ASIO:0:3/4", "ASIO:0:5/6", "ASIO:0:7/8"};
  EXPECT_EQ(IDs(QStringLiteral("ASIO")), pairs);
  EXPECT_EQ(IDs(QStringLiteral("ASIO"), true), pairs);
  EXPECT_EQ(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("ASIO:0:3/4"))->GetDisplayName(),
            QStringLiteral("JACK: %1 (system:playback_3, system:playback_4)").arg(fJack.Name()));
  // ALSA's "pulse" PCM plays into the daemon too: an output numbered after its place among the PCMs.
  const QList<TAudioEndpoint> pcms = MakeRef<TAlsaBackend>()->Enumerate();
  const auto pulse = std::find_if(pcms.begin(), pcms.end(), [](const TAudioEndpoint& iEndpoint) {
    return iEndpoint.ID == QStringLiteral("pulse") && iEndpoint.Direction == adOutput;
  });
  ASSERT_NE(pulse, pcms.end());
  EXPECT_TRUE(IDs(QStringLiteral("BASS")).contains(QStringLiteral("BASS:%1").arg(pulse->Index + 1)))
      << IDs(QStringLiteral("BASS")).join(' ').toStdString();
}

// Groups "1,2,3,4;7,8": a six-channel mixer on ports 1-4, 7 and 8, the stereo device at offset 4.
TEST_F(BassDevicesJackIntegration, ChannelGroupsLayOutTheDriversMixer) {
  Start(QStringLiteral("1,2,3,4;7,8"));
  EXPECT_EQ(IDs(QStringLiteral("ASIO")), (QStringList{"ASIO:0:1/2/3/4", "ASIO:0:7/8"}));
  EXPECT_EQ(Driver()->EnabledOutputChannels(), (std::vector<int>{0, 1, 2, 3, 6, 7}));

  Play(QStringLiteral("ASIO:0:7/8"), IndexWavPath(48000, 10.0), 10.0);
  const TAudioHandle mixer = Driver()->Output()->MixerChannel();
  TAudioChannelInfo info;
  ASSERT_TRUE(AudioChannelGetInfo(mixer, info));
  EXPECT_EQ(info.Channels, 6u);
  EXPECT_EQ(info.Frequency, 48000u);
  TDriverCapture& capture = fCapture;
  capture.Channels = 6;
  capture.Frames.assign(48000u * 6, 0.0f);
  AudioChannelSetDSP(mixer, DriverCaptureDSP, &capture, -1000);
  ASSERT_TRUE(WaitForSoundServer([&] { return capture.FrameCount() >= 24000; }, 10));
  // A loaded machine may leave a block of an input silent now and then; whatever sounds is the
  // file's left on channel 4 and its right on channel 5, in order, and nothing else.
  std::int64_t last = -1, sounding = 0;
  for (std::size_t frame = 0; frame < capture.FrameCount(); ++frame) {
    const float* at = &capture.Frames[frame * 6];
    ASSERT_TRUE(at[0] == 0 && at[1] == 0 && at[2] == 0 && at[3] == 0) << "frame " << frame;
    ASSERT_EQ(at[5], -at[4]) << "frame " << frame;
    if (at[4] == 0) continue;
    ASSERT_GT(IndexFrame(at[4]), last) << "frame " << frame;
    last = IndexFrame(at[4]);
    ++sounding;
  }
  EXPECT_GT(sounding, 12000);
}

// Outputs and inputs of the driver run as one stream: the first user of either starts both.
TEST_F(BassDevicesJackIntegration, AnOutputAndAnInputOfTheDriverShareOneStream) {
  Start();
  const Ref<TBassRecordDevice> input =
      Supports<TBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(QStringLiteral("ASIO:0:5/6")));
  ASSERT_TRUE(input);
  EXPECT_EQ(input->ChannelOffset(), 4);
  const TAudioHandle record = input->ParentDevice()->AcquireRecordDevice(input->ParentSubDevice());
  TAudioChannelInfo info;
  ASSERT_TRUE(AudioChannelGetInfo(record, info));
  EXPECT_EQ(info.Channels, 8u);
  EXPECT_NE(Driver()->Output()->MixerChannel(), 0u);
  input->ParentDevice()->ReleaseRecordDevice(input->ParentSubDevice());
  EXPECT_EQ(Driver()->Output()->MixerChannel(), 0u);
}

// Each input group is a record device over its range of the driver's one record channel.
TEST_F(BassDevicesJackIntegration, InputChannelGroupsGiveARecordDeviceEach) {
  const struct {
    const char* Groups;
    QStringList Devices;  // "ID|channels|offset"
  } cases[] = {
      {"", {"ASIO:0:1/2|2|0", "ASIO:0:3/4|2|2", "ASIO:0:5/6|2|4", "ASIO:0:7/8|2|6"}},
      {"-", {}},
      {"1,2,3,4;7,8", {"ASIO:0:1/2/3/4|4|0", "ASIO:0:7/8|2|4"}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Groups);
    Start({}, QString::fromLatin1(example.Groups));
    QStringList devices;
    for (const QString& id : IDs(QStringLiteral("ASIO"), true)) {
      const Ref<TBassRecordDevice> device =
          Supports<TBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(id));
      devices.append(
          QStringLiteral("%1|%2|%3").arg(id).arg(device->GetChannelCount()).arg(device->ChannelOffset()));
    }
    EXPECT_EQ(devices, example.Devices);
  }
  EXPECT_EQ(fInstance->GetRecordDevices()->FindByID(QStringLiteral("ASIO:0:7/8"))->GetDisplayName(),
            QStringLiteral("JACK: %1 (system:capture_7, system:capture_8)").arg(fJack.Name()));
}

TEST_F(BassDevicesJackIntegration, WrongChannelGroupsAreLoggedAndTheirDirectionGetsNoDevices) {
  const struct {
    const char* Outputs;
    const char* Inputs;
    const char* Error;
    int OutputDevices;
  } cases[] = {
      {"1,2;2,3", "", "Channel 2 is used twice in output configuration", 0},
      {"9,10", "", "Invalid channel 9 in output configuration", 0},
      {"1,x", "", "Error parsing channel group configuration \"1,x\": ", 0},
      {"", "1,2;2,3", "Channel 2 is used twice in input configuration", 4},
      {"", "9,10", "Invalid channel 9 in input configuration", 4},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Outputs + std::string(" / ") + example.Inputs);
    Start(QString::fromLatin1(example.Outputs), QString::fromLatin1(example.Inputs));
    const QString error =
        QStringLiteral("Error:Error initializing ASIO device 0: ") + QString::fromLatin1(example.Error);
    const QStringList log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& iLine) {
      return iLine.startsWith(error);
    })) << log.join('\n').toStdString();
    EXPECT_EQ(IDs(QStringLiteral("ASIO")).size(), example.OutputDevices);
    EXPECT_TRUE(IDs(QStringLiteral("ASIO"), true).isEmpty());
  }
}

// The JACK server stops while a source plays on it and another on the PulseAudio sink: the failure
// is logged, the sink plays on (heard on its monitor), and the source on JACK plays on without
// sound at the pace of the clock to its end.
TEST_F(BassDevicesJackIntegration, AServerThatGoesAwayIsReportedAndTheOtherOutputsPlayOn) {
  Start();
  TAudioFixture jackTone;
  jackTone.SampleRate = 48000;
  jackTone.Seconds = 30.0;
  const Ref<IAudioSource> onJack = Play(QStringLiteral("ASIO:0:1/2"), AudioFixturePath(jackTone), 30.0);
  TAudioFixture sinkTone;
  sinkTone.Seconds = 30.0;
  sinkTone.Source = QStringLiteral("sine=frequency=1000:duration=%1:sample_rate=%2");
  Play(QStringLiteral("WASAPI:null"), AudioFixturePath(sinkTone), 30.0);
  auto monitor = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(MakeRef<TPulseBackend>(fPulse.Address()), QStringLiteral("null.monitor"), monitor,
                    TAudioFormat{44100, 2});
  input.Start();
  ASSERT_EQ(ReadUntilTone(*monitor, 44100, 1000.0, 0.06, 4410).size(), 4410u * 2);
  // Each output's status holds its underruns since it opened (how many depends on the load).
  for (const char* output : {"Underruns WASAPI:null", "Underruns ASIO:0"}) {
    bool isCount = false;
    EXPECT_GE(fInstance->GetRuntimeData(QString::fromLatin1(output)).toInt(&isCount), 0);
    EXPECT_TRUE(isCount) << output;
  }

  fJack.Stop();
  const QString failure = QStringLiteral("Error:Audio device ASIO:0 failed: the JACK device went away");
  EXPECT_TRUE(WaitForSoundServer([&] { return LogLines().contains(failure); }, 10))
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(Driver()->Output()->PlaysWithoutDevice());

  const std::vector<float> after = ReadUntilTone(*monitor, 44100, 1000.0, 0.06, 22050);
  input.Stop();
  ASSERT_EQ(after.size(), 22050u * 2);
  // The file's sine has an eighth of full scale.
  EXPECT_GT(LoudestToneLevel(after, 2, 44100, 1000.0), 0.06);

  // Without its server the JACK source goes on at the pace of the (test) clock to its end.
  ASSERT_TRUE(WaitForSoundServer(
      [&] {
        fClock.Advance(250);
        AudioSyncPumpDrain();
        return !onJack->GetIsPlaying();
      },
      20));
}
