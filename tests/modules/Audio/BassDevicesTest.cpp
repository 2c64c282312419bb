#include "TAllocationCounter.h"
#include "TAudioEngineTest.h"
#include "TLockCounter.h"
#include "TGatedStream.h"
#include "TStandInSoundSystem.h"

#include "modules/Audio/BassDeviceDiscovery.h"
#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/IBassWASAPIPhysicalDevice.h"
#include "modules/Audio/TBassASIOPhysicalDevice.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "modules/Audio/TBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "support/AudioFixtures.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// Everything a physical output's mixer renders, all its channels, in room reserved beforehand.
struct TDeviceCapture {
  int Channels = 0;
  std::vector<float> Frames;
  std::size_t Used = 0;
  std::int64_t FrameCount() const { return static_cast<std::int64_t>(Used) / Channels; }
  float At(std::int64_t iFrame, int iChannel) const {
    return Frames[std::size_t(iFrame * Channels + iChannel)];
  }
};

namespace {

void DeviceCaptureDSP(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  auto& capture = *static_cast<TDeviceCapture*>(iUser);
  const std::size_t count =
      std::min(std::size_t(iFrames) * std::size_t(iChannels), capture.Frames.size() - capture.Used);
  std::memcpy(capture.Frames.data() + capture.Used, ioFrames, count * sizeof(float));
  capture.Used += count;
}

}  // namespace

// The engine's devices on stand-in sound systems that run on the test clock: every frame a
// physical output mixes is captured and checked.
class BassDevices : public TAudioEngineTest {
protected:
  void TearDown() override {
    // Channels freed while a mixer still held them go at the layer's next add or free.
    for (int round = 0; round < 4; ++round) {
      Pump(20);
      const TAudioHandle change = AudioStreamCreatePush(44100, 2, 0);
      AudioMixerStreamAddChannel(fNoAudio->MixerChannel(), change, 0);
      AudioStreamFree(change);
    }
    fSources.clear();
    RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
    fOutputs.clear();
    TAudioEngineTest::TearDown();
  }

  void WriteConfig(const QString& iSection, const QString& iKey, const QString& iValue,
                   const QString& iCategory = QStringLiteral("bass")) {
    fInstance->GetConfig()->WriteString(iCategory, iSection, iKey, iValue);
  }

  // Output number iIndex of iChannels on the stand-in system, its logical devices laid out.
  Ref<TBassNativePhysicalPlaybackDevice> NativeOutput(
      int iIndex, int iChannels, const QString& iMode = QStringLiteral("SoftwareMixing")) {
    const QString id = QStringLiteral("card%1").arg(iIndex);
    if (!fNative->Has(id))
      fNative->Add(id, QStringLiteral("Card %1").arg(iIndex), adOutput, TAudioFormat{44100, iChannels});
    WriteConfig(QStringLiteral("Device %1").arg(iIndex), QStringLiteral("Mode"), iMode);
    const auto output = MakeRef<TBassNativePhysicalPlaybackDevice>(
        Ref<IInstanceData>(fInstance), iIndex, fNative,
        TAudioEndpoint{id, QStringLiteral("Card %1").arg(iIndex), adOutput, TAudioFormat{44100, iChannels}});
    fOutputs.push_back(output);
    return output;
  }

