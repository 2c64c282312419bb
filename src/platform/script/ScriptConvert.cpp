/*
 * Turns script values into numbers, booleans and text, and numbers into locale-independent text.
 * The ScriptVariantTo functions each switch on the value's kind: an empty Variant gives zero,
 * false or empty text, kinds without a case end in ScriptVariantCastError, and text that cannot be
 * parsed raises EConvertError. Characters, byte strings and strings first pass through
 * ScriptVariantText, so all three convert alike. Nothing is remembered between calls, and failures
 * leave through iExec.Raise with the script position the caller gave.
 */
#include "platform/script/ScriptConvert.h"

#include "platform/script/TScriptExec.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

// Writes the number in scientific form with 14 decimals, then lays out the digits itself according
// to the exponent. 1234.5 first becomes 1.23450000000000e+03, which leaves the digits 12345 and
// the exponent 3, so the point goes after the fourth digit. Zero is answered early, so negative
// zero gives "0" without a sign.
QString ScriptFloatToStr(double iValue) {
  if (std::isnan(iValue)) return QStringLiteral("NAN");
  if (std::isinf(iValue)) return iValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (iValue == 0) return QStringLiteral("0");
  char buffer[64];
  // "-d.dddddddddddddde+XX", with a point whatever the locale.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::scientific, 14).ptr;
  QString text = QString::fromLatin1(buffer, end - buffer);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  const int exponent = text.mid(e + 1).toInt();
  const bool negative = text.startsWith(QLatin1Char('-'));
  QString digits = text.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  QString result;
  // The exponent is that of the rounded number. 1E14 is still written out, while 1E15 would need
  // sixteen digits and stays scientific; 0.0001 (exponent -4) is written out, 0.00001 becomes
  // 1E-5.
  if (exponent >= 15 || exponent < -4) {
    result = digits.left(1);
    if (digits.size() > 1) result += QLatin1Char('.') + digits.mid(1);
    result += QStringLiteral("E%1").arg(exponent);
  } else if (exponent < 0) {
    // 0.00015 has the digits 15 and the exponent -4: three zeros follow the point, then the
    // digits.
    result = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
  } else if (digits.size() <= exponent + 1) {
    // The digits end before the units place: 1200 leaves 12 with exponent 3, so two zeros are put
    // back.
    result = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
  } else {
    result = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
  }
  return negative ? QLatin1Char('-') + result : result;
}

bool ScriptTryStrToInt(const QString& iText, std::int64_t& oValue) {
  return TryStrToInt64(iText, oValue);
}

bool ScriptTryStrToFloat(const QString& iText, double& oValue) {
  return TryStrToFloatInvariant(iText, oValue);
}

QString ScriptVariantTypeName(const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return QStringLiteral("Empty");
    case TScriptValue::vkNull:
      return QStringLiteral("Null");
    case TScriptValue::vkInt:
      return QStringLiteral("Int64");
    case TScriptValue::vkFloat:
      return QStringLiteral("Double");
    case TScriptValue::vkBool:
      return QStringLiteral("Boolean");
    case TScriptValue::vkChar:
    case TScriptValue::vkString:
    case TScriptValue::vkBytes:
      return QStringLiteral("String");
    case TScriptValue::vkInterface:
      return QStringLiteral("Unknown");
    // Sets, procedure values and references end up here too, not only aggregates.
    default:
      return QStringLiteral("Array");
  }
}

namespace {

// Marked as not returning, which lets the conversion switches end in this call without a return
// value of their own.
[[noreturn]] void ScriptVariantCastError(TScriptExec& iExec, const TScriptPos& iPos,
                                         const TScriptValue& iValue, const char* iTarget) {
  iExec.Raise(iPos,
              QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                  .arg(ScriptVariantTypeName(iValue), QLatin1String(iTarget)),
              "EVariantError");
}

// Callers pass only character, string and byte string kinds; the default case reads the value as a
// string without checking.
QString ScriptVariantText(const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkChar:
      return QString(QChar(iValue.AsChar()));
    case TScriptValue::vkBytes:
      return AnsiToText(iValue.AsBytes());
    default:
      return iValue.AsString();
  }
}

}  // namespace

