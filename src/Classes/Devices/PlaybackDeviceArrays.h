#pragma once

#include "Classes/Devices/IAudioDevice.h"

// The devices of an array that something can play on, each once, in slot order: the base device
// and the devices of regions 1 to the active region count. A source in a region beyond those plays
// on the no-audio device instead, so their slots (the configuration fills all 255) open nothing.
TPlaybackDeviceArray PlayableDevices(const TPlaybackDeviceArray& iDevices, int iActiveRegionCount);
