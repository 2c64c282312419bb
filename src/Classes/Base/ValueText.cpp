/*
 * Converts switches, integers and floats to and from their stored text, independent of the user's
 * locale. The integer readers share one 64-bit parser and the float readers another; the variants
 * differ only in how they treat a failure: a false result, a default, zero or an exception. The
 * writers produce forms that these readers accept.
 */
#include "Classes/Base/ValueText.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Decimal, or hexadecimal after "$" or "0x", with an optional sign and blanks around.
bool ParseValueInt64(const QString& iText, std::int64_t& oValue) {
  QString text = iText.trimmed();
  bool negative = false;
  if (text.startsWith(u'-') || text.startsWith(u'+')) {
    negative = text.startsWith(u'-');
    text.remove(0, 1);
  }
  int base = 10;
  if (text.startsWith(u'$')) {
    text.remove(0, 1);
    base = 16;
  } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    text.remove(0, 2);
    base = 16;
  }
  // The sign and prefix are already consumed, so a second sign or an inner blank ("--5", "$-5", "-
  // 5") is refused here and not left to the number conversion.
  if (text.isEmpty() || text.startsWith(u'-') || text.startsWith(u'+') || text.front().isSpace())
    return false;
  bool ok = false;
  const qulonglong magnitude = text.toULongLong(&ok, base);
  if (!ok) return false;
  // The negative range reaches one further: 9223372036854775808 is accepted only after a "-".
  const qulonglong limit =
      static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  // Negating in unsigned arithmetic keeps the lowest value, whose magnitude has no positive signed
  // counterpart, free of signed overflow.
  oValue = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace

QString OnOffToStr(bool iValue) {
  return iValue ? QStringLiteral("on") : QStringLiteral("off");
}

QString BoolToTrueFalse(bool iValue) {
  return iValue ? QStringLiteral("true") : QStringLiteral("false");
}

// "0" and "false" are not among the recognised texts, so they give the default.
bool StrToOnOffDef(const QString& iText, bool iDefault) {
  if (iText == u"on" || iText == u"1" || iText == u"true") return true;
  if (iText == u"off") return false;
  return iDefault;
}

bool TryStrToInt64(const QString& iText, std::int64_t& oValue) {
  return ParseValueInt64(iText, oValue);
}

// The text is parsed as 64 bits and then range-checked, so "0xFFFFFFFF" is 4294967295 and gives
// the default, not -1.
int StrToIntOrDefault(const QString& iText, int iDefault) {
  std::int64_t value = 0;
  if (!ParseValueInt64(iText, value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    return iDefault;
  return static_cast<int>(value);
}

// Unreadable text and a stored 0 look the same to the caller; TryStrToInt64 tells them apart.
std::int64_t StrToInt64OrZero(const QString& iText) {
  std::int64_t value = 0;
  return ParseValueInt64(iText, value) ? value : 0;
}

std::int64_t TruncToInt64(double iValue) {
  // 2^63 is exact as a double; every double below it in magnitude converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  const double whole = std::trunc(iValue);
  // The condition is written as a negation because comparisons with not-a-number are false, which
  // sends that case to the exception too. The upper limit is excluded, the lower one is a valid
  // integer.
  if (!(whole >= -kLimit && whole < kLimit))
    throw ERangeError(FormatText(Translate("%.17g is outside the range of 64-bit integers"), {iValue}));
  return static_cast<std::int64_t>(whole);
}

// The sign counts towards the width: width 3 and -7 pad "7" to two digits and give "-07". Numbers
// longer than the width stay whole. The sign is cut from the text, as negating the lowest 64-bit
// value would overflow.
QString IntToStrZeroPad(int iWidth, std::int64_t iValue) {
  QString digits = QString::number(iValue);
  const bool negative = iValue < 0;
  if (negative) digits.remove(0, 1);
  const qsizetype width = std::max<qsizetype>(iWidth - (negative ? 1 : 0), digits.size());
  return (negative ? QStringLiteral("-") : QString()) + digits.rightJustified(width, u'0');
}

QString Int64ToStrOrEmpty(std::int64_t iDefault, std::int64_t iValue) {
  return iValue == iDefault ? QString() : QString::number(iValue);
}

// Negative values appear in two's complement, so -1 gives sixteen "F".
QString Int64ToHex16(std::int64_t iValue) {
  return QStringLiteral("%1").arg(static_cast<quint64>(iValue), 16, 16, QChar(u'0')).toUpper();
}

bool TryStrToFloatInvariant(const QString& iText, double& oValue) {
  QString text = iText;
  // A comma is always a decimal separator: "1,234" reads as 1.234, and "1,234.5" fails with two
  // points.
  text.replace(u',', u'.');
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return false;
  oValue = value;
  return true;
}

double StrToFloatInvariant(const QString& iText) {
  double value = 0;
  if (!TryStrToFloatInvariant(iText, value))
    throw EConvertError(FormatText(Translate("'%s' is not a valid floating point value"), {iText}));
  return value;
}

double StrToFloatDefInvariant(const QString& iText, double iDefault) {
  double value = 0;
  return TryStrToFloatInvariant(iText, value) ? value : iDefault;
}

// With two decimals -0.001 first becomes "-0.00": three zeros plus sign and point make up all five
// characters, so the sign goes. "-0.01" has only two zeros and keeps it. A negative iDecimals
// counts as 0.
QString FloatToStrInvariant(int iDecimals, double iValue) {
  QString text = QString::number(iValue, 'f', std::max(iDecimals, 0));
  // A negative value that rounds to zero is written as zero.
  if (text.startsWith(u'-') && text.count(u'0') + 1 + (iDecimals > 0 ? 1 : 0) == text.size())
    text.remove(0, 1);
  return text;
}
