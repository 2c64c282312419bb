/*
 * Turns the configuration entries of one port into a TSerialSettings value and finds its device
 * path. Missing keys fall back to 9600 baud, 8 data bits, no parity and one stop bit. An unusable
 * byte size, parity or stop bit entry is replaced by a usable one, while a bad buffer size throws
 * and no settings are returned.
 */
#include "Classes/Serial/TSerialSettings.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <algorithm>

namespace {
const QString kSerialCategory = QStringLiteral("serial");
}

TSerialSettings TSerialSettings::Read(IConfiguration& iConfig, const QString& iPortName) {
  const auto onOff = [&](const char* iKey) { return iConfig.ReadOnOff(kSerialCategory, iPortName, iKey, false); };
  TSerialSettings result;
  result.BaudRate = iConfig.ReadInteger(kSerialCategory, iPortName, QStringLiteral("BaudRate"), 9600);
  // A 5 becomes 7 and a 9 becomes 8.
  result.ByteSize = std::clamp(iConfig.ReadInteger(kSerialCategory, iPortName, QStringLiteral("ByteSize"), 8), 7, 8);
  const QString parity = iConfig.ReadString(kSerialCategory, iPortName, QStringLiteral("Parity"), QStringLiteral("N"));
  // "Even" gives even parity but "even" gives none; an empty text passes a null character, which
  // also gives none.
  result.Parity = SerialParityFromChar(parity.isEmpty() ? QChar() : parity.front());
  const QString stopBits = iConfig.ReadString(kSerialCategory, iPortName, QStringLiteral("StopBits"), "1");
  // termios knows only one or two stop bits, so "1.5" becomes two; other text gives one.
  result.StopBits = stopBits == "2" || stopBits == "1.5" ? 2 : 1;
  result.RxBuffer = iConfig.ReadInteger(kSerialCategory, iPortName, QStringLiteral("RxBuffer"), 4096);
  result.TxBuffer = iConfig.ReadInteger(kSerialCategory, iPortName, QStringLiteral("TxBuffer"), 4096);
  CheckSerialBufferSize(result.RxBuffer);
  CheckSerialBufferSize(result.TxBuffer);
  result.UseDTR = onOff("UseDTR");
  result.UseRTS = onOff("UseRTS");
  result.RequireDSR = onOff("RequireDSR");
  result.RequireCTS = onOff("RequireCTS");
  return result;
}

TSerialParity SerialParityFromChar(QChar iParity) {
  switch (iParity.unicode()) {
    case 'E': return spEven;
    case 'O': return spOdd;
    case 'M': return spMark;
    case 'S': return spSpace;
    default: return spNone;
  }
}

void CheckSerialBufferSize(int iSize) {
  if (iSize < 0 || iSize > 65535)
    throw ERangeError(FormatText(Translate("Buffer size out of range (%d)"), {iSize}));
}

QString SerialDevicePath(IConfiguration* iConfig, int iPortNumber) {
  const QString fallback = QStringLiteral("/dev/ttyS%1").arg(iPortNumber - 1);
  if (!iConfig) return fallback;
  // An empty Device key counts as unset: port 1 then gets /dev/ttyS0.
  const QString configured = iConfig->ReadString(kSerialCategory, QStringLiteral("COM%1").arg(iPortNumber),
                                                 QStringLiteral("Device"), {});
  return configured.isEmpty() ? fallback : configured;
}