  // The IDs of the playback (or record) devices besides "NOAUDIO", in list order.
  QStringList DeviceIDs(bool iRecord = false) {
    const Ref<IAudioDeviceList> list = iRecord ? Ref<IAudioDeviceList>(fInstance->GetRecordDevices())
                                               : Ref<IAudioDeviceList>(fInstance->GetPlaybackDevices());
    QStringList ids;
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetAudioDevice(i)->GetID() != kNoAudioDeviceID) ids.append(list->GetAudioDevice(i)->GetID());
    ids.sort();
    return ids;
  }

  Ref<IAudioDevice> Device(const QString& iID) { return fInstance->GetPlaybackDevices()->FindByID(iID); }

  // An index file played on a device, started.
  void PlayIndexFile(const QString& iDeviceID) {
    const Ref<IPlaylistItem> item = NewItem(10.0);
    const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 10.0), iDeviceID);
    source->Start();
    fSources.push_back(source);
  }

  // Captures what the output's mixer renders from now on.
  void Capture(const Ref<TBassNativePhysicalPlaybackDevice>& iOutput) {
    const TAudioHandle mixer = iOutput->Output()->MixerChannel();
    ASSERT_NE(mixer, 0u);
    fDeviceCapture.Channels = iOutput->SpeakerCount();
    fDeviceCapture.Frames.assign(std::size_t(kRate) * std::size_t(fDeviceCapture.Channels) * 5, 0.0f);
    AudioChannelSetDSP(mixer, DeviceCaptureDSP, &fDeviceCapture, -1000);
  }

  void Pump(int iMilliseconds) {
    for (int done = 0; done < iMilliseconds; done += 10) {
      fClock.Advance(10);
      fNative->Pump();
      fNoAudio->Pump();
    }
    AudioSyncPumpDrain();
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }

  // The captured channels iOffset and iOffset + 1 carry the index file's left and right from its
  // first frame on, every other channel is silent.
  void ExpectIndexFileOn(int iOffset) {
    ASSERT_GT(fDeviceCapture.FrameCount(), 0);
    std::int64_t start = 0;
    while (start < fDeviceCapture.FrameCount() && fDeviceCapture.At(start, iOffset) == 0) ++start;
    ASSERT_LT(start, fDeviceCapture.FrameCount()) << "nothing on channel " << iOffset;
    for (std::int64_t frame = start; frame < fDeviceCapture.FrameCount(); ++frame)
      for (int channel = 0; channel < fDeviceCapture.Channels; ++channel) {
        const float expected = channel == iOffset       ? IndexSample(frame - start)
                               : channel == iOffset + 1 ? -IndexSample(frame - start)
                                                        : 0.0f;
        if (fDeviceCapture.At(frame, channel) != expected) {
          ADD_FAILURE() << "frame " << frame << " channel " << channel << " holds "
                        << fDeviceCapture.At(frame, channel) << ", expected " << expected;
          return;
        }
      }
  }

  Ref<TStandInSoundSystem> fNative = MakeRef<TStandInSoundSystem>();
  std::vector<Ref<TBassNativePhysicalPlaybackDevice>> fOutputs;
  std::vector<Ref<IAudioSource>> fSources;
  TBassPhysicalDevices fDevices;
  TDeviceCapture fDeviceCapture;
};

TEST_F(BassDevices, AnEightChannelOutputGivesTheWholeOutputAndItsPairs) {
  NativeOutput(3, 8);
  EXPECT_EQ(DeviceIDs(), (QStringList{"BASS:3", "BASS:3:1/2", "BASS:3:3/4", "BASS:3:5/6", "BASS:3:7/8"}));
  EXPECT_EQ(Device(QStringLiteral("BASS:3"))->GetDisplayName(),
            QStringLiteral("ALSA: Card 3 (multichannel)"));
  EXPECT_EQ(Device(QStringLiteral("BASS:3:5/6"))->GetDisplayName(), QStringLiteral("ALSA: Card 3 (5/6)"));
  EXPECT_EQ(Device(QStringLiteral("BASS:3:5/6"))->GetDeviceClass(), QStringLiteral("BASS"));
  EXPECT_EQ(
      Device(QStringLiteral("BASS:3"))->GetSummary(),
      QStringLiteral("Card 3, SampleRate=44100, BufferSize=500, MixerBufferSize=1000, Mode=SoftwareMixing, "
                     "Options=SampleFloat"));
}