// Floats round to the nearest whole number, under the default rounding mode with halves going to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4. A Null is not treated like an empty Variant but
// raises.
std::int64_t ScriptVariantToInt(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return 0;
    case TScriptValue::vkInt:
    case TScriptValue::vkBool:
    case TScriptValue::vkChar:
      return iValue.AsInt();
    case TScriptValue::vkFloat: {
      const double value = std::nearbyint(iValue.AsFloat());
      // The bounds lie just inside the 64-bit range, because casting a double outside it is
      // undefined. The test is negated as a whole so that NaN, which fails every comparison,
      // raises as well.
      if (!(value >= -9.2e18 && value <= 9.2e18)) ScriptVariantCastError(iExec, iPos, iValue, "Integer");
      return static_cast<std::int64_t>(value);
    }
    case TScriptValue::vkString:
    case TScriptValue::vkBytes: {
      const QString text = ScriptVariantText(iValue);
      std::int64_t value = 0;
      // Whole numbers are tried first because a double cannot hold every 64-bit integer exactly.
      // Only other text, such as "2.5", goes through the float path and is rounded like a float
      // value.
      if (ScriptTryStrToInt(text, value)) return value;
      double number = 0;
      if (ScriptTryStrToFloat(text, number) && number >= -9.2e18 && number <= 9.2e18)
        return static_cast<std::int64_t>(std::nearbyint(number));
      iExec.Raise(iPos, QStringLiteral("'%1' is not a valid integer value").arg(text), "EConvertError");
    }
    default:
      ScriptVariantCastError(iExec, iPos, iValue, "Integer");
  }
}

double ScriptVariantToFloat(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return 0;
    case TScriptValue::vkInt:
    case TScriptValue::vkBool:
    case TScriptValue::vkChar:
      return static_cast<double>(iValue.AsInt());
    case TScriptValue::vkFloat:
      return iValue.AsFloat();
    case TScriptValue::vkString:
    case TScriptValue::vkBytes: {
      const QString text = ScriptVariantText(iValue);
      double value = 0;
      if (ScriptTryStrToFloat(text, value)) return value;
      iExec.Raise(iPos, QStringLiteral("'%1' is not a valid floating point value").arg(text),
                  "EConvertError");
    }
    default:
      ScriptVariantCastError(iExec, iPos, iValue, "Double");
  }
}

// Numbers are true when they are not zero. Text may be "true" or "false" in any letter case, or
// else a number, so "0.0" is false and "2" is true.
bool ScriptVariantToBool(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return false;
    case TScriptValue::vkInt:
    case TScriptValue::vkBool:
    case TScriptValue::vkChar:
      return iValue.AsInt() != 0;
    case TScriptValue::vkFloat:
      return iValue.AsFloat() != 0;
    case TScriptValue::vkString:
    case TScriptValue::vkBytes: {
      const QString text = ScriptVariantText(iValue).trimmed();
      if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
      if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
      double value = 0;
      if (ScriptTryStrToFloat(text, value)) return value != 0;
      iExec.Raise(iPos, QStringLiteral("'%1' is not a valid boolean value").arg(text), "EConvertError");
    }
    default:
      ScriptVariantCastError(iExec, iPos, iValue, "Boolean");
  }
}

// Floats go through ScriptFloatToStr, so the text has at most fifteen significant digits and may
// not convert back to exactly the same double.
QString ScriptVariantToString(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return {};
    case TScriptValue::vkInt:
      return QString::number(iValue.AsInt());
    case TScriptValue::vkBool:
      return iValue.AsBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TScriptValue::vkFloat:
      return ScriptFloatToStr(iValue.AsFloat());
    case TScriptValue::vkChar:
    case TScriptValue::vkString:
    case TScriptValue::vkBytes:
      return ScriptVariantText(iValue);
    default:
      ScriptVariantCastError(iExec, iPos, iValue, "String");
  }
}

// The text is built completely before SetString replaces the value it was read from.
void ScriptNormalizeVariant(TScriptValue& ioValue) {
  if (ioValue.Kind() == TScriptValue::vkChar || ioValue.Kind() == TScriptValue::vkBytes)
    ioValue.SetString(ScriptVariantText(ioValue));
}
