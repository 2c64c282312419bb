/*
 * Fills the place-holders of a text from a list of typed arguments. FormatText scans the format
 * once and copies the literal stretches; for each place-holder, ReadPlaceholder parses the
 * specification, ArgumentText turns the next argument into text and Padded brings it to the width.
 * The kind stored in the argument decides how its value is read, so a place-holder of another type
 * changes only the form of the output. Numbers go through std::to_chars, which ignores the locale.
 */
#include "Classes/Base/FormatText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Precision -1 means none was given, which differs from 0: "%f" writes six decimals, "%.f" none.
struct TPlaceholder {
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
bool ReadPlaceholder(const QString& iFormat, qsizetype& ioPos, TPlaceholder& oPlaceholder) {
  // Works on a copy, so ioPos moves only on success. oPlaceholder may be partly filled on failure,
  // so the caller passes a fresh one each time.
  qsizetype pos = ioPos;
  // Reads 0 past the end, which stops every loop below and is refused as a conversion.
  const auto at = [&](qsizetype i) { return i < iFormat.size() ? iFormat[i].unicode() : char16_t(0); };
  for (;; ++pos) {
    const char16_t c = at(pos);
    if (c == u'-')
      oPlaceholder.LeftAlign = true;
    else if (c == u'0')
      oPlaceholder.ZeroPad = true;
    else if (c == u'+')
      oPlaceholder.ForceSign = true;
    else if (c == u' ')
      oPlaceholder.SpaceSign = true;
    else
      break;
  }
  // Leading zeros were already taken as flags, so "%02d" has ZeroPad and width 2. The cap at each
  // digit keeps a long number from overflowing int.
  while (at(pos) >= u'0' && at(pos) <= u'9')
    oPlaceholder.Width = std::min(oPlaceholder.Width * 10 + (at(pos++) - u'0'), 1000);
  if (at(pos) == u'.') {
    ++pos;
    oPlaceholder.Precision = 0;
    while (at(pos) >= u'0' && at(pos) <= u'9')
      oPlaceholder.Precision = std::min(oPlaceholder.Precision * 10 + (at(pos++) - u'0'), 100);
  }
  while (at(pos) == u'l' || at(pos) == u'h' || at(pos) == u'z' || at(pos) == u'j') ++pos;
  const char16_t conversion = at(pos);
  // The range test must come before the narrowing to char: U+0173 would otherwise be cut to 0x73
  // and pass as "s".
  if (conversion == 0 || conversion > 127 ||
      std::string_view("sdiuxXfFgGeEc").find(char(conversion)) == std::string_view::npos)
    return false;
  oPlaceholder.Conversion = char(conversion);
  ioPos = pos + 1;
  return true;
}

QString SignedText(std::int64_t iValue, const TPlaceholder& iPlaceholder) {
  char buffer[32];
  const bool negative = iValue < 0;
  // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
  // counterpart does not fit in int64_t.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(iValue) : static_cast<std::uint64_t>(iValue);
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  QString digits = QString::fromLatin1(buffer, end - buffer);
  // Precision is the least number of digits, not counting the sign: "%.04d" of -7 gives "-0007".
  if (iPlaceholder.Precision >= 0 && digits.size() < iPlaceholder.Precision)
    digits.prepend(QString(iPlaceholder.Precision - digits.size(), u'0'));
  const QString sign = negative                 ? QStringLiteral("-")
                       : iPlaceholder.ForceSign ? QStringLiteral("+")
                       : iPlaceholder.SpaceSign ? QStringLiteral(" ")
                                                : QString();
  return sign + digits;
}

// The sign flags have no effect here.
QString UnsignedText(std::uint64_t iValue, const TPlaceholder& iPlaceholder) {
  char buffer[32];
  const int base = iPlaceholder.Conversion == 'x' || iPlaceholder.Conversion == 'X' ? 16 : 10;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, iValue, base).ptr;
  QString digits = QString::fromLatin1(buffer, end - buffer);
  if (iPlaceholder.Conversion == 'X') digits = digits.toUpper();
  if (iPlaceholder.Precision >= 0 && digits.size() < iPlaceholder.Precision)
    digits.prepend(QString(iPlaceholder.Precision - digits.size(), u'0'));
  return digits;
}

QString FloatText(double iValue, const TPlaceholder& iPlaceholder) {
  // NaN is tested first because it is not less than 0 and would otherwise come out as "inf".
  if (!std::isfinite(iValue))
    return std::isnan(iValue) ? QStringLiteral("nan")
           : iValue < 0       ? QStringLiteral("-inf")
                              : QStringLiteral("inf");
  char buffer[400];
  const int precision = iPlaceholder.Precision >= 0 ? iPlaceholder.Precision : 6;
  std::chars_format format = std::chars_format::fixed;
  if (iPlaceholder.Conversion == 'e' || iPlaceholder.Conversion == 'E')
    format = std::chars_format::scientific;
  if (iPlaceholder.Conversion == 'g' || iPlaceholder.Conversion == 'G') format = std::chars_format::general;
  // With precision 100, 1e308 needs 309 digits, a point and 100 decimals, more than the 400
  // characters here, so to_chars reports an error and the exponent form is used.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, iValue, format, precision);
  // A fixed number beyond the buffer (above 1e300 with a long fraction) is written in exponent form.
  const char* end =
      result.ec == std::errc()
          ? result.ptr
          : std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::scientific, 17).ptr;
  QString text = QString::fromLatin1(buffer, end - buffer);
  // For "F" this matters only when the exponent form stood in for the fixed one, as plain fixed
  // digits have no letters.
  if (iPlaceholder.Conversion == 'E' || iPlaceholder.Conversion == 'G' || iPlaceholder.Conversion == 'F')
    text = text.toUpper();
  // Tests the text and not the value, so that negative zero, written with its "-", does not get a
  // second sign.
  if (!text.startsWith(u'-') && (iPlaceholder.ForceSign || iPlaceholder.SpaceSign))
    text.prepend(iPlaceholder.ForceSign ? u'+' : u' ');
  return text;
}