TEST_F(BassDevices, DirectAccessGivesOneDevicePerSpeakerPair) {
  NativeOutput(3, 8, QStringLiteral("HardwareMixing"));
  NativeOutput(2, 2, QStringLiteral("HardwareMixing"));
  EXPECT_EQ(DeviceIDs(),
            (QStringList{"BASS:2:0", "BASS:3:0", "BASS:3:1", "BASS:3:2", "BASS:3:3", "BASS:3:4"}));
  EXPECT_EQ(Device(QStringLiteral("BASS:3:2"))->GetDisplayName(),
            QStringLiteral("ALSA: Card 3 - rear (3/4)"));
  EXPECT_EQ(Device(QStringLiteral("BASS:2:0"))->GetDisplayName(), QStringLiteral("ALSA: Card 2"));
  EXPECT_THROW(
      Supports<IMultiSourceBuilder>(Device(QStringLiteral("BASS:2:0")))
          ->BuildMultiRegionSource(NewItem(1.0), CreateMultiPlaylist(Ref<IInstanceData>(fInstance)), false),
      Exception);
}

// Each logical device plays into its own channels of the output's one mixer, left and right in
// place.
TEST_F(BassDevices, APairOrSpeakerDevicePlaysOnItsChannelsOfTheOutput) {
  const struct {
    const char* Mode;
    const char* Device;
    int Offset;
  } cases[] = {{"SoftwareMixing", "BASS:3:5/6", 4},
               {"HardwareMixing", "BASS:3:2", 2},
               {"HardwareMixing", "BASS:3:0", 0},
               {"HardwareMixing", "BASS:3:4", 6}};
  for (const auto& example : cases) {
    SCOPED_TRACE(example.Device);
    fDevices = {};
    const Ref<TBassNativePhysicalPlaybackDevice> output =
        NativeOutput(3, 8, QString::fromLatin1(example.Mode));
    PlayIndexFile(QString::fromLatin1(example.Device));
    Capture(output);
    Pump(300);
    ExpectIndexFileOn(example.Offset);
    fSources.clear();
    Pump(20);
    fInstance->GetPlaybackDevices()->DeleteByDeviceClass(QStringLiteral("BASS"));
    fOutputs.clear();
  }
}

TEST_F(BassDevices, AMultiSourceOnASpeakerPairPlaysItsOwnStereoMixerThere) {
  const Ref<TBassNativePhysicalPlaybackDevice> output = NativeOutput(3, 8, QStringLiteral("HardwareMixing"));
  const Ref<IMultiPlaylist> list = CreateMultiPlaylist(Ref<IInstanceData>(fInstance));
  const Ref<TFilePlaylistItem> entry = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  entry->SetFilename(IndexWavPath(kRate, 10.0));
  list->AddItem(entry, 0.0, false, 0, 0, nullptr);
  const Ref<IMultiAudioSource> source = Supports<IMultiSourceBuilder>(Device(QStringLiteral("BASS:3:3")))
                                            ->BuildMultiSource(NewItem(0), list, TByteSet().set(0), false);
  source->Start();
  fSources.push_back(source);
  Capture(output);
  Pump(300);
  ExpectIndexFileOn(4);
}

TEST_F(BassDevices, TheOutputOpensWithItsFirstUserAndClosesWithItsLastUnlessKeptOpen) {
  for (const bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen);
    WriteConfig(QStringLiteral("Device 4"), QStringLiteral("KeepOpen"),
                keepOpen ? QStringLiteral("on") : QStringLiteral("off"));
    const Ref<TBassNativePhysicalPlaybackDevice> output = NativeOutput(4, 2);
    const Ref<IBassMixerPlaybackDevice> device =
        Supports<IBassMixerPlaybackDevice>(Device(QStringLiteral("BASS:4")));
    Ref<IInterface> first = device->GetLocker();
    Ref<IInterface> second = output->CreateLocker(0);
    EXPECT_NE(output->Output()->MixerChannel(), 0u);
    first = nullptr;
    EXPECT_NE(output->Output()->MixerChannel(), 0u);
    second = nullptr;
    EXPECT_EQ(output->Output()->MixerChannel() != 0, keepOpen);
    fInstance->GetPlaybackDevices()->DeleteByDeviceClass(QStringLiteral("BASS"));
    fOutputs.clear();
  }
}

