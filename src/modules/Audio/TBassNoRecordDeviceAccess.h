#pragma once

#include "modules/Audio/TBaseBassPhysicalRecordDevice.h"

class TNoAudioBackend;

// The no-audio input ("NOAUDIO"): silence at the pace of the process clock, from the no-audio
// back end the no-audio output runs on (so a test that pumps the output on a virtual clock
// records exactly as much), through the same capture pipeline as a sound card's input.
class TBassNoRecordDeviceAccess : public TBaseBassPhysicalRecordDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassNoRecordDeviceAccess(const Ref<IInstanceData>& iInstance, const Ref<TNoAudioBackend>& iBackend);

protected:
  QString GetEndpointID() override;
  TAudioFormat GetWantedFormat() override;
  QString GetOpenContext() override { return QStringLiteral("BASS_StreamCreate"); }

private:
  const TAudioFormat fFormat;
};
