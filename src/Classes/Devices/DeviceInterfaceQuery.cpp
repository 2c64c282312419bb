/*
 * Maps interface GUIDs to dynamic_cast tests in one mutex-guarded registry, so a device can be
 * asked for an interface whose type the caller does not know at compile time.
 */
#include "Classes/Devices/DeviceInterfaceQuery.h"

#include "Classes/Devices/IAudioDevice.h"

#include <map>
#include <mutex>

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<TGUID, TDeviceInterfaceTest> Tests;
};

template <class I>
bool Offers(const IInterface* iDevice) {
  return dynamic_cast<const I*>(iDevice) != nullptr;
}

TRegistry& Registry() {
  static TRegistry registry{{}, {{IAudioDevice::IID, &Offers<IAudioDevice>},
                                 {IPlaybackDevice::IID, &Offers<IPlaybackDevice>},
                                 {IRecordDevice::IID, &Offers<IRecordDevice>}}};
  return registry;
}

}  // namespace

void RegisterDeviceInterface(const TGUID& iIID, TDeviceInterfaceTest iTest) {
  TRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  registry.Tests[iIID] = iTest;
}

bool DeviceSupportsInterface(const IAudioDevice& iDevice, const TGUID& iIID) {
  // The test is copied out under the lock and run after its release, so a test may use the
  // registry itself without deadlocking on the non-recursive mutex.
  TDeviceInterfaceTest test = nullptr;
  {
    TRegistry& registry = Registry();
    const std::lock_guard lock(registry.Lock);
    const auto found = registry.Tests.find(iIID);
    if (found != registry.Tests.end()) test = found->second;
  }
  return test && test(&iDevice);
}