TEST_F(BassDevices, AnUpdatePeriodNotShorterThanTheMixerBufferIsLowered) {
  WriteConfig(QStringLiteral("Device 3"), QStringLiteral("MixerBufferSize"), QStringLiteral("8"));
  NativeOutput(3, 2);
  ASSERT_EQ(fModule->GetUpdatePeriod(), 10);
  const Ref<IInterface> locker =
      Supports<IBassMixerPlaybackDevice>(Device(QStringLiteral("BASS:3")))->GetLocker();
  EXPECT_EQ(fModule->GetUpdatePeriod(), 4);
  EXPECT_TRUE(LogLines().contains(QStringLiteral(
      "Warning:BASS update period (10) is too large for buffer size (8) for device (3) - decreasing")))
      << LogLines().join('\n').toStdString();
  // A buffer of nothing leaves a period of a millisecond, and the output plays.
  WriteConfig(QStringLiteral("Device 4"), QStringLiteral("MixerBufferSize"), QStringLiteral("0"));
  NativeOutput(4, 2);
  PlayIndexFile(QStringLiteral("BASS:4"));
  EXPECT_EQ(fModule->GetUpdatePeriod(), 1);
  Pump(100);
  EXPECT_TRUE(fSources.back()->GetIsPlaying());
}

// Devices playing a stream whose reads wait while its gate is shut.
class BassDevicesGatedSource : public BassDevices {
protected:
  // Outlives the channel that reads it: the channel goes in TearDown.
  TGatedStream fStream;
};

// A source whose decoding cannot keep up while it plays (here its file's reads wait) is silent
// for blocks although the device gets its frames: the output counts those stalls on its mixing
// thread, logs them and keeps them as its status.
TEST_F(BassDevicesGatedSource, ASourceThatRunsDryWhilePlayingIsTheOutputsStatus) {
  const auto card = MakeRef<TStandInSoundSystem>(QStringLiteral("stand-in"), false);
  card->Add(QStringLiteral("card7"), QStringLiteral("Card 7"), adOutput, TAudioFormat{44100, 2});
  const auto output = MakeRef<TBassNativePhysicalPlaybackDevice>(
      Ref<IInstanceData>(fInstance), 7, card,
      TAudioEndpoint{QStringLiteral("card7"), QStringLiteral("Card 7"), adOutput, TAudioFormat{44100, 2}});
  fOutputs.push_back(output);
  const Ref<IInterface> locker = output->CreateLocker(0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fInstance->GetRuntimeData(QStringLiteral("Source stalls BASS:7")), QStringLiteral("0"));

  ASSERT_TRUE(fStream.LoadSteadyLevel(10.0));
  TGatedStream& stream = fStream;
  const TAudioHandle source = AudioStreamCreateFileUser(afsBuffer, asfDecode, kGatedProcs, &stream);
  ASSERT_NE(source, 0u);
  ASSERT_TRUE(AudioMixerStreamAddChannel(output->Output()->MixerChannel(), source, 0));
  // The device plays on while the test waits for a state of the source or of the output.
  const auto playUntil = [&](auto iDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!iDone() && std::chrono::steady_clock::now() < deadline) {
      fClock.Advance(10);
      card->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return iDone();
  };
  EXPECT_TRUE(playUntil([&] { return AudioChannelGetPosition(source, apmByte) > 0; }));
  stream.SetShut(true);
  EXPECT_TRUE(playUntil([&] {
    return fInstance->GetRuntimeData(QStringLiteral("Source stalls BASS:7")).toInt() > 0;
  }));
  stream.SetShut(false);
  AudioStreamFree(source);
  const QStringList log = LogLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& iLine) {
    return iLine.startsWith(QStringLiteral("Warning:Audio device BASS:7: ")) &&
           iLine.contains(QStringLiteral(" source stalls since it was opened"));
  })) << log.join('\n').toStdString();
  EXPECT_GT(output->Output()->SourceStalls(), 0);
}

