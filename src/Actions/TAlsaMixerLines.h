#pragma once

#include "Actions/IMixerLines.h"
#include "Classes/Objects/TInstanceObject.h"

// The mixer lines of the ALSA cards: device = card number, destination 0 = the playback switches,
// 1 = the capture switches, source = the n-th element with such a switch.
class TAlsaMixerLines : public TInstanceObject, public virtual IMixerLines {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  void SetLineMute(int iDevice, int iDestination, int iSource, bool iMute) override;
  QStringList GetDeviceNames() override;
  QStringList GetDestinationNames(int iDevice) override;
  QStringList GetSourceNames(int iDevice, int iDestination) override;
};
