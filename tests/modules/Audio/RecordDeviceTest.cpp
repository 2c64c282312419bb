#include "TAllocationCounter.h"
#include "TAudioEngineTest.h"
#include "TLockCounter.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassFileDataRecorder.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "support/TNotRecordingDevice.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/TInfiniteLiveFeedPlaylistItem.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Files/TMemoryFileData.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

// Fixed levels, one per channel of the input.
class TFixedLevelInfo : public TUpdateObject, public virtual ILevelInfo {
public:
  TFixedLevelInfo(const Ref<IInstanceData>& iInstance, TLevelArray iLevels)
      : TUpdateObject(iInstance), fLevels(std::move(iLevels)) {}
  void GetLevels(TLevelArray& oLevels) override { oLevels = fLevels; }

private:
  const TLevelArray fLevels;
};

// An input that the test feeds itself, block by block, through the capture pipeline's feed; it
// counts its openings and closings.
class TTestRecordInput : public TUpdateObject, public virtual IRecordDeviceAccess {
public:
  TTestRecordInput(const Ref<IInstanceData>& iInstance, int iChannels)
      : TUpdateObject(iInstance), fChannels(iChannels) {}
  ~TTestRecordInput() override {
    MarkDeleting();
    FreePair();
  }

  TAudioHandle AcquireRecordDevice(int) override {
    if (fUses++ == 0) {
      ++fOpenings;
      fPair.RecordChannel = AudioStreamCreatePush(kRate, fChannels, asfDecode | asfFloat);
      fPair.RecordSink = AudioStreamCreatePushSink(fPair.RecordChannel);
      fPair.SplitChannel = AudioSplitStreamCreate(fPair.RecordChannel, asfDecode, nullptr);
    }
    return fPair.RecordChannel;
  }
  void ReleaseRecordDevice(int) override {
    if (--fUses == 0) FreePair();
  }
  Ref<ILevelInfo> GetRecordLevelInfo(int) override {
    TLevelArray levels;
    for (int channel = 0; channel < fChannels; ++channel) levels.push_back(0.1f * float(channel + 1));
    return MakeRef<TFixedLevelInfo>(Instance(), levels);
  }

  // iFrames frames whose channel c holds c + 1, as a capture callback would deliver them.
  void Capture(int iFrames) {
    std::vector<float> block(std::size_t(iFrames) * fChannels);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = float(i % fChannels + 1);
    FeedRecordChannelPair(fPair, block.data(), iFrames);
  }
  void ReportLoss() { SendMessageWithData(kStreamDataConnectionLost, {0}); }

  const TRecordChannelPair& Pair() const { return fPair; }
  int Uses() const { return fUses; }
  int Openings() const { return fOpenings; }

private:
  void FreePair() {
    if (fPair.SplitChannel) AudioStreamFree(fPair.SplitChannel);
    if (fPair.RecordChannel) AudioStreamFree(fPair.RecordChannel);
    fPair = {};
  }

  static constexpr int kRate = 48000;
  const int fChannels;
  TRecordChannelPair fPair;
  int fUses = 0;
  int fOpenings = 0;
};

// A record device of another engine.
class TForeignRecordDevice : public TUpdateObject, public TNotRecordingDevice {
public:
  using TUpdateObject::TUpdateObject;
  QString GetID() override { return QStringLiteral("OTHER"); }
  QString GetDisplayName() override { return GetID(); }
  QString GetSummary() override { return {}; }
  QString GetDeviceClass() override { return GetID(); }
};

namespace {

std::int64_t RecordFrameBytes(int iChannels) {
  return std::int64_t(iChannels) * sizeof(float);
}

}  // namespace

class RecordDeviceTest : public TAudioEngineTest {
protected:
  Ref<TBassRecordDevice> NewDevice(int iInputChannels, int iOffset, int iCount) {
    fInput = MakeRef<TTestRecordInput>(Ref<IInstanceData>(fInstance), iInputChannels);
    return MakeRef<TBassRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IRecordDeviceAccess>(fInput), 0,
                                      iOffset, iCount, 1, true, QStringLiteral("TEST"),
                                      QStringLiteral("TEST:1"), QStringLiteral("Test input"), QString());
  }
  Ref<IBassRecordDevice> NoAudioInput() {
    return Supports<IBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(QStringLiteral("NOAUDIO")));
  }

  Ref<TTestRecordInput> fInput;
};

