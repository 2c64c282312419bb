#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Devices/IAudioDevice.h"

class IInstanceData;
class IPlaylistItem;
class ISourceControl;

// A new on-air source control of the item on the devices, not started; raises when the item's
// source cannot be built.
Ref<ISourceControl> CreateOnAirSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                             const TPlaybackDeviceArray& iDevices);