// Text and floats are settled by their kind first; only integers reach the second switch.
// Precision cuts a text only under "s": "%.3s" of "abcdef" gives "abc".
QString ArgumentText(const TFormatArgument& iArgument, const TPlaceholder& iPlaceholder) {
  switch (iArgument.Kind()) {
    case TFormatArgument::fakText:
      return iPlaceholder.Precision >= 0 && iPlaceholder.Conversion == 's'
                 ? iArgument.Text().left(iPlaceholder.Precision)
                 : iArgument.Text();
    case TFormatArgument::fakFloat:
      if (iPlaceholder.Conversion == 's' || iPlaceholder.Conversion == 'd' ||
          iPlaceholder.Conversion == 'i' || iPlaceholder.Conversion == 'u' ||
          iPlaceholder.Conversion == 'x' || iPlaceholder.Conversion == 'X' || iPlaceholder.Conversion == 'c')
        return FloatText(iArgument.Float(), TPlaceholder{false, false, false, false, 0, -1, 'g'});
      return FloatText(iArgument.Float(), iPlaceholder);
    case TFormatArgument::fakSigned:
    case TFormatArgument::fakUnsigned:
      break;
  }
  switch (iPlaceholder.Conversion) {
    case 'c':
      // The low 16 bits become one UTF-16 unit: 65 gives "A".
      return QString(QChar(static_cast<char16_t>(iArgument.Unsigned())));
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'e':
    case 'E':
      return FloatText(iArgument.Float(), iPlaceholder);
    case 'x':
    case 'X':
    case 'u':
      // Arguments are held in 64 bits, so "%x" of -1 gives sixteen "f" digits.
      return UnsignedText(iArgument.Unsigned(), iPlaceholder);
    default:
      // "d", "i" and "s" follow the argument's kind, so a large unsigned value is not shown as
      // negative.
      return iArgument.Kind() == TFormatArgument::fakSigned
                 ? SignedText(iArgument.Signed(), iPlaceholder)
                 : UnsignedText(iArgument.Unsigned(), iPlaceholder);
  }
}

QString Padded(QString iText, const TPlaceholder& iPlaceholder, bool iNumeric) {
  if (iText.size() >= iPlaceholder.Width) return iText;
  const qsizetype fill = iPlaceholder.Width - iText.size();
  // Comes before the zero padding, since zeros to the right would change the number.
  if (iPlaceholder.LeftAlign) return iText + QString(fill, u' ');
  // Zeros go between the sign and the digits ("nan" and "inf" take blanks).
  const qsizetype sign = iText.startsWith(u'-') || iText.startsWith(u'+') || iText.startsWith(u' ') ? 1 : 0;
  // "%06d" of -42 has fill 3 and sign 1, giving "-00042".
  if (iPlaceholder.ZeroPad && iNumeric && sign < iText.size() && iText[sign].isDigit())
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

// Lets "%.2f" of the integer 3 give "3.00"; integers beyond 2^53 may be rounded.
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

// Everything in iFormat before copied is already dealt with, and next advances only when a
// place-holder is filled.
QString FormatText(const QString& iFormat, std::initializer_list<TFormatArgument> iArguments) {
  QString result;
  result.reserve(iFormat.size() + 16 * static_cast<qsizetype>(iArguments.size()));
  const TFormatArgument* next = iArguments.begin();
  qsizetype copied = 0;
  for (qsizetype i = iFormat.indexOf(u'%'); i >= 0 && i + 1 < iFormat.size(); i = iFormat.indexOf(u'%', i)) {
    result += QStringView(iFormat).mid(copied, i - copied);
    // Tested before the arguments, so "%%" becomes "%" even when none are left.
    if (iFormat[i + 1] == u'%') {
      result += u'%';
      copied = i += 2;
      continue;
    }
    qsizetype end = i + 1;
    TPlaceholder placeholder;
    // Only the "%" is written; the search resumes right behind it and what follows is copied as
    // literal text.
    if (next == iArguments.end() || !ReadPlaceholder(iFormat, end, placeholder)) {
      result += u'%';
      copied = i += 1;
      continue;
    }
    // Must be worked out before next++ below moves on to the following argument.
    const bool numeric = next->Kind() != TFormatArgument::fakText && placeholder.Conversion != 's' &&
                         placeholder.Conversion != 'c';
    result += Padded(ArgumentText(*next++, placeholder), placeholder, numeric);
    copied = i = end;
  }
  // Also brings over a single "%" at the very end, which the loop leaves alone.
  result += QStringView(iFormat).mid(copied);
  return result;
}
