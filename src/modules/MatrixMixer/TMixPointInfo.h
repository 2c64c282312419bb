#pragma once

#include "Playlist/IAudioSource.h"
#include "Classes/Devices/IAudioDevice.h"

// One mix point: the running source that plays the record device on the playback device. The
// source plays while this lives.
struct TMixPointInfo {
  Ref<IPlaybackDevice> PlaybackDevice;
  Ref<IRecordDevice> RecordDevice;
  Ref<IAudioSource> Source;
};
