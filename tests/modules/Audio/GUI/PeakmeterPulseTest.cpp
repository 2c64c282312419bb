#include "TAudioEngineTest.h"
#include "TestAudioSources.h"

#include "modules/Audio/BassDeviceDiscovery.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "support/TestSoundServers.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Files/TMemoryFileData.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TPulseBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "Playlist/IAudioSource.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <chrono>

// A meter on the record device of a private PulseAudio server's sink monitor, while a tone plays
// into the sink as another program's player would. The server runs in real time: the engine's clock
// is moved on while the test waits.
class PeakmeterPulseGui : public TAudioEngineTest {
protected:
  void SetUp() override {
    TAudioEngineTest::SetUp();
    ASSERT_FALSE(fServer.Address().isEmpty()) << fServer.Error().toStdString();
    fBackend = MakeRef<TPulseBackend>(fServer.Address());
    fDevices = DiscoverBassDevices(Ref<IInstanceData>(fInstance), {nullptr, fBackend});
    fMonitor = Supports<IBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(QStringLiteral("WASAPI:null.monitor")));
    ASSERT_TRUE(fMonitor);
  }
  void TearDown() override {
    fMeter.reset();
    fOutput.reset();
    fMonitor = nullptr;
    RemoveBassDevices(Ref<IInstanceData>(fInstance), fDevices);
    TAudioEngineTest::TearDown();
  }

  // Moves the clock on with real time, polling the meter at every step, until iDone, for at most a
  // minute of real time.
  bool PollUntil(const std::function<bool()>& iDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!iDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Play(10);
      fMeter->Poll();
    }
    return true;
  }
  // The lit segments of the meter's first bar: pixels of its middle row that are neither
  // background nor unlit.
  int LitPixels() {
    const QImage image = fMeter->grab().toImage();
    int lit = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, 4) & 0xFFFFFF;
      if (pixel != 0x000000 && pixel != 0x808080) ++lit;
    }
    return lit;
  }

  TPulseTestServer fServer;
  Ref<TPulseBackend> fBackend;
  TBassPhysicalDevices fDevices;
  Ref<IBassRecordDevice> fMonitor;
  std::unique_ptr<TAudioOutput> fOutput;
  std::unique_ptr<TPeakmeter> fMeter;
};

TEST_F(PeakmeterPulseGui, AMeterOnARecordInputMovesWhileSoundPlaysIntoIt) {
  fMeter = std::make_unique<TPeakmeter>(nullptr, fInstance);
  fMeter->resize(204, 14);
  fMonitor->Acquire();
  fMeter->SetLevelInfo(Supports<ILevelInfo>(fMonitor));
  // A recorder reads the input, which measures what it hands on; it starts once the input has
  // captured more than its prebuffer, whose wait runs on the clock.
  const TAudioHandle probe = fMonitor->CreateClientStream(asfDecode | asfFloat);
  ASSERT_TRUE(PollUntil([&] { return AudioSplitStreamGetAvailable(probe) >= 4410 * 8; }));
  fMonitor->FreeClientStream(probe);
  Ref<IFileDataRecorder> recorder = fMonitor->RecordToFileData(MakeRef<TMemoryFileData>());
  Play(100);
  fMeter->Poll();
  EXPECT_EQ(LitPixels(), 0);

  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("tone");
  settings.Format = {44100, 2};
  settings.PeriodFrames = 441;
  fOutput = std::make_unique<TAudioOutput>(fBackend, QString(), MakeRef<TToneSource>(1000.0, 0.5f), settings);
  fOutput->Start();
  EXPECT_TRUE(PollUntil([&] { return LitPixels() > 0; }));
  fOutput.reset();
  EXPECT_TRUE(PollUntil([&] { return LitPixels() == 0; }));

  recorder = nullptr;
  fMonitor->ReleaseDevice();
}
