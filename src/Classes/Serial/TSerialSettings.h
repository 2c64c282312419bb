#pragma once

#include <QString>

class IConfiguration;

enum TSerialParity : int { spNone, spOdd, spEven, spMark, spSpace };

// Line parameters and handshake of one port, as configured in category "serial", section of the
// port name.
struct TSerialSettings {
  int BaudRate = 9600;
  int ByteSize = 8;
  TSerialParity Parity = spNone;
  int StopBits = 1;
  int RxBuffer = 4096;
  int TxBuffer = 4096;
  bool UseDTR = false;
  bool UseRTS = false;
  bool RequireDSR = false;
  bool RequireCTS = false;

  // The port's section; "ByteSize" is clamped to 7 .. 8 and a buffer size outside 0 .. 65535 raises
  // ERangeError.
  static TSerialSettings Read(IConfiguration& iConfig, const QString& iPortName);
};

// By the first character, case-sensitive: 'E', 'O', 'M', 'S', anything else none.
TSerialParity SerialParityFromChar(QChar iParity);
// Raises ERangeError for a size outside 0 .. 65535.
void CheckSerialBufferSize(int iSize);

// Where "COMn" lives: the "Device" key of the port's section in category "serial" (for example
// "/dev/ttyUSB0" or a link made by udev or socat), else "/dev/ttyS<n-1>".
QString SerialDevicePath(IConfiguration* iConfig, int iPortNumber);
