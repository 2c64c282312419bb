/*
 * Formats console packets as monitor lines: the direction, the bytes in hex and, for a few
 * received messages, a readable decoding in brackets. The functions keep no state, and data of an
 * unexpected length show "?" instead of being read out of bounds.
 */
#include "modules/DHD/DHDMonitorText.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/FormatText.h"

namespace {

// The console's logic reports, by console type.
constexpr std::uint32_t kLogicReportIDs[] = {0x110E0000, 0x10E, 0x50E};

// A plain char may be signed: without the cast 0xCB would read as -53 and spoil the numbers and
// the switch.
std::uint8_t PayloadByte(const QByteArray& iData, int iIndex) {
  return std::uint8_t(iData[iIndex]);
}

}  // namespace

QString DHDSendText(std::uint32_t iID, const QByteArray& iData) {
  return FormatText(QStringLiteral("send: %.8X %s"), {iID, BytesToHexText(iData)});
}

// Data 01 02 01 decode as address 1 * 256 + 2 = 258 and state 1, "SETLOGIC 258 1". Bytes after the
// third appear in the hex text only.
QString DHDReceiveText(std::uint32_t iID, const QByteArray& iData) {
  for (const std::uint32_t logicID : kLogicReportIDs) {
    if (iID != logicID) continue;
    const QString decoded =
        iData.size() < 3
            ? QStringLiteral("?")
            : FormatText(QStringLiteral("SETLOGIC %d %d"), {PayloadByte(iData, 0) * 256 + PayloadByte(iData, 1), PayloadByte(iData, 2)});
    return FormatText(QStringLiteral("receive: %.8X %s (%s)"), {iID, BytesToHexText(iData), decoded});
  }
  return FormatText(QStringLiteral("receive: %.8X %s"), {iID, BytesToHexText(iData)});
}

QString RM2200DSendText(const QByteArray& iPayload) {
  return QStringLiteral("send: ") + BytesToHexText(iPayload);
}

// The first byte selects the decoding, and both known messages must have exactly four bytes. CB 05
// 01 02 gives source 1 * 256 + 2 = 258 on fader 5; for a button, any last byte but 0 reads "on".
// Other messages show the bytes alone.
QString RM2200DReceiveText(const QByteArray& iPayload) {
  const QString bytes = BytesToHexText(iPayload);
  if (iPayload.isEmpty()) return QStringLiteral("receive: ") + bytes;
  QString decoded;
  switch (PayloadByte(iPayload, 0)) {
    case 71:
      decoded = iPayload.size() == 4 ? FormatText(QStringLiteral("Button %d %s"),
                                                  {PayloadByte(iPayload, 2), QString::fromLatin1(PayloadByte(iPayload, 3) ? "on" : "off")})
                                     : QStringLiteral("?");
      break;
    case 203:
      decoded = iPayload.size() == 4
                    ? FormatText(QStringLiteral("Audio Source ID %d assigned to fader %d"),
                                 {PayloadByte(iPayload, 2) * 256 + PayloadByte(iPayload, 3), PayloadByte(iPayload, 1)})
                    : QStringLiteral("?");
      break;
    default:
      return QStringLiteral("receive: ") + bytes;
  }
  return FormatText(QStringLiteral("receive: %s (%s)"), {bytes, decoded});
}
