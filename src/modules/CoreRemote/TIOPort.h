#pragma once

#include "modules/CoreRemote/IIOPort.h"

#include "Classes/Base/TInterfacedObject.h"

#include <QString>

// An I/O port through the port device (by default /dev/port, where the byte at offset n is port n;
// it needs root). Opening fails with "Error opening %s: %s".
class TIOPort : public TInterfacedObject, public virtual IIOPort {
public:
  explicit TIOPort(std::uint16_t iPort) : fPort(iPort) {}

  std::uint8_t Read() override;
  void Write(std::uint8_t iValue) override;
  void WriteAND(std::uint8_t iValue) override { Write(Read() & iValue); }
  void WriteOR(std::uint8_t iValue) override { Write(Read() | iValue); }
  void WriteXOR(std::uint8_t iValue) override { Write(Read() ^ iValue); }

  // The port device for the whole process (a plain file in tests).
  static QString DevicePath();
  static void SetDevicePath(const QString& iPath);

private:
  const std::uint16_t fPort;
};
