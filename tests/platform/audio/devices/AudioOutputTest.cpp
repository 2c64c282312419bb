#include "TestAudioSources.h"

#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TAudioOutput.h"

#include "Classes/Base/TInterfacedObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// A device the test drives by hand: each Drive is one device callback.
class TOutputTestStream final : public TInterfacedObject, public IAudioStream {
public:
  TOutputTestStream(IAudioDeviceCallback* iCallback, int iPeriod) : fCallback(iCallback), fPeriod(iPeriod) {}
  TAudioFormat Format() const override { return TAudioFormat{48000, 2}; }
  int PeriodFrames() const override { return fPeriod; }
  void Start() override { fStarted = true; }
  void Stop() override { fStarted = false; }
  std::int64_t DelayFrames() const override { return fDelay; }

  std::vector<float> Drive() {
    std::vector<float> frames(static_cast<std::size_t>(fPeriod) * 2, -1.0f);
    fCallback->DeviceRender(frames.data(), fPeriod);
    return frames;
  }
  void RunDry() { fCallback->DeviceUnderrun(); }

  std::int64_t fDelay = 0;
  bool fStarted = false;

private:
  IAudioDeviceCallback* fCallback;
  int fPeriod;
};

class TOutputTestBackend final : public TInterfacedObject, public IAudioBackend {
public:
  QString Name() const override { return QStringLiteral("test"); }
  QList<TAudioEndpoint> Enumerate() override { return {}; }
  TAudioFormat Probe(const QString&, TAudioDirection, int) override { return {}; }
  Ref<IAudioStream> OpenOutput(const QString&, const TAudioFormat&, int iPeriodFrames, int,
                               IAudioDeviceCallback* iCallback) override {
    fStream = MakeRef<TOutputTestStream>(iCallback, iPeriodFrames);
    return fStream;
  }
  Ref<IAudioStream> OpenInput(const QString&, const TAudioFormat&, int,
                              const Ref<IAudioCaptureSink>&) override {
    return nullptr;
  }
  Ref<TOutputTestStream> fStream;
};

// A source that renders a constant and, once closed, blocks in Render until opened again: a
// mixer stalled by a slow decoder.
class TGatedSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  void Prepare(const TAudioFormat&) override {}
  void Render(float* oFrames, int iFrameCount) noexcept override {
    std::unique_lock lock(fMutex);
    fCondition.wait(lock, [this] { return fOpen; });
    std::fill_n(oFrames, iFrameCount * 2, 0.25f);
  }
  void SetOpen(bool iOpen) {
    {
      std::lock_guard lock(fMutex);
      fOpen = iOpen;
    }
    fCondition.notify_all();
  }

private:
  std::mutex fMutex;
  std::condition_variable fCondition;
  bool fOpen = true;
};

TAudioOutputSettings RenderAheadSettings() {
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("test");
  settings.PeriodFrames = 256;
  settings.RenderAheadFrames = 1024;
  return settings;
}

template <class TPredicate>
bool EventuallyTrue(TPredicate iPredicate) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!iPredicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
}  // namespace

TEST(AudioOutputTest, PrebuffersTheRingAndKeepsItFull) {
  auto backend = MakeRef<TOutputTestBackend>();
  auto source = MakeRef<TGatedSource>();
  TAudioOutput output(backend, {}, source, RenderAheadSettings());
  output.Start();
  EXPECT_TRUE(backend->fStream->fStarted);
  EXPECT_EQ(output.Format(), (TAudioFormat{48000, 2}));
  EXPECT_EQ(output.RingFillFrames(), 1024);
  EXPECT_EQ(output.MixedFrames(), 1024);

  const auto frames = backend->fStream->Drive();
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float v) { return v == 0.25f; }));
  EXPECT_TRUE(EventuallyTrue([&] { return output.MixedFrames() == 1280; }));
  EXPECT_EQ(output.Underruns(), 0);
  output.Stop();
  EXPECT_FALSE(backend->fStream->fStarted);
}

TEST(AudioOutputTest, HeardPositionIsMixedMinusRingFillMinusDeviceDelay) {
  auto backend = MakeRef<TOutputTestBackend>();
  auto source = MakeRef<TGatedSource>();
  TAudioOutput output(backend, {}, source, RenderAheadSettings());
  output.Start();
  source->SetOpen(false);  // freeze the mixed position
  for (int i = 0; i < 3; ++i) backend->fStream->Drive();
  backend->fStream->fDelay = 300;
  // 1024 mixed, at most one more block rendered before the gate held; 768 read by the device.
  const std::int64_t mixed = output.MixedFrames();
  EXPECT_EQ(output.HeardFrames(), mixed - output.RingFillFrames() - 300);
  EXPECT_EQ(output.HeardFrames(), 768 - 300);
  backend->fStream->fDelay = 5000;
  EXPECT_EQ(output.HeardFrames(), 0);
  source->SetOpen(true);
  output.Stop();
}

TEST(AudioOutputTest, AStalledSourceGivesCountedSilenceNotABlockedDevice) {
  auto backend = MakeRef<TOutputTestBackend>();
  auto source = MakeRef<TGatedSource>();
  TAudioOutput output(backend, {}, source, RenderAheadSettings());
  output.Start();
  source->SetOpen(false);
  for (int i = 0; i < 4; ++i) backend->fStream->Drive();  // drains the ring
  const auto frames = backend->fStream->Drive();
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(output.Underruns(), 1);
  EXPECT_EQ(output.UnderrunFrames(), 256);
  EXPECT_EQ(output.CallbackTimings().Count(), 5);

  source->SetOpen(true);
  EXPECT_TRUE(EventuallyTrue([&] { return output.RingFillFrames() == 1024; }));
  backend->fStream->Drive();
  EXPECT_EQ(output.Underruns(), 1);
  // A sound server whose own buffer ran dry although the ring was full: an underrun of the
  // device all the same, of a length nobody told.
  backend->fStream->RunDry();
  EXPECT_EQ(output.Underruns(), 2);
  EXPECT_EQ(output.DeviceUnderruns(), 1);
  EXPECT_EQ(output.UnderrunFrames(), 256);
  output.Stop();
}

// A device that did not ask for audio for a while (its server's threads were held) then asks for
// the missed periods at once: the longest wait between two of its callbacks is kept from Start on,
// so an underrun after it is told apart from a mixing thread that fell behind.
TEST(AudioOutputTest, TheLongestWaitOfTheDeviceBetweenTwoCallbacksIsKept) {
  auto backend = MakeRef<TOutputTestBackend>();
  TAudioOutput output(backend, {}, MakeRef<TGatedSource>(), RenderAheadSettings());
  output.Start();
  backend->fStream->Drive();
  EXPECT_EQ(output.LongestCallbackIntervalNanoseconds(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  backend->fStream->Drive();
  backend->fStream->Drive();
  EXPECT_GE(output.LongestCallbackIntervalNanoseconds(), 40'000'000);
  output.Stop();
  output.Start();
  backend->fStream->Drive();
  EXPECT_EQ(output.LongestCallbackIntervalNanoseconds(), 0);
  output.Stop();
}
