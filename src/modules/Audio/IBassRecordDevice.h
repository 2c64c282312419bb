#pragma once

#include "Classes/Devices/IAudioDevice.h"
#include "platform/audio/AudioTypes.h"

#include <cstdint>

class ILevelInfo;

// A record device of the engine. It owns no hardware: it covers a range of the channels of a
// physical input, and every consumer (a live source, an encoder, a recorder) reads the input
// through a client stream of its own, so a slow consumer never holds up the input or the others.
class IBassRecordDevice : public virtual IRecordDevice {
public:
  static constexpr TGUID IID = "{F65F2F0D-50B7-4E0F-B8AA-00E3890829FA}"_guid;

  // A decoding split stream of the device's channels on the input's record channel (iFlags:
  // asfDecode, asfFloat); it holds one use of the device until FreeClientStream. EBassAudio when
  // the input cannot be opened or the stream not made; the device is then released again.
  virtual TAudioHandle CreateClientStream(std::uint32_t iFlags) = 0;
  // Frees a client stream this device handed out and releases its use; other handles are ignored.
  virtual void FreeClientStream(TAudioHandle iStream) = 0;
};

// Counted access to a physical input, the record-side twin of IPlaybackDeviceAccess: the record
// channel (a push stream the input feeds), its release, its meter. iSubDevice selects an input
// section of the physical device (0, or 1 for the inputs of a JACK server). The physical input is
// open while one of its uses is held (the JACK server's also while its outputs play: they run as
// one stream), and only then. Any thread; the input is observable and sends
// "STREAMDATA_CONNECTIONLOST" (datum: milliseconds since the loss) when it stops while open and at
// each failed attempt to reopen it, then "CONNECTION_ESTABLISHED" when it runs again.
class IRecordDeviceAccess : public virtual IInterface {
public:
  static constexpr TGUID IID = "{94F9920B-26F1-4A5E-AE1F-93A584294C3F}"_guid;

  // EBassAudio when the input cannot be opened; the count stays as it was.
  virtual TAudioHandle AcquireRecordDevice(int iSubDevice) = 0;
  virtual void ReleaseRecordDevice(int iSubDevice) = 0;
  // The meter of the record channel while the input is open; none otherwise.
  virtual Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) = 0;
};
