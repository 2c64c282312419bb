/*
 * Builds text from a format string and a list of script values. ScriptFormat copies plain
 * characters and, at each percent sign, parses the optional index, alignment, width and precision,
 * then the type letter, which decides the accepted argument kinds and the layout. The two cursors,
 * one in the format and one in the arguments, move forward together, and only an explicit index
 * moves the argument cursor elsewhere. Malformed or mismatched input ends in ScriptFormatError,
 * which throws, so no partial text is returned.
 */
#include "platform/script/ScriptFormat.h"

#include "platform/script/ScriptConvert.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/EConvertError.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void ScriptFormatError(const QString& iFormat) {
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(iFormat));
}

// Booleans count as integers here, so they are accepted wherever an integer or any number is.
bool ScriptFormatIsInt(const TScriptValue& iValue) {
  return iValue.Kind() == TScriptValue::vkInt || iValue.Kind() == TScriptValue::vkBool;
}

bool ScriptFormatIsNumber(const TScriptValue& iValue) {
  return ScriptFormatIsInt(iValue) || iValue.Kind() == TScriptValue::vkFloat;
}

double ScriptFormatNumber(const TScriptValue& iValue) {
  return iValue.Kind() == TScriptValue::vkFloat ? iValue.AsFloat() : static_cast<double>(iValue.AsInt());
}

// Expects fixed notation with a point. The sign is set aside first, otherwise -123 would count as
// four characters and become "-,123".
QString ScriptGroupThousands(const QString& iFixed) {
  const bool negative = iFixed.startsWith(QLatin1Char('-'));
  QString digits = negative ? iFixed.mid(1) : iFixed;
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point);
  // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one at
  // 4, then one at 1, giving 1,234,567.
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// iPrecision counts significant digits, one of which stands before the point, hence the minus one.
// 1234.5 with precision 15 gives 1.23450000000000E+003. The clamp keeps the output within the
// buffer.
QString ScriptFormatScientific(double iValue, int iPrecision) {
  char buffer[400];
  // At least two exponent digits, as C writes them, with a point whatever the locale; the format has
  // three and always a sign.
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::scientific, std::clamp(iPrecision - 1, 0, 380))
          .ptr;
  QString text = QString::fromLatin1(buffer, end - buffer).toUpper();
  const qsizetype e = text.indexOf(QLatin1Char('E'));
  // Infinity and NaN have no exponent and are returned as they are.
  if (e < 0) return text;
  const QChar sign = text[e + 1];
  QString exponent = text.mid(e + 2);
  while (exponent.size() < 3) exponent.prepend(QLatin1Char('0'));
  return text.left(e + 1) + sign + exponent;
}

}  // namespace

