/*
 * Lets a script work one ALSA mixer device, picked by its index in the device list, by handing
 * each call on to the TAlsaMixerDevice it owns.
 */
#include "modules/Scripting/TMixerControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "platform/audio/devices/TAlsaMixerDevice.h"

QStringList TMixerControl::DeviceNames() {
  return TAlsaMixerDevice::DeviceNames();
}

TMixerControl::TMixerControl(int iIndex) {
  // The list is fetched once, so the range check and the lookup see the same devices. With two
  // devices, 0 and 1 pass and 2 raises, which is why the other methods use fMixer without testing
  // it.
  const QStringList devices = DeviceNames();
  if (iIndex < 0 || iIndex >= devices.size())
    throw Exception(FormatText(Translate("Mixer device %d not found"), {iIndex}));
  fMixer = std::make_unique<TAlsaMixerDevice>(devices[iIndex]);
}

// Defined here because the header only declares TAlsaMixerDevice, and unique_ptr needs the full
// type to delete it.
TMixerControl::~TMixerControl() = default;

QString TMixerControl::GetProductName() {
  return fMixer->ProductName();
}

int TMixerControl::GetDestinationCount() {
  return TAlsaMixerDevice::DestinationCount();
}

void TMixerControl::Mute(int iDestination, int iConnection) {
  fMixer->SetMute(iDestination, iConnection, true);
}

void TMixerControl::Unmute(int iDestination, int iConnection) {
  fMixer->SetMute(iDestination, iConnection, false);
}

bool TMixerControl::IsMuted(int iDestination, int iConnection) {
  return fMixer->IsMuted(iDestination, iConnection);
}

void TMixerControl::GetVolume(int iDestination, int iConnection, int& oLeft, int& oRight) {
  fMixer->GetVolume(iDestination, iConnection, oLeft, oRight);
}

void TMixerControl::SetVolume(int iDestination, int iConnection, int iLeft, int iRight) {
  fMixer->SetVolume(iDestination, iConnection, iLeft, iRight);
}
