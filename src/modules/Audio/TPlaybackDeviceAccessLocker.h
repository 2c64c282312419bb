#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Base/TInterfacedObject.h"

// Keeps a device acquired while it lives (AcquirePlaybackDevice at construction); a failed
// acquisition raises and is never released.
class TPlaybackDeviceAccessLocker final : public TInterfacedObject, public virtual IInterface {
public:
  TPlaybackDeviceAccessLocker(Ref<IPlaybackDeviceAccess> iDevice, int iSubDevice);
  ~TPlaybackDeviceAccessLocker() override;

private:
  Ref<IPlaybackDeviceAccess> fDevice;
  int fSubDevice;
  bool fSuccess = false;
};

// A locker that holds nothing: what a device that cannot be opened hands out.
class TEmptyDeviceLocker final : public TInterfacedObject, public virtual IInterface {};
