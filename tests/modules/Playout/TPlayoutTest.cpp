/*
 * Adds a message recorder, index file items and a search for the first sound to the audio engine's
 * test instance. The recorder is created here but not attached to anything.
 */
#include "TPlayoutTest.h"

#include "Playlist/TFilePlaylistItem.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

void TPlayoutTest::SetUp() {
  TAudioEngineTest::SetUp();
  fRecorder = std::make_unique<TRecordingObserver>(Ref<IInstanceData>(fInstance));
}

void TPlayoutTest::TearDown() {
  // Messages still under way are delivered before the recorder goes, and the recorder goes before
  // the instance it was built on.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  fRecorder.reset();
  TAudioEngineTest::TearDown();
}

Ref<IPlaylistItem> TPlayoutTest::FileItem(double iSeconds) {
  const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetFilename(IndexWavPath(kRate, iSeconds));
  item->SetTitle(QStringLiteral("Index %1").arg(iSeconds));
  return item;
}

TPlaybackDeviceArray TPlayoutTest::NoAudioDevices() {
  return {Ref<IPlaybackDevice>(fModule->GetNoPlaybackDevice())};
}

std::vector<QString> TPlayoutTest::Recorded() {
  // Waits first, so that messages still queued are in the result.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> types;
  for (const TRecordedMessage& message : fRecorder->Messages())
    if (message.MessageType != QLatin1String("CHANGE") &&
        !message.MessageType.endsWith(QLatin1String("_CHANGE")))
      types.push_back(message.MessageType);
  return types;
}

std::int64_t TPlayoutTest::FirstSoundFrom(std::int64_t iFrom) const {
  // iFrom itself is included, and only the left channel is looked at.
  for (std::int64_t frame = iFrom; frame < fCapture.FrameCount(); ++frame)
    if (fCapture.Left(frame) != 0.0f) return frame;
  return -1;
}
