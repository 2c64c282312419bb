#pragma once

#include "modules/Audio/TAudioEngineTest.h"

#include "Classes/Devices/IAudioDevice.h"

#include <memory>

// The audio engine's test instance (the "NOAUDIO" output on the test clock) with what the playout
// tests share: file items whose frames tell their position, the no-audio devices, and a recorder of
// the messages of the controls and players under test.
class TPlayoutTest : public TAudioEngineTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A file item of a 32-bit float index file of that length.
  Ref<IPlaylistItem> FileItem(double iSeconds);
  TPlaybackDeviceArray NoAudioDevices();
  // The types of the messages recorded so far, without the change messages ("CHANGE", "..._CHANGE").
  std::vector<QString> Recorded();
  // The frame of the capture at which the first sound after iFrom was mixed; -1 when none.
  std::int64_t FirstSoundFrom(std::int64_t iFrom) const;

  std::unique_ptr<TRecordingObserver> fRecorder;
};