TEST_F(RecordDeviceTest, ClientStreamsAndLevelsCoverTheDevicesChannels) {
  struct TCase {
    int Offset, Count;
    std::vector<float> Frame;
  };
  for (const TCase& test : {TCase{2, 2, {3, 4}}, TCase{0, 4, {1, 2, 3, 4}}, TCase{1, 1, {2}}}) {
    const Ref<TBassRecordDevice> device = NewDevice(4, test.Offset, test.Count);
    const TAudioHandle client = device->CreateClientStream(asfDecode | asfFloat);
    TAudioChannelInfo info;
    ASSERT_TRUE(AudioChannelGetInfo(client, info));
    EXPECT_EQ(int(info.Channels), test.Count);
    fInput->Capture(480);
    std::vector<float> frames(480 * std::size_t(test.Count));
    ASSERT_EQ(AudioChannelGetData(client, frames.data(), std::uint32_t(frames.size() * sizeof(float))),
              int(frames.size() * sizeof(float)));
    EXPECT_EQ(std::vector<float>(frames.end() - test.Count, frames.end()), test.Frame) << test.Offset;
    TLevelArray levels;
    device->GetLevels(levels);
    TLevelArray expected;
    for (const float channel : test.Frame) expected.push_back(0.1f * channel);
    EXPECT_EQ(levels, expected) << test.Offset;
    device->FreeClientStream(client);
  }
}

TEST_F(RecordDeviceTest, TheInputIsOpenWhileAClientStreamOrAUserHoldsTheDevice) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  EXPECT_EQ(device->GetChannelCount(), 2);
  for (const auto& read : {std::function<void()>([&] { device->GetSamplerate(); }),
                           std::function<void()>([&] { device->GetSampleFormat(); })}) {
    try {
      read();
      FAIL() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("Device is not open"));
    }
  }
  const TAudioHandle first = device->CreateClientStream(asfDecode);
  const TAudioHandle second = device->CreateClientStream(asfDecode);
  EXPECT_EQ(fInput->Openings(), 1);
  EXPECT_EQ(fInput->Uses(), 1);
  EXPECT_EQ(device->GetSamplerate(), 48000);
  EXPECT_EQ(device->GetSampleFormat(), sfFloat);
  device->FreeClientStream(first + 1000);
  device->FreeClientStream(first);
  EXPECT_EQ(fInput->Uses(), 1);
  device->Acquire();
  device->FreeClientStream(second);
  EXPECT_EQ(fInput->Uses(), 1);
  device->ReleaseDevice();
  EXPECT_EQ(fInput->Uses(), 0);
  EXPECT_THROW(device->ReleaseDevice(), Exception);
}

TEST_F(RecordDeviceTest, DestroyingADeviceFreesItsClientStreams) {
  Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  const TAudioHandle client = device->CreateClientStream(asfDecode);
  device = nullptr;
  EXPECT_EQ(fInput->Uses(), 0);
  TAudioChannelInfo info;
  EXPECT_FALSE(AudioChannelGetInfo(client, info));
}

TEST_F(RecordDeviceTest, TheChannelsAreAMultipleOfTheRegions) {
  const auto create = [&](int iChannels, int iRegions) {
    MakeRef<TBassRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IRecordDeviceAccess>(), 0, 0, iChannels,
                               iRegions, true, QStringLiteral("TEST"), QStringLiteral("TEST:1"), QString(),
                               QString());
  };
  EXPECT_THROW(create(6, 4), Exception);
  EXPECT_NO_THROW(create(4, 2));
}

TEST_F(RecordDeviceTest, StreamDataHoldsTheInputForItsWholeLife) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  {
    const auto data =
        MakeRef<TBassRecordStreamData>(Ref<IInstanceData>(fInstance), Ref<IBassRecordDevice>(device));
    EXPECT_EQ(data->GetDescription(), QStringLiteral("Test input"));
    EXPECT_FALSE(data->HasDynamicTitle());
    const TAudioHandle client = data->GetClientStream(asfDecode | asfFloat);
    data->FreeClientStream(client);
    EXPECT_EQ(fInput->Uses(), 1);
  }
  EXPECT_EQ(fInput->Uses(), 0);
  EXPECT_EQ(fInput->Openings(), 1);
}

TEST_F(RecordDeviceTest, StreamDataStartsClientStreamsThePrebufferBehindTheInput) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  const auto data =
      MakeRef<TBassRecordStreamData>(Ref<IInstanceData>(fInstance), Ref<IBassRecordDevice>(device));
  for (int block = 0; block < 300; ++block) fInput->Capture(480);  // 3 s, more than the split buffer
  // The split buffer (2 s) bounds how far back a stream can start.
  for (const auto& [prebuffer, behind] : {std::pair{500, 24000}, std::pair{0, 0}, std::pair{5000, 96000}}) {
    fModule->SetDefaultRecordingPrebufferLength(prebuffer);
    const TAudioHandle client = data->GetClientStream(asfDecode | asfFloat);
    EXPECT_EQ(AudioSplitStreamGetAvailable(client), behind * RecordFrameBytes(2)) << prebuffer;
    data->FreeClientStream(client);
  }
}

