#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Base/TInterfacedObject.h"

// Keeps a device acquired while it lives (AcquirePlaybackDevice at construction); a failed
// acquisition raises and is never released.
class TPlaybackDeviceAccessLocker final : public TInterfacedObject, public virtual IDeviceLocker {
public:
  TPlaybackDeviceAccessLocker(Ref<IPlaybackDeviceAccess> iDevice, int iSubDevice);
  ~TPlaybackDeviceAccessLocker() override;

private:
  Ref<IPlaybackDeviceAccess> fDevice;
  int fSubDevice;
  bool fSuccess = false;
};
