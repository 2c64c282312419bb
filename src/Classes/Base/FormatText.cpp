#include "Classes/Base/FormatText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

struct TFormatSpec {
  bool LeftAlign = false;
  bool ZeroPad = false;
  bool ForceSign = false;
  bool SpaceSign = false;
  int Width = 0;
  int Precision = -1;
  char Conversion = 0;
};

// Reads "%[flags][width][.precision][length]conversion" at ioPos (just after the "%"); false when
// the text there is no place-holder.
bool ReadFormatSpec(const QString& iFormat, qsizetype& ioPos, TFormatSpec& oSpec) {
  qsizetype pos = ioPos;
  const auto at = [&](qsizetype i) { return i < iFormat.size() ? iFormat[i].unicode() : char16_t(0); };
  for (;; ++pos) {
    const char16_t c = at(pos);
    if (c == u'-')
      oSpec.LeftAlign = true;
    else if (c == u'0')
      oSpec.ZeroPad = true;
    else if (c == u'+')
      oSpec.ForceSign = true;
    else if (c == u' ')
      oSpec.SpaceSign = true;
    else
      break;
  }
  while (at(pos) >= u'0' && at(pos) <= u'9')
    oSpec.Width = std::min(oSpec.Width * 10 + (at(pos++) - u'0'), 1000);
  if (at(pos) == u'.') {
    ++pos;
    oSpec.Precision = 0;
    while (at(pos) >= u'0' && at(pos) <= u'9')
      oSpec.Precision = std::min(oSpec.Precision * 10 + (at(pos++) - u'0'), 100);
  }
  while (at(pos) == u'l' || at(pos) == u'h' || at(pos) == u'z' || at(pos) == u'j') ++pos;
  const char16_t conversion = at(pos);
  if (conversion == 0 || conversion > 127 ||
      std::string_view("sdiuxXfFgGeEc").find(char(conversion)) == std::string_view::npos)
    return false;
  oSpec.Conversion = char(conversion);
  ioPos = pos + 1;
  return true;
}

QString SignedText(std::int64_t iValue, const TFormatSpec& iSpec) {
  char buffer[32];
  const bool negative = iValue < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(iValue) : static_cast<std::uint64_t>(iValue);
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  QString digits = QString::fromLatin1(buffer, end - buffer);
  if (iSpec.Precision >= 0 && digits.size() < iSpec.Precision)
    digits.prepend(QString(iSpec.Precision - digits.size(), u'0'));
  const QString sign = negative          ? QStringLiteral("-")
                       : iSpec.ForceSign ? QStringLiteral("+")
                       : iSpec.SpaceSign ? QStringLiteral(" ")
                                         : QString();
  return sign + digits;
}

QString UnsignedText(std::uint64_t iValue, const TFormatSpec& iSpec) {
  char buffer[32];
  const int base = iSpec.Conversion == 'x' || iSpec.Conversion == 'X' ? 16 : 10;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, iValue, base).ptr;
  QString digits = QString::fromLatin1(buffer, end - buffer);
  if (iSpec.Conversion == 'X') digits = digits.toUpper();
  if (iSpec.Precision >= 0 && digits.size() < iSpec.Precision)
    digits.prepend(QString(iSpec.Precision - digits.size(), u'0'));
  return digits;
}

QString FloatText(double iValue, const TFormatSpec& iSpec) {
  if (!std::isfinite(iValue))
    return std::isnan(iValue) ? QStringLiteral("nan")
           : iValue < 0       ? QStringLiteral("-inf")
                              : QStringLiteral("inf");
  char buffer[400];
  const int precision = iSpec.Precision >= 0 ? iSpec.Precision : 6;
  std::chars_format format = std::chars_format::fixed;
  if (iSpec.Conversion == 'e' || iSpec.Conversion == 'E') format = std::chars_format::scientific;
  if (iSpec.Conversion == 'g' || iSpec.Conversion == 'G') format = std::chars_format::general;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, iValue, format, precision);
  // A fixed number beyond the buffer (above 1e300 with a long fraction) is written in exponent form.
  const char* end =
      result.ec == std::errc()
          ? result.ptr
          : std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::scientific, 17).ptr;
  QString text = QString::fromLatin1(buffer, end - buffer);
  if (iSpec.Conversion == 'E' || iSpec.Conversion == 'G' || iSpec.Conversion == 'F') text = text.toUpper();
  if (!text.startsWith(u'-') && (iSpec.ForceSign || iSpec.SpaceSign))
    text.prepend(iSpec.ForceSign ? u'+' : u' ');
  return text;
}