// A device that goes away while it plays is reported; its mixer plays on at the pace of the clock,
// so the source on it still reaches its end.
TEST_F(BassDevices, AnOutputWhoseDeviceGoesAwayIsReportedAndItsSourcesPlayOnToTheirEnd) {
  const Ref<TBassNativePhysicalPlaybackDevice> output = NativeOutput(3, 2);
  const Ref<IPlaylistItem> item = NewItem(1.0);
  const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 1.0), QStringLiteral("BASS:3"));
  source->Start();
  fSources.push_back(source);
  Pump(200);
  // The report comes from a thread of the sound system, so it neither allocates nor locks.
  // (Under AddressSanitizer, which stands in for malloc and the locks itself, nothing is counted.)
  std::int64_t allocations = 0, locks = 0;
  {
#ifdef TREVALON_ALLOCATION_COUNTER
    TAllocationCounter allocationCounter;
    TLockCounter lockCounter;
#endif
    fNative->FailOutput(QStringLiteral("card3"));
#ifdef TREVALON_ALLOCATION_COUNTER
    locks = lockCounter.Count();
    allocations = allocationCounter.Count();
#endif
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(locks, 0);
  AudioSyncPumpDrain();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("Error:Audio device BASS:3 failed: the stand-in device went away")))
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(output->Output()->PlaysWithoutDevice());
  // The silent output pulls on threads of its own at the pace of the test clock: the clock moves on
  // while they catch up, a few real seconds at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Events().empty() && std::chrono::steady_clock::now() < deadline) {
    fClock.Advance(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    AudioSyncPumpDrain();
  }
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(BassDevices, DiscoveryNumbersOutputsStablyAndLeavesOutTheIgnoredOnes) {
  fNative->Add(QStringLiteral("card1"), QStringLiteral("One"), adOutput, {44100, 2});
  fNative->Add(QStringLiteral("card2"), QStringLiteral("Two"), adOutput, {44100, 8});
  fNative->Add(QStringLiteral("card10"), QStringLiteral("Ten"), adOutput, {44100, 2});
  fNative->Add(QStringLiteral("hw:CARD=Ten,DEV=0"), QStringLiteral("Ten direct"), adOutput, {48000, 2});
  fNative->Add(QStringLiteral("card1"), QStringLiteral("One in"), adInput, {44100, 2});
  // A PCM of a plug-in that is not installed: no device, and nothing to report.
  fNative->Add(QStringLiteral("lavrate"), QStringLiteral("Rate converter"), adOutput, {44100, 2}, false,
               true);
  fNative->Add(QStringLiteral("lavrate"), QStringLiteral("Rate converter"), adInput, {44100, 2}, false, true);
  const auto shared = MakeRef<TStandInSoundSystem>(QStringLiteral("PulseAudio"));
  shared->Add(QStringLiteral("null"), QStringLiteral("Null Output"), adOutput, {44100, 2});
  shared->Add(QStringLiteral("surround"), QStringLiteral("Surround"), adOutput, {48000, 6});
  shared->Add(QStringLiteral("gone"), QStringLiteral("Gone"), adOutput, {44100, 2}, false, true);
  shared->Add(QStringLiteral("null.monitor"), QStringLiteral("Monitor of Null Output"), adInput, {44100, 2},
              true);
  WriteConfig(QStringLiteral("IgnoreDevice"), QStringLiteral("BASS:2"), QStringLiteral("on"),
              QStringLiteral("devices"));
  WriteConfig(QStringLiteral("WASAPI Playback Device surround"), QStringLiteral("Mode"),
              QStringLiteral("Exclusive"));
  WriteConfig(QStringLiteral("Record Device 0"), QStringLiteral("Samplerate"), QStringLiteral("48000"));
  WriteConfig(QStringLiteral("Record Device 0"), QStringLiteral("SampleFloat"), QStringLiteral("off"));

  fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), {fNative, shared});
  // The input's settings as its configuration page sees them; a setter only stores.
  ASSERT_EQ(fDevices.Record.size(), 1u);
  const Ref<IBassNativeRecordDevice> input = fDevices.Record[0];
  EXPECT_EQ(input->GetDeviceName(), QStringLiteral("One in"));
  EXPECT_EQ(input->GetSampleRate(), 48000);
  EXPECT_EQ(input->GetChannels(), 2);
  EXPECT_TRUE(input->GetOptions().IsEmpty());
  input->SetChannels(1);
  EXPECT_EQ(input->GetChannels(), 1);
  // "card10" is output 3 however the system lists it; "card2" is left out.
  EXPECT_EQ(DeviceIDs(),
            (QStringList{"BASS:1", "BASS:3", "BASS:4", "WASAPI:hw:CARD=Ten,DEV=0", "WASAPI:null"}));
  ASSERT_EQ(fDevices.Playback.size(), 3u);
  EXPECT_EQ(fDevices.Playback[1]->GetDeviceIndex(), 3);
  EXPECT_EQ(DeviceIDs(true), (QStringList{"BASS:0", "WASAPI:null.monitor"}));
  EXPECT_EQ(fInstance->GetRecordDevices()->FindByID(QStringLiteral("WASAPI:null.monitor"))->GetDisplayName(),
            QStringLiteral("PulseAudio: Monitor of Null Output (loopback)"));
  // Exclusive without "Channels": an endpoint without playback devices.
  EXPECT_EQ(fDevices.WASAPIPlayback.size(), 3u);
  EXPECT_TRUE(LogLines().contains(QStringLiteral(
      "Error:Error initializing WASAPI device 0: BASS_WASAPI_GetDeviceInfo: stand-in: gone is gone")))
      << LogLines().join('\n').toStdString();

  RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
  EXPECT_TRUE(DeviceIDs().isEmpty());
  EXPECT_TRUE(DeviceIDs(true).isEmpty());
}

