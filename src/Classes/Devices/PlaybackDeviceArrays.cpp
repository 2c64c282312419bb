/*
 * Cuts a device array down to the distinct, non-null devices of its playable slots.
 */
#include "Classes/Devices/PlaybackDeviceArrays.h"

#include <algorithm>

TPlaybackDeviceArray PlayableDevices(const TPlaybackDeviceArray& iDevices, int iActiveRegionCount) {
  // Slot 0 is the base device, so 2 active regions give 3 slots; a negative count still leaves
  // slot 0.
  const std::size_t playableSlots =
      std::min(iDevices.size(), static_cast<std::size_t>(std::max(iActiveRegionCount, 0)) + 1);
  TPlaybackDeviceArray result;
  for (std::size_t slot = 0; slot < playableSlots; ++slot) {
    const Ref<IPlaybackDevice>& device = iDevices[slot];
    if (device && std::find(result.begin(), result.end(), device) == result.end()) result.push_back(device);
  }
  return result;
}
