#include "TAudioEngineTest.h"

#include "support/AudioFixtures.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

// Containers built by the core module and played by the engine's multi source on the no-audio
// output; the render is compared frame by frame.
class ContainerPlayback : public TAudioEngineTest {
protected:
  void TearDown() override {
    // Channels freed while the mixer still held them go at the layer's next add or free; until then
    // their streams hold the items' file data.
    for (int round = 0; round < 4; ++round) {
      Play(20);
      const TAudioHandle change = AudioStreamCreatePush(44100, 2, 0);
      AudioMixerStreamAddChannel(fNoAudio->MixerChannel(), change, 0);
      AudioStreamFree(change);
    }
    TAudioEngineTest::TearDown();
  }
  Ref<IPlaylistItem> File(const QString& iPath, TTimeValue iCueOut) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iPath);
    item->SetCuePosition(ptCueOut, iCueOut);
    return item;
  }
};

TEST_F(ContainerPlayback, AFailsafeContainerPlaysWhatOpensOneAfterTheOther) {
  const Ref<IContainerPlaylistItem> container =
      Supports<IContainerPlaylistItem>(CreateContainerPlaylistItem(Ref<IInstanceData>(fInstance)));
  ASSERT_TRUE(container);
  container->SetOptions({pioFailsafeContainerPlayback});
  const QString path = IndexWavPath(kRate, 12.0);
  container->GetPlaylist()->Add(File(path, 10));
  const Ref<IPlaylistItem> missing = File(QStringLiteral("/nonexistent/missing.wav"), 0);
  missing->SetDuration(7);
  container->GetPlaylist()->Add(missing);
  container->GetPlaylist()->Add(File(path, 10));
  const Ref<IAudioSource> source =
      container->BuildSource({Supports<IPlaybackDevice>(fInstance->GetPlaybackDevices()->FindByID("NOAUDIO"))});
  source->AddObserver(fEvents->Handle());
  EXPECT_TRUE(source->GetOptions().Contains(asoWarning));
  EXPECT_EQ(LogLines().filter(QStringLiteral("Error opening /nonexistent/missing.wav")).size(), 1);
  // The container's duration counts the file that did not open; its source plays the other two.
  EXPECT_DOUBLE_EQ(container->GetDuration(), 27);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 20);
  source->Start();
  Play(21000, 100);
  ASSERT_GE(fCapture.FrameCount(), 20 * kRate);
  for (std::int64_t frame = 0; frame < 20 * kRate; ++frame) {
    const float expected = IndexSample(frame % (10 * kRate));
    if (fCapture.Left(frame) != expected || fCapture.Right(frame) != -expected) {
      ADD_FAILURE() << "frame " << frame << " holds " << fCapture.Left(frame) << " / " << fCapture.Right(frame)
                    << ", expected " << expected;
      break;
    }
  }
  EXPECT_EQ(fCapture.Left(20 * kRate + 1), 0.0f);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}