// A station without assignments plays on the sound server's default sink when a server runs, and
// on ALSA's first output otherwise (a JACK server alone lists no sink: its ports are never chosen).
TEST(DefaultOutputChoice, TheSoundServersDefaultSinkElseALSA) {
  const auto endpoint = [](const char* iID, TAudioDirection iDirection, bool iIsDefault) {
    TAudioEndpoint result;
    result.ID = QString::fromLatin1(iID);
    result.Direction = iDirection;
    result.IsDefault = iIsDefault;
    return result;
  };
  struct TCase {
    const char* Name;
    QList<TAudioEndpoint> SoundServer;
    int Expected;
  };
  const TCase cases[] = {
      {"PulseAudio running, its default the second sink",
       {endpoint("a", adOutput, false), endpoint("b", adOutput, true), endpoint("a.monitor", adInput, true)}, 1},
      {"PipeWire running without a default named", {endpoint("a", adOutput, false), endpoint("b", adOutput, false)}, 0},
      {"a server with sources only", {endpoint("mic", adInput, true)}, -1},
      {"no sound server (ALSA alone, or JACK beside it)", {}, -1},
  };
  for (const TCase& test : cases) {
    QList<TAudioEndpoint> endpoints = test.SoundServer;
    NumberAudioEndpoints(endpoints);
    EXPECT_EQ(DefaultOutputEndpoint(endpoints), test.Expected) << test.Name;
  }
}

TEST_F(BassDevices, TheSoundServersSinkIsTheDefaultOutputBesideALSAs) {
  fNative->Add(QStringLiteral("default"), QStringLiteral("Default"), adOutput, {44100, 2});
  const auto shared = MakeRef<TStandInSoundSystem>(QStringLiteral("PulseAudio"));
  shared->Add(QStringLiteral("zeta"), QStringLiteral("Zeta"), adOutput, {44100, 2});
  shared->Add(QStringLiteral("alpha"), QStringLiteral("Alpha"), adOutput, {44100, 2});
  fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), {fNative, shared});
  // Neither names a default: the server's first sink in the order of the names.
  EXPECT_EQ(fInstance->GetPlaybackDevices()->GetDefaultDevice()->GetID(), QStringLiteral("WASAPI:alpha"));
  ASSERT_EQ(fDevices.WASAPIPlayback.size(), 2u);
  EXPECT_EQ(fDevices.WASAPIPlayback[0]->GetDeviceID(), QStringLiteral("alpha"));
  EXPECT_EQ(fDevices.WASAPIPlayback[1]->GetDeviceID(), QStringLiteral("zeta"));
  RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
}

