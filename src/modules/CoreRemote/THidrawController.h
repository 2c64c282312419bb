#pragma once

#include "modules/CoreRemote/IHidController.h"

// The HID devices on Linux hidraw: each /sys/class/hidraw/<node> with its device's uevent
// (HID_ID: bus, vendor, product; HID_UNIQ: the serial number) and report descriptor (the report
// lengths), opened as /dev/<node>.
class THidrawController : public IHidController {
public:
  explicit THidrawController(QString iSysfsRoot = QStringLiteral("/sys/class/hidraw"),
                             QString iDeviceRoot = QStringLiteral("/dev"));

  std::vector<THidDeviceInfo> Devices() override;
  std::unique_ptr<IHidDevice> CheckOut(const THidDeviceInfo& iDevice) override;

  // The input and output report lengths (report ID byte counted) a report descriptor gives for
  // its first report.
  static std::pair<int, int> ReportLengths(const QByteArray& iDescriptor);

private:
  const QString fSysfsRoot;
  const QString fDeviceRoot;
};
