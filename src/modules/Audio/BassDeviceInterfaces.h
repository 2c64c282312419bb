#pragma once

// Makes the engine's device interfaces known to the device configuration, so that a node naming
// one as its filter offers exactly the devices that implement it.
void RegisterBassDeviceInterfaces();