QString ArgumentText(const TFormatArgument& iArgument, const TFormatSpec& iSpec) {
  switch (iArgument.Kind()) {
    case TFormatArgument::fakText:
      return iSpec.Precision >= 0 && iSpec.Conversion == 's' ? iArgument.Text().left(iSpec.Precision)
                                                             : iArgument.Text();
    case TFormatArgument::fakFloat:
      if (iSpec.Conversion == 's' || iSpec.Conversion == 'd' || iSpec.Conversion == 'i' ||
          iSpec.Conversion == 'u' || iSpec.Conversion == 'x' || iSpec.Conversion == 'X' ||
          iSpec.Conversion == 'c')
        return FloatText(iArgument.Float(), TFormatSpec{false, false, false, false, 0, -1, 'g'});
      return FloatText(iArgument.Float(), iSpec);
    case TFormatArgument::fakSigned:
    case TFormatArgument::fakUnsigned:
      break;
  }
  switch (iSpec.Conversion) {
    case 'c':
      return QString(QChar(static_cast<char16_t>(iArgument.Unsigned())));
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'e':
    case 'E':
      return FloatText(iArgument.Float(), iSpec);
    case 'x':
    case 'X':
    case 'u':
      return UnsignedText(iArgument.Unsigned(), iSpec);
    default:
      return iArgument.Kind() == TFormatArgument::fakSigned ? SignedText(iArgument.Signed(), iSpec)
                                                            : UnsignedText(iArgument.Unsigned(), iSpec);
  }
}

QString Padded(QString iText, const TFormatSpec& iSpec, bool iNumeric) {
  if (iText.size() >= iSpec.Width) return iText;
  const qsizetype fill = iSpec.Width - iText.size();
  if (iSpec.LeftAlign) return iText + QString(fill, u' ');
  // Zeros go between the sign and the digits ("nan" and "inf" take blanks).
  const qsizetype sign = iText.startsWith(u'-') || iText.startsWith(u'+') || iText.startsWith(u' ') ? 1 : 0;
  if (iSpec.ZeroPad && iNumeric && sign < iText.size() && iText[sign].isDigit())
    return iText.left(sign) + QString(fill, u'0') + iText.mid(sign);
  return QString(fill, u' ') + iText;
}

}  // namespace

std::int64_t TFormatArgument::Signed() const {
  switch (fKind) {
    case fakSigned:
      return fSigned;
    case fakUnsigned:
      return static_cast<std::int64_t>(fUnsigned);
    default:
      return 0;
  }
}

std::uint64_t TFormatArgument::Unsigned() const {
  switch (fKind) {
    case fakSigned:
      return static_cast<std::uint64_t>(fSigned);
    case fakUnsigned:
      return fUnsigned;
    default:
      return 0;
  }
}

double TFormatArgument::Float() const {
  switch (fKind) {
    case fakSigned:
      return static_cast<double>(fSigned);
    case fakUnsigned:
      return static_cast<double>(fUnsigned);
    case fakFloat:
      return fFloat;
    default:
      return 0;
  }
}

QString FormatText(const QString& iFormat, std::initializer_list<TFormatArgument> iArguments) {
  QString result;
  result.reserve(iFormat.size() + 16 * static_cast<qsizetype>(iArguments.size()));
  const TFormatArgument* next = iArguments.begin();
  qsizetype copied = 0;
  for (qsizetype i = iFormat.indexOf(u'%'); i >= 0 && i + 1 < iFormat.size(); i = iFormat.indexOf(u'%', i)) {
    result += QStringView(iFormat).mid(copied, i - copied);
    if (iFormat[i + 1] == u'%') {
      result += u'%';
      copied = i += 2;
      continue;
    }
    qsizetype end = i + 1;
    TFormatSpec spec;
    if (next == iArguments.end() || !ReadFormatSpec(iFormat, end, spec)) {
      result += u'%';
      copied = i += 1;
      continue;
    }
    const bool numeric =
        next->Kind() != TFormatArgument::fakText && spec.Conversion != 's' && spec.Conversion != 'c';
    result += Padded(ArgumentText(*next++, spec), spec, numeric);
    copied = i = end;
  }
  result += QStringView(iFormat).mid(copied);
  return result;
}
