#pragma once

#include "modules/CoreRemote/IHidController.h"

#include <vector>

// Whether the HID device is an IO-Warrior the remote can use: product 0x1501 of vendor 0x07C0 with
// 3-byte input reports, or, of any vendor, product 0x1500 with 5 bytes or 0x1503 with 7 or 8.
bool IsIOWarrior(const THidDeviceInfo& iDevice);
// The accepted IO-Warriors of the process's HID controller, in its order.
std::vector<THidDeviceInfo> IOWarriorDevices();
