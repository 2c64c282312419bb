#pragma once

#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Objects/TUpdateObject.h"

// The "NOAUDIO" input of the record device list: silence. Recording from it (the record devices
// and their sources) comes with the record devices; until then it only names the device.
class TBassNoRecordDevice : public TUpdateObject, public virtual IRecordDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  QString GetID() override { return kNoAudioDeviceID; }
  QString GetDisplayName() override;
  QString GetSummary() override { return {}; }
  QString GetDeviceClass() override { return kNoAudioDeviceID; }
};
