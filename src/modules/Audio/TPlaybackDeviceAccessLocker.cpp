/*
 * The destructor releases the same sub-device the constructor acquired; if acquiring throws, the
 * object never exists and its destructor does not run.
 */
#include "modules/Audio/TPlaybackDeviceAccessLocker.h"

TPlaybackDeviceAccessLocker::TPlaybackDeviceAccessLocker(Ref<IPlaybackDeviceAccess> iDevice, int iSubDevice)
    : fDevice(std::move(iDevice)), fSubDevice(iSubDevice) {
  fDevice->AcquirePlaybackDevice(fSubDevice);
  fSuccess = true;
}

TPlaybackDeviceAccessLocker::~TPlaybackDeviceAccessLocker() {
  if (fSuccess) fDevice->ReleasePlaybackDevice(fSubDevice);
}
