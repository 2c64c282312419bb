/*
 * Offers the ALSA mixers through IMixerLines by passing each call, its arguments unchanged, to the
 * platform's mixer functions.
 */
#include "Actions/TAlsaMixerLines.h"

#include "platform/audio/devices/AlsaMixerSwitches.h"

const TInstanceObjectClass& TAlsaMixerLines::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAlsaMixerLines, TInstanceObject>(
      QStringLiteral("TAlsaMixerLines"), {ClassIDAttribute(QStringLiteral("AlsaMixerLines"))});
  return info;
}

// Indexes are not checked here, so raising for a device or line that does not exist is left to the
// called function.
void TAlsaMixerLines::SetLineMute(int iDevice, int iDestination, int iSource, bool iMute) {
  SetAlsaMixerSwitchMute(iDevice, iDestination, iSource, iMute);
}

QStringList TAlsaMixerLines::GetDeviceNames() {
  return AlsaMixerCardNames();
}

QStringList TAlsaMixerLines::GetDestinationNames(int iDevice) {
  return AlsaMixerDestinationNames(iDevice);
}

QStringList TAlsaMixerLines::GetSourceNames(int iDevice, int iDestination) {
  return AlsaMixerSourceNames(iDevice, iDestination);
}
