#pragma once

#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IFileDataRecorder.h"

// The recording half of a record device of a test that only lists, configures or hands on its
// devices and never records from them.
class TNotRecordingDevice : public virtual IRecordDevice {
public:
  void Acquire() override {}
  void ReleaseDevice() override {}
  int GetSamplerate() override { return 44100; }
  TSampleFormat GetSampleFormat() override { return sfFloat; }
  int GetChannelCount() override { return 2; }
  Ref<IFileDataRecorder> RecordToFileData(const Ref<IWritableFileData>&) override { return {}; }
};
