/*
 * Builds messages and renders them as one log line. The shorter constructor delegates to the
 * longer, which records the clock's ticks and the current cause. GetInfo joins the type, the
 * sender and each value with spaces, choosing each value's format by its stored type.
 */
#include "Classes/Objects/TBaseMessage.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

namespace {

QString MessageHex(std::uint64_t iValue, int iDigits) {
  // Keeps the low iDigits * 4 bits: 4 digits give the mask FFFF. Sixteen digits need their own
  // branch, because shifting a 64-bit value by 64 is undefined.
  const std::uint64_t mask = iDigits >= 16 ? ~std::uint64_t(0) : (std::uint64_t(1) << (iDigits * 4)) - 1;
  return QString::number(iValue & mask, 16).toUpper().rightJustified(iDigits, QLatin1Char('0'));
}

// Log lines stay printable ASCII whatever a text value holds.
QString MessagePrintable(const QString& iText) {
  QString result = iText;
  // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two underscores.
  for (QChar& c : result)
    if (c.unicode() < 32 || c.unicode() > 127) c = QLatin1Char('_');
  return result;
}

QString MessageValueText(const QVariant& iValue) {
  switch (iValue.typeId()) {
    // Signed integers print as two's complement at their own width: short -1 gives FFFF, int -1
    // gives FFFFFFFF.
    case QMetaType::Short: return MessageHex(static_cast<std::uint16_t>(iValue.value<short>()), 4);
    case QMetaType::UShort: return MessageHex(iValue.value<ushort>(), 4);
    case QMetaType::Int: return MessageHex(static_cast<std::uint32_t>(iValue.toInt()), 8);
    case QMetaType::UInt: return MessageHex(iValue.toUInt(), 8);
    case QMetaType::UChar: return MessageHex(iValue.value<uchar>(), 2);
    case QMetaType::LongLong: return MessageHex(static_cast<std::uint64_t>(iValue.toLongLong()), 16);
    case QMetaType::ULongLong: return MessageHex(iValue.toULongLong(), 16);
    case QMetaType::Float:
    case QMetaType::Double: return QString::number(iValue.toDouble(), 'g', 15);
    case QMetaType::QDate: return iValue.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return iValue.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool: return iValue.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::QString: return MessagePrintable(iValue.toString());
    // Types without a case, an invalid QVariant included, still fill their place in the line.
    default: return QStringLiteral("?");
  }
}

}  // namespace

TBaseMessage::TBaseMessage(QString iMessageType, std::int64_t iSender)
    : TBaseMessage(std::move(iMessageType), {}, iSender) {}

TBaseMessage::TBaseMessage(QString iMessageType, QVariantList iData, std::int64_t iSender)
    : fSender(iSender), fMessageType(std::move(iMessageType)), fData(std::move(iData)),
      fCreated(Clock().Ticks()), fCause(TMessageCauseScope::Current()) {}

QVariant TBaseMessage::GetData(int iIndex) const {
  // Checked here because QList::at only asserts its index, and only in debug builds.
  if (iIndex < 0 || iIndex >= fData.size())
    throw ERangeError(FormatText(Translate("Message data index out of range (%d)"), {iIndex}));
  return fData.at(iIndex);
}

QString TBaseMessage::GetInfo() const {
  QString info = fMessageType + QLatin1Char(' ') + MessageHex(static_cast<std::uint64_t>(fSender), 16);
  for (const QVariant& value : fData) info += QLatin1Char(' ') + MessageValueText(value);
  return info;
}
