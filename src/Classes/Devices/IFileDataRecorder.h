#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <cstdint>

// A recording of a record device into growing file data (IRecordDevice::RecordToFileData): it
// runs from its creation for as long as the object lives, and once it is gone the file data holds
// all the device delivered until then. Any thread.
class IFileDataRecorder : public virtual IInterface {
public:
  static constexpr TGUID IID = "{E2E37B28-AB97-4DD1-BC6E-2E86C1A89E4D}"_guid;

  virtual int GetSamplerate() = 0;
  virtual int GetChannelCount() = 0;
  virtual TSampleFormat GetSampleFormat() = 0;
  // Bytes the file data has received so far.
  virtual std::int64_t GetBytesWritten() = 0;
  // Seconds recorded so far: the bytes written at the recording's byte rate.
  virtual TTimeValue GetDuration() = 0;
};
