#pragma once

#include "Playlist/IAudioSource.h"
#include "platform/audio/AudioTypes.h"

// Counted access to a physical input: the record channel its logical record devices read (a push
// stream the capture fills), its release, its meter. The sub-device selects an input section of the
// physical device (0 everywhere but the multichannel interface, whose inputs are sub-device 1).
class IRecordDeviceAccess : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A6E1F0C4-3D27-4B89-9E15-C08B7D24F3A1}"_guid;

  virtual TAudioHandle AcquireRecordDevice(int iSubDevice) = 0;
  virtual void ReleaseRecordDevice(int iSubDevice) = 0;
  virtual Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) = 0;
};