TEST_F(RecordDeviceTest, APrebufferGivesUpOnAnInputThatDoesNotGrow) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  const TAudioHandle client = device->CreateClientStream(asfDecode | asfFloat);
  std::thread waiting([client] { PrebufferSplitStream(client, 100); });
  // Four times the prebuffer without growth, on the clock.
  ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 1));
  fClock.Advance(400);
  waiting.join();
  EXPECT_EQ(AudioSplitStreamGetAvailable(client), 0);
  device->FreeClientStream(client);
}

TEST_F(RecordDeviceTest, ALostInputReachesTheObserversOfItsStreamData) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  const auto data =
      MakeRef<TBassRecordStreamData>(Ref<IInstanceData>(fInstance), Ref<IBassRecordDevice>(device));
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  data->AddObserver(observer.Handle());
  fInput->ReportLoss();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<QString> types = observer.MessageTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), kStreamDataConnectionLost), types.end());
}

// The capture callbacks' body runs on device threads: no allocation and no lock, with a meter on
// the record channel and a client stream following it.
TEST_F(RecordDeviceTest, FeedingTheCapturePipelineNeitherAllocatesNorLocks) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  const TAudioHandle client = device->CreateClientStream(asfDecode | asfFloat);
  const auto meter =
      MakeRef<TBassLevelInfo>(Ref<IInstanceData>(fInstance), fInput->Pair().RecordChannel, -999);
  std::vector<float> block(441 * 2, 0.25f);
  FeedRecordChannelPair(fInput->Pair(), block.data(), 441);
  std::int64_t allocations = 0, locks = 0;
  std::thread capture([&] {
    FeedRecordChannelPair(fInput->Pair(), block.data(), 441);  // the thread's first calls set it up
#ifdef TREVALON_ALLOCATION_COUNTER
    TAllocationCounter allocationCounter;
    TLockCounter lockCounter;
#endif
    for (int i = 0; i < 2000; ++i) FeedRecordChannelPair(fInput->Pair(), block.data(), 441);
#ifdef TREVALON_ALLOCATION_COUNTER
    locks = lockCounter.Count();
    allocations = allocationCounter.Count();
#endif
  });
  capture.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(locks, 0);
  TLevelArray levels;
  meter->GetLevels(levels);
  EXPECT_EQ(levels, (TLevelArray{0.25f, 0.25f}));
  EXPECT_EQ(AudioSplitStreamGetAvailable(client), std::int64_t(2002 * 441) * RecordFrameBytes(2));
  device->FreeClientStream(client);
}

// The no-audio input records silence at the pace of the clock: a recorder of its 44.1 kHz stereo
// float stream writes 352,800 bytes per second of the clock.
TEST_F(RecordDeviceTest, ARecorderOfTheNoAudioInputWritesItsByteRateOfTheClock) {
  const Ref<IBassRecordDevice> input = NoAudioInput();
  ASSERT_TRUE(input);
  input->Acquire();
  Play(100);  // more than the recorder's prebuffer, so it starts without waiting
  const auto data = MakeRef<TMemoryFileData>();
  const Ref<IFileDataRecorder> recorder = input->RecordToFileData(data);
  EXPECT_EQ(recorder->GetSamplerate(), 44100);
  EXPECT_EQ(recorder->GetChannelCount(), 2);
  EXPECT_EQ(recorder->GetSampleFormat(), sfFloat);
  // The pull thread reads at most 20 ms per pause of 10 ms of the clock: pauses without new input
  // until one reads nothing leave it with everything the input delivered.
  const auto settle = [&] {
    for (std::int64_t written = -1; written != recorder->GetBytesWritten();) {
      written = recorder->GetBytesWritten();
      fClock.Advance(10);
      ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 10));
    }
  };
  Play(200);
  const std::int64_t startTicks = fClock.Ticks();
  settle();
  const std::int64_t before = recorder->GetBytesWritten();
  Play(1000);
  const std::int64_t endTicks = fClock.Ticks();
  settle();
  // The input delivered what the clock moved on from one pump to the other, settling included.
  EXPECT_EQ((recorder->GetBytesWritten() - before) * 1000, 352800 * (endTicks - startTicks));
  EXPECT_EQ(data->GetSize(), recorder->GetBytesWritten());
  EXPECT_DOUBLE_EQ(recorder->GetDuration(), double(recorder->GetBytesWritten()) / 352800);
  input->ReleaseDevice();
}

