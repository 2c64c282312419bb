#pragma once

#include "modules/CoreRemote/IK8055Library.h"

#include <QString>

#include <array>

// The K8055 boards through Linux hidraw: a board is the hidraw device whose sysfs HID_ID names
// vendor 0x10CF and product 0x5500 plus its address. Input reports are 8 bytes, the digital inputs
// in byte 0 (input 1 = 0x10, 2 = 0x20, 3 = 0x01, 4 = 0x40, 5 = 0x80); output reports are 8 bytes
// after report number 0: command 5, the digital outputs (bit n-1 = output n), analog 1 and 2.
class TK8055HidrawLibrary : public IK8055Library {
public:
  explicit TK8055HidrawLibrary(QString iSysfsRoot = QStringLiteral("/sys/class/hidraw"),
                               QString iDeviceRoot = QStringLiteral("/dev"));
  ~TK8055HidrawLibrary() override;

  int OpenDevice(int iAddress) override;
  void SetCurrentDevice(int iAddress) override;
  int ReadAllDigital() override;
  void SetDigitalChannel(int iChannel) override;
  void ClearDigitalChannel(int iChannel) override;
  void ClearAllDigital() override;
  void CloseDevice() override;

private:
  struct TBoard {
    int Handle = -1;
    std::uint8_t Outputs = 0;
    int Inputs = 0;
  };
  TBoard& Current();
  void WriteOutputs(TBoard& ioBoard);

  const QString fSysfsRoot;
  const QString fDeviceRoot;
  std::array<TBoard, 4> fBoards;
  int fCurrent = -1;
};
