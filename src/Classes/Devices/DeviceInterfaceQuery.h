#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TGUID.h"

class IAudioDevice;

// Asking a device for an interface known only by its GUID, as a device configuration node names
// its filter interface. The device interfaces of this library are known from the start; a module
// whose devices offer interfaces of its own registers them before it adds its devices.
using TDeviceInterfaceTest = bool (*)(const IInterface* iDevice);

void RegisterDeviceInterface(const TGUID& iIID, TDeviceInterfaceTest iTest);

template <class I>
void RegisterDeviceInterface() {
  RegisterDeviceInterface(I::IID, [](const IInterface* iDevice) { return dynamic_cast<const I*>(iDevice) != nullptr; });
}

// Whether the device offers the interface. No device offers an interface nobody registered: the
// module that would have offered it is not running.
bool DeviceSupportsInterface(const IAudioDevice& iDevice, const TGUID& iIID);