QString ScriptFormat(const QString& iFormat, const std::vector<TScriptValue>& iArgs) {
  QString result;
  std::size_t next = 0;
  qsizetype i = 0;
  const qsizetype length = iFormat.size();
  auto takeNumber = [&](int& oValue) {
    if (i < length && iFormat[i] == u'*') {
      ++i;
      if (next >= iArgs.size() || !ScriptFormatIsInt(iArgs[next])) ScriptFormatError(iFormat);
      oValue = static_cast<int>(iArgs[next++].AsInt());
      return true;
    }
    bool any = false;
    oValue = 0;
    while (i < length && iFormat[i].isDigit()) {
      // The cap keeps a long run of digits from overflowing the int: the largest intermediate
      // value is 1000009.
      oValue = std::min(oValue * 10 + iFormat[i].digitValue(), 100000);
      ++i;
      any = true;
    }
    return any;
  };
  while (i < length) {
    const QChar c = iFormat[i++];
    if (c != u'%') {
      result += c;
      continue;
    }
    if (i < length && iFormat[i] == u'%') {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    // [index:]
    const qsizetype start = i;
    int number = 0;
    if (takeNumber(number) && i < length && iFormat[i] == u':') {
      // Later specifiers continue from the index given here: "%1:s %s" uses arguments 1 and 2,
      // counted from 0.
      next = static_cast<std::size_t>(number);
      ++i;
    } else {
      // Digits without a colon after them were the width, so they are read again: in "%5d" the 5
      // is first tried as an index.
      i = start;
    }
    bool left = false;
    if (i < length && iFormat[i] == u'-') {
      left = true;
      ++i;
    }
    int width = 0;
    takeNumber(width);
    // -1 means that no precision was given, which each type replaces with its own default; a point
    // without digits means 0.
    int precision = -1;
    if (i < length && iFormat[i] == u'.') {
      ++i;
      if (!takeNumber(precision)) precision = 0;
    }
    if (i >= length) ScriptFormatError(iFormat);
    const char16_t type = iFormat[i++].toLower().unicode();
    if (next >= iArgs.size()) ScriptFormatError(iFormat);
    const TScriptValue& arg = iArgs[next++];
    QString text;
    switch (type) {
      case u'd':
      case u'u': {
        if (!ScriptFormatIsInt(arg)) ScriptFormatError(iFormat);
        std::int64_t value = arg.AsInt();
        // Only the low 32 bits of a negative value are kept, so -1 prints as 4294967295.
        if (type == u'u' && value < 0) value = static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
        // Negating as unsigned also works for the lowest 64-bit integer, whose positive
        // counterpart does not fit a signed one. The sign is added after the zeros, so precision
        // counts digits only: -5 with "%.3d" gives -005.
        text = QString::number(value < 0 ? -static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value));
        if (precision > text.size()) text = QString(precision - text.size(), QLatin1Char('0')) + text;
        if (value < 0) text.prepend(QLatin1Char('-'));
        break;
      }
      case u'x':
        if (!ScriptFormatIsInt(arg)) ScriptFormatError(iFormat);
        // A negative number shows its 64-bit two's complement form, so -1 gives sixteen F digits.
        text = QString::number(static_cast<std::uint64_t>(arg.AsInt()), 16).toUpper();
        if (precision > text.size()) text = QString(precision - text.size(), QLatin1Char('0')) + text;
        break;
      case u'e':
        if (!ScriptFormatIsNumber(arg)) ScriptFormatError(iFormat);
        text = ScriptFormatScientific(ScriptFormatNumber(arg), precision < 0 ? 15 : std::min(precision, 18));
        break;
      case u'f':
      case u'n':
      case u'm':
        if (!ScriptFormatIsNumber(arg)) ScriptFormatError(iFormat);
        // Two decimals unless stated, eighteen at most; 1234.5 gives 1234.50 with f and 1,234.50
        // with n or m.
        text = QString::number(ScriptFormatNumber(arg), 'f', precision < 0 ? 2 : std::min(precision, 18));
        if (type != u'f') text = ScriptGroupThousands(text);
        break;
      case u'g':
        if (!ScriptFormatIsNumber(arg)) ScriptFormatError(iFormat);
        text = precision < 0 || precision >= 15
                   ? ScriptFloatToStr(ScriptFormatNumber(arg))
                   : QString::number(ScriptFormatNumber(arg), 'g', std::max(precision, 1));
        break;
      case u's':
        if (arg.Kind() == TScriptValue::vkString) {
          text = arg.AsString();
        } else if (arg.Kind() == TScriptValue::vkChar) {
          text = QString(QChar(arg.AsChar()));
        } else if (arg.Kind() == TScriptValue::vkBytes) {
          text = AnsiToText(arg.AsBytes());
        } else {
          ScriptFormatError(iFormat);
        }
        // For text, precision is a maximum length: "%.3s" turns "abcdef" into "abc".
        if (precision >= 0) text = text.left(precision);
        break;
      case u'p':
        text =
            QStringLiteral("%1").arg(static_cast<quint64>(arg.AsInt()), 16, 16, QLatin1Char('0')).toUpper();
        break;
      default:
        ScriptFormatError(iFormat);
    }
    // Width is a minimum and never cuts; longer text stays whole.
    if (text.size() < width) {
      const QString pad(width - text.size(), QLatin1Char(' '));
      text = left ? text + pad : pad + text;
    }
    result += text;
  }
  return result;
}
