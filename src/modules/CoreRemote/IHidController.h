#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A HID device as enumerated: report lengths count the report ID byte (0 when the device numbers
// no reports), as the reports the program reads and writes hold it.
struct THidDeviceInfo {
  QString Path;
  std::uint16_t VendorID = 0;
  std::uint16_t ProductID = 0;
  int InputReportLength = 0;
  int OutputReportLength = 0;
  QString Serial;
};

// A HID device taken for one user; destroying it gives it back (its reports stop first).
class IHidDevice {
public:
  using TOnData = std::function<void(const QByteArray& iData)>;  // an input report's data bytes
  using TOnError = std::function<void(int iError)>;

  virtual ~IHidDevice() = default;
  // The current input report (report ID first), read at once; empty when the device cannot tell.
  virtual QByteArray ReadInputReport() = 0;
  // Delivers every later input report's data bytes in order, on a thread of the device's; a read
  // failure is told to iOnError (with errno) and ends the reports.
  virtual void Start(TOnData iOnData, TOnError iOnError) = 0;
  // Writes an output report (report ID first); raises Exception when the device refuses it.
  virtual void WriteOutputReport(const QByteArray& iReport) = 0;
};

// The HID devices of the computer, for the whole process.
class IHidController {
public:
  virtual ~IHidController() = default;
  virtual std::vector<THidDeviceInfo> Devices() = 0;
  // Takes the device; raises Exception when it cannot be opened.
  virtual std::unique_ptr<IHidDevice> CheckOut(const THidDeviceInfo& iDevice) = 0;
};

// The process-wide controller (the devices on Linux hidraw until SetHidController replaced it).
IHidController& HidController();
// Replaces the controller for the whole process (a fake in tests); null restores the hidraw one.
// Only while no device is taken.
void SetHidController(std::shared_ptr<IHidController> iController);
