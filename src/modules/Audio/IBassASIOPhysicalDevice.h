#pragma once

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Base/IInterface.h"

// Options of a multichannel driver (one on/off key per member without its prefix). A driver is
// ignored (no devices, never opened) until "IgnoreDevice" is switched off. The server's samples are
// always float and its threads its own, so the other two are kept for the stored configurations.
#define TREVALON_TBassASIODeviceOption(V)                           \
  V(badoIgnoreDevice, "Ignore this device")                         \
  V(badoSampleFloat, "Use floating point data (BASS_SAMPLE_FLOAT)") \
  V(badoSeparateThread, "Use a separate thread for processing.")
TREVALON_ENUM(TBassASIODeviceOption, "bado", TREVALON_TBassASIODeviceOption)
using TBassASIODeviceOptions = TEnumSet<TBassASIODeviceOption>;

// One driver of the multichannel interface (a JACK server) with its settings (configuration
// category "bass", section "ASIO Device %d"): its channels are divided into groups ("1,2;3,4",
// numbered from 1; "-" none; empty: consecutive pairs), each output group a logical playback
// device and each input group a logical record device. Groups and the ignore option take effect at
// the next start of the program, the rest when the stream starts next.
class IBassASIOPhysicalDevice : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5D7F2A08-E3B4-4C91-A6D0-9B82C1E47F36}"_guid;

  virtual int GetDeviceIndex() = 0;
  virtual QString GetDeviceName() = 0;
  // "%s, SampleRate=%d, Channels=%d, BufferSize=%d, Options=%s".
  virtual QString GetSummary() = 0;
  virtual bool IsIgnored() = 0;
  virtual int GetSampleRate() = 0;
  virtual void SetSampleRate(int iValue) = 0;
  virtual int GetBufferSize() = 0;
  virtual void SetBufferSize(int iValue) = 0;
  virtual TBassASIODeviceOptions GetOptions() = 0;
  virtual void SetOptions(const TBassASIODeviceOptions& iValue) = 0;
  virtual QString GetOutputChannelGroups() = 0;
  virtual void SetOutputChannelGroups(const QString& iValue) = 0;
  virtual QString GetInputChannelGroups() = 0;
  virtual void SetInputChannelGroups(const QString& iValue) = 0;
  // Copies: one name per channel of the driver.
  virtual Ref<IStrings> GetOutputChannelNames() = 0;
  virtual Ref<IStrings> GetInputChannelNames() = 0;
  // Counted: the first reaches the driver's server (EBassAudio "BASS_ASIO_Init: <reason>" when it
  // does not run), the last lets it go.
  virtual void InitDevice() = 0;
  virtual void FreeDevice() = 0;
  // Counted start and stop of the stream: outputs and inputs together. (Not named Acquire/Release:
  // Release is the reference count's.)
  virtual void AcquireStream() = 0;
  virtual void ReleaseStream() = 0;
};