// Stopping a recording keeps what the input delivered up to then, however far the pull thread
// lagged behind (a busy machine): with the clock standing still, the thread pauses after its first
// read, and the second of input captured meanwhile is still in the file data once the recorder has
// gone, after the 20 ms the recorder starts behind the input.
TEST_F(RecordDeviceTest, AnEndedRecorderHoldsAllTheInputDeliveredBeforeItsEnd) {
  const Ref<TBassRecordDevice> device = NewDevice(2, 0, 2);
  device->Acquire();
  for (int block = 0; block < 10; ++block) fInput->Capture(480);  // 100 ms, more than the prebuffer
  const auto data = MakeRef<TMemoryFileData>();
  Ref<IFileDataRecorder> recorder = device->RecordToFileData(data);
  for (int block = 0; block < 100; ++block) fInput->Capture(480);
  recorder = {};
  EXPECT_EQ(data->GetSize(), (960 + 48000) * RecordFrameBytes(2));
  device->ReleaseDevice();
}

// File data that takes a limited number of bytes, at most a few per append (a disk that fills).
class TFillingFileData final : public TMemoryFileData {
public:
  explicit TFillingFileData(std::int64_t iRoom) : fRoom(iRoom) {}
  int Append(const void* iBuffer, int iCount) override {
    const int count = static_cast<int>(std::min<std::int64_t>({iCount, fRoom - GetSize(), 1000}));
    return count > 0 ? TMemoryFileData::Append(iBuffer, count) : 0;
  }

private:
  const std::int64_t fRoom;
};

// What the file data does not take is never lost without a word: short appends are completed while
// it takes data, and what it refuses is counted and logged as an error (at the first loss and
// once a second of lost audio).
TEST_F(RecordDeviceTest, ARecorderCountsAndLogsWhatTheFileDataDoesNotTake) {
  const Ref<IBassRecordDevice> input = NoAudioInput();
  ASSERT_TRUE(input);
  input->Acquire();
  Play(100);
  const auto data = MakeRef<TFillingFileData>(100'000);
  const Ref<IFileDataRecorder> recorder = input->RecordToFileData(data);
  const Ref<TBassFileDataRecorder> counted = Supports<TBassFileDataRecorder>(recorder);
  ASSERT_TRUE(counted);
  // Until everything the input delivered in 1.5 s of the clock went somewhere.
  Play(1500);
  const std::int64_t delivered = 352800 * 1500 / 1000;
  for (int step = 0; step < 1000 && counted->GetBytesWritten() + counted->GetBytesDropped() < delivered; ++step) {
    fClock.Advance(10);
    ASSERT_TRUE(fClock.AwaitWaiterUntil(fClock.Ticks() + 10));
  }
  EXPECT_EQ(counted->GetBytesWritten(), 100'000);
  EXPECT_EQ(data->GetSize(), 100'000);
  EXPECT_GE(counted->GetBytesWritten() + counted->GetBytesDropped(), delivered);
  const QStringList losses = LogLines().filter(QStringLiteral("Error:Recording: the file takes no more data; "));
  EXPECT_GE(losses.size(), 2) << LogLines().join('\n').toStdString();
  EXPECT_LE(losses.size(), 3) << LogLines().join('\n').toStdString();
  input->ReleaseDevice();
}

TEST_F(RecordDeviceTest, ALiveFeedPlaysARecordDeviceThroughAStreamDataSource) {
  const Ref<IStreamSourceBuilder> output =
      Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  const auto item = MakeRef<TInfiniteLiveFeedPlaylistItem>(Ref<IInstanceData>(fInstance));
  const Ref<IAudioSource> source = item->BuildSource(
      {Supports<IPlaybackDevice>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")))});
  source->AddObserver(fEvents->Handle());
  source->Start();
  Play(200);
  EXPECT_TRUE(source->GetIsPlaying());
  EXPECT_TRUE(Events().empty());
  try {
    output->BuildRecordDeviceSource(
        item, Ref<IRecordDevice>(MakeRef<TForeignRecordDevice>(Ref<IInstanceData>(fInstance))), 0, 0, 10);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("The record device is not compatible with this output device"));
  }
}

TEST_F(RecordDeviceTest, WithoutTheAudioConfigurationOnlyTheNoAudioInputIsThere) {
  const Ref<IRecordDeviceList> inputs = fInstance->GetRecordDevices();
  ASSERT_EQ(inputs->GetCount(), 1);
  EXPECT_EQ(inputs->GetAudioDevice(0)->GetDisplayName(), QStringLiteral("No audio input"));
  EXPECT_EQ(inputs->GetAudioDevice(0)->GetDeviceClass(), QStringLiteral("NOAUDIO"));
  EXPECT_EQ(NoAudioInput()->GetChannelCount(), 2);
}
