#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Objects/TUpdateObject.h"

#include <memory>
#include <vector>

class IWritableFileData;
class TSimpleThread;

// Records a record device into growing file data: a client stream of the device, started 20 ms
// behind the live input, that the "BassFileDataRecorder PullThread" reads in blocks of 20 ms and
// appends to the file data, pausing 10 ms of the clock after each read. It records from its
// creation to its destruction: its destruction waits for the thread to append what the stream
// still holds, so the file data is complete once it is gone. What the file data does not take is
// counted as dropped and logged as an error.
class TBassFileDataRecorder : public TUpdateObject, public virtual IFileDataRecorder {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises what the device raises when its client stream cannot be made.
  TBassFileDataRecorder(const Ref<IInstanceData>& iInstance, const Ref<IBassRecordDevice>& iDevice,
                        const Ref<IWritableFileData>& iFileData);
  ~TBassFileDataRecorder() override;

  int GetSamplerate() override { return static_cast<int>(fChannelInfo.Frequency); }
  int GetChannelCount() override { return static_cast<int>(fChannelInfo.Channels); }
  TSampleFormat GetSampleFormat() override { return fSampleSize == 4 ? sfFloat : sf16bit; }
  std::int64_t GetBytesWritten() override { return ReadLocked(fBytesWritten); }
  TTimeValue GetDuration() override { return static_cast<TTimeValue>(GetBytesWritten()) / fBytesPerSecond; }
  // Bytes recorded that the file data did not take.
  std::int64_t GetBytesDropped() { return ReadLocked(fBytesDropped); }

private:
  void Pull();
  // Reads a block of the stream into ioBlock and appends it; the bytes read.
  int TakeBlock(std::vector<char>& ioBlock);
  void NoteDropped(int iBytes);

  const Ref<IBassRecordDevice> fDevice;
  const Ref<IWritableFileData> fFileData;
  TAudioHandle fStream = 0;
  std::unique_ptr<TSimpleThread> fPullThread;
  TAudioChannelInfo fChannelInfo;
  int fSampleSize = 4;
  int fBytesPerSecond = 0;
  std::int64_t fBytesWritten = 0;
  std::int64_t fBytesDropped = 0;
};
