/*
 * Filters the HID controller's devices down to the boards accepted as IO-Warriors, judging each by
 * product ID and input report length; only product 0x1501 has its vendor checked too.
 */
#include "modules/CoreRemote/IOWarriorDevices.h"

bool IsIOWarrior(const THidDeviceInfo& iDevice) {
  switch (iDevice.ProductID) {
    case 0x1501:
      return iDevice.VendorID == 0x07C0 && iDevice.InputReportLength == 3;
    case 0x1500:
      return iDevice.InputReportLength == 5;
    case 0x1503:
      return iDevice.InputReportLength == 7 || iDevice.InputReportLength == 8;
    default:
      return false;
  }
}

std::vector<THidDeviceInfo> IOWarriorDevices() {
  std::vector<THidDeviceInfo> result;
  for (const THidDeviceInfo& device : HidController().Devices())
    if (IsIOWarrior(device)) result.push_back(device);
  return result;
}