TEST_F(BassDevices, AWASAPIEndpointOfMoreThanTwoChannelsGivesItsPairs) {
  const auto shared = MakeRef<TStandInSoundSystem>(QStringLiteral("PulseAudio"));
  shared->Add(QStringLiteral("surround"), QStringLiteral("Surround"), adOutput, {48000, 6});
  fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), {nullptr, shared});
  EXPECT_EQ(DeviceIDs(), (QStringList{"WASAPI:surround", "WASAPI:surround:1/2", "WASAPI:surround:3/4",
                                      "WASAPI:surround:5/6"}));
  EXPECT_EQ(Device(QStringLiteral("WASAPI:surround"))->GetDisplayName(),
            QStringLiteral("PulseAudio: Surround (multichannel)"));
  EXPECT_EQ(Device(QStringLiteral("WASAPI:surround:3/4"))->GetSummary(),
            QStringLiteral("Surround, Mode=Shared, SampleRate=48000, Channels=0, BufferSize=1000, Options=-"));
}

// In exclusive mode the endpoint is opened in the configured format; one that runs another format is
// logged and its mixer made in the format it runs.
TEST_F(BassDevices, AnEndpointRunningAnotherFormatThanConfiguredIsLoggedAndItsMixerFollowsIt) {
  const auto shared = MakeRef<TStandInSoundSystem>(QStringLiteral("PulseAudio"));
  shared->Add(QStringLiteral("studio"), QStringLiteral("Studio"), adOutput, {48000, 2});
  const QString section = QStringLiteral("WASAPI Playback Device studio");
  WriteConfig(section, QStringLiteral("Mode"), QStringLiteral("Exclusive"));
  WriteConfig(section, QStringLiteral("SampleRate"), QStringLiteral("44100"));
  WriteConfig(section, QStringLiteral("Channels"), QStringLiteral("2"));
  fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), {nullptr, shared});
  const Ref<IInterface> locker =
      Supports<IBassMixerPlaybackDevice>(Device(QStringLiteral("WASAPI:studio")))->GetLocker();
  EXPECT_TRUE(LogLines().contains(QStringLiteral(
      "Warning:WASAPI device Studio using different parameters (48000/2) than expected (44100/2)")))
      << LogLines().join('\n').toStdString();
  const Ref<IBassMixer> mixer = Supports<IBassMixerProvider>(fDevices.WASAPIPlayback.front())->GetMixer(0);
  EXPECT_EQ(mixer->GetSamplerate(), 48000);
}

TEST_F(BassDevices, AMultichannelDriverIsIgnoredUntilSwitchedOn) {
  const auto driver = MakeRef<TBassASIOPhysicalDevice>(Ref<IInstanceData>(fInstance), 0);
  EXPECT_TRUE(driver->IsIgnored());
  EXPECT_TRUE(driver->GetDeviceName().endsWith(QStringLiteral(" (ignored)")))
      << driver->GetDeviceName().toStdString();
  EXPECT_TRUE(DeviceIDs().isEmpty());
  EXPECT_TRUE(DeviceIDs(true).isEmpty());
}

TEST_F(BassDevices, TheLiveFeedInputsPlayFromNoAudioUntilAssigned) {
  for (int input = 1; input <= 8; ++input)
    EXPECT_EQ(
        fInstance->GetDeviceConfig()->GetRecordDevice(QStringLiteral("LiveFeed_Input%1").arg(input))->GetID(),
        kNoAudioDeviceID);
}
