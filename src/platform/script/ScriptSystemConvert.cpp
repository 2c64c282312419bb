/*
 * Declares the conversion, maths, random and variant routines that scripts call, with native
 * helpers behind the less simple ones. Most are plain functions or lambdas passed through
 * ScriptFunction, while those that must set a special result or need the running script take the
 * native call itself. Number parsing rests on ScriptTryStrToInt and ScriptTryStrToFloat, which
 * report failure by returning false; the routines built on them turn that into an EConvertError, a
 * default value or False. Apart from the global random generator, the routines here share no
 * changing state.
 */
#include "platform/script/ScriptConvert.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptPos.h"
#include "platform/script/TScriptDeclarations.h"

#include "platform/script/EScriptInvalidOp.h"

#include "Classes/Base/EConvertError.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Drops the fraction towards zero, so -2.7 gives -2. The limit lies just under 2^63 (about
// 9.223e18), since converting a double outside the integer's range is undefined in C++. The test
// is written as a negated "less than" because comparisons with NaN are false, so NaN raises here
// together with the infinities.
std::int64_t ScriptTruncate(double iValue) {
  if (!(std::fabs(iValue) < 9.2e18))
    throw EScriptInvalidOp(QStringLiteral("Invalid floating point operation"));
  return static_cast<std::int64_t>(iValue);
}

// Rounds halves to the even neighbour, as the language's Round does.
std::int64_t ScriptRound(double iValue) {
  // nearbyint follows the current rounding mode, which by default sends halves to the even
  // neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. ScriptTruncate then only converts and
  // checks the range.
  return ScriptTruncate(std::nearbyint(iValue));
}

// Parses in 64 bits and narrows afterwards, so '3000000000' is read correctly and then refused for
// exceeding 2147483647, with the same message as text that is no number.
int ScriptStrToInt(const QString& iText) {
  std::int64_t value = 0;
  if (!ScriptTryStrToInt(iText, value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(iText));
  return static_cast<int>(value);
}

// Takes the full 64-bit range, so a successful parse needs no further check, unlike in
// ScriptStrToInt.
std::int64_t ScriptStrToInt64(const QString& iText) {
  std::int64_t value = 0;
  if (!ScriptTryStrToInt(iText, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(iText));
  return value;
}

double ScriptStrToFloat(const QString& iText) {
  double value = 0;
  if (!ScriptTryStrToFloat(iText, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(iText));
  return value;
}

// Accepts the words in any letter case with blanks around them, and otherwise a number, where
// anything but zero is true: '2.5' gives true and '0' false. On failure oValue is left as it was,
// so callers must look at the return value first.
bool ScriptTryStrToBool(const QString& iText, bool& oValue) {
  const QString text = iText.trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == u"-1") {
    oValue = true;
    return true;
  }
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    oValue = false;
    return true;
  }
  double number = 0;
  if (!ScriptTryStrToFloat(text, number)) return false;
  oValue = number != 0;
  return true;
}

// FormatFloat's masks: "0" a digit that is always shown, "#" one shown when needed, "." the
// decimal point, "," thousands separators, "E+00" scientific; other characters and quoted text
// are copied. Sections for negative values and zero (";") are honoured.
QString ScriptFormatFloat(const QString& iFormat, double iValue) {
  // The sections stand for positive, negative and zero values in that order. With '0.00;(0.00);-'
  // the value -1.5 gives '(1.50)' and 0 gives '-'. A missing or empty second or third section
  // falls back to the first.
  QStringList sections = iFormat.split(QLatin1Char(';'));
  QString mask = sections.value(0);
  bool negative = iValue < 0;
  if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
    mask = sections[1];
    // A negative section brings its own sign, such as the brackets, so the value is made positive
    // and no minus is added later. In the fallback to the first section, negative stays set and
    // the minus is added near the end.
    iValue = -iValue;
    negative = false;
  } else if (iValue == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
    mask = sections[2];
  }
  // An empty mask means the general number format. The value still has its sign here, because it
  // is only flipped when a mask that is not empty was chosen.
  if (mask.isEmpty()) return ScriptFloatToStr(iValue);
  // Split the mask into the number part (from the first to the last placeholder) and the text
  // around it.
  qsizetype first = -1;
  qsizetype last = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    // Either quote character switches quoting on or off, and placeholders inside quotes are plain
    // text. In '"No. "0' the quoted point is passed over and the number part is just the final 0,
    // so 5 gives 'No. 5'.
    if (c == u'"' || c == u'\'') quoted = !quoted;
    if (!quoted && (c == u'0' || c == u'#' || c == u'.' || c == u',')) {
      if (first < 0) first = i;
      last = i;
    }
  }
  // Removes the quote characters from the text around the number; they only mark text and are not
  // part of the output.
  auto literal = [](const QString& iText) {
    QString result;
    for (const QChar c : iText)
      if (c != u'"' && c != u'\'') result += c;
    return result;
  };
  // A mask without placeholders yields just its text, and the value does not appear.
  if (first < 0) return literal(mask);
  const QString number = mask.mid(first, last - first + 1);
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? number : number.left(point);
  const QString fraction = point < 0 ? QString() : number.mid(point + 1);
  // The comma's place in the mask does not matter: one anywhere before the point switches on
  // grouping by threes.
  const bool thousands = whole.contains(QLatin1Char(','));
  // A "0" after the point sets a decimal that must stay, and the length of the fraction sets how
  // many are computed. '0.0##' has a minimum of 1 and a maximum of 3, so 2.5 becomes '2.500' and
  // is trimmed to '2.5', 2 gives '2.0' and 1.23456 gives '1.235'.
  const int minDecimals = static_cast<int>(fraction.count(QLatin1Char('0')));
  const int maxDecimals = static_cast<int>(fraction.size());
  const int minWhole = static_cast<int>(whole.count(QLatin1Char('0')));
  // Rounds to the most decimals the mask allows. The sign is left out so that padding and grouping
  // below deal with digits alone.
  QString text = QString::number(std::fabs(iValue), 'f', maxDecimals);
  qsizetype dot = text.indexOf(QLatin1Char('.'));
  QString intPart = dot < 0 ? text : text.left(dot);
  // The loop below cuts trailing zeros, but only down to the decimals that the mask demands.
  QString fracPart = dot < 0 ? QString() : text.mid(dot + 1);
  while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
  // Without a "0" before the point, a lone zero is dropped: '#.##' turns 0.5 into '.5'. With them
  // the digits are padded on the left, so '000' turns 7 into '007'.
  if (intPart == u"0" && minWhole == 0) intPart.clear();
  while (intPart.size() < minWhole) intPart.prepend(QLatin1Char('0'));
  // Works from the right so that inserted commas do not shift the places still to come: 1234567
  // gets one at 4 and then at 1, giving '1,234,567'. Stopping above 0 prevents a leading comma for
  // 123456. Padding zeros are grouped too, as they are already in place.
  if (thousands)
    for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
  QString result = intPart;
  if (!fracPart.isEmpty()) result += QLatin1Char('.') + fracPart;
  // A mask of only "#" can lose every digit of a zero; one 0 is then shown.
  if (result.isEmpty()) result = QStringLiteral("0");
  // The minus is added only if a digit other than zero survived rounding, so -0.001 with '0.00'
  // gives '0.00' and not '-0.00'.
  if (negative && (result.contains(QRegularExpression(QStringLiteral("[1-9]")))))
    result.prepend(QLatin1Char('-'));
  // The sign is already part of the number, so it comes after any leading text: '$0' turns -5 into
  // '$-5'.
  return literal(mask.left(first)) + result + literal(mask.mid(last + 1));
}

// Translates the value's kind into the codes that scripts know as the var constants declared at
// the end of ScriptDeclareConversionRoutines. Integers share one kind, so the size of the value
// decides: 2147483647 reports 3 (varInteger) and 2147483648 reports 20 (varInt64). Kinds without a
// case of their own report 0x102 (varUString).
int ScriptVarType(const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkEmpty:
      return 0;
    case TScriptValue::vkNull:
      return 1;
    case TScriptValue::vkInt:
      return iValue.AsInt() >= std::numeric_limits<std::int32_t>::min() &&
                     iValue.AsInt() <= std::numeric_limits<std::int32_t>::max()
                 ? 3
                 : 20;
    case TScriptValue::vkFloat:
      return 5;
    case TScriptValue::vkBool:
      return 11;
    case TScriptValue::vkInterface:
      return 13;
    default:
      return 0x102;
  }
}

}  // namespace

// Each entry pairs a declaration in the script language with native code, and the two parameter
// lists have to agree in order and type. The plus before a lambda turns it into a plain function
// pointer, the same form in which the named helpers are passed to ScriptFunction.
void ScriptDeclareConversionRoutines(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  d.AddFunction(QStringLiteral("function IntToStr(Value: Int64): string;"),
                ScriptFunction(+[](std::int64_t iValue) { return QString::number(iValue); }));
  d.AddFunction(
      QStringLiteral("function IntToHex(Value: Int64; Digits: Integer): string;"),
      ScriptFunction(+[](std::int64_t iValue, int iDigits) {
        // A negative value that fits in 32 bits is shown as 32 bits when at most 8 digits are
        // asked for: -1 with 8 digits gives FFFFFFFF, and with 16 digits sixteen Fs. Going through
        // the unsigned 32-bit type keeps the sign from filling the upper half.
        const quint64 bits = iValue < 0 && iValue >= std::numeric_limits<std::int32_t>::min() && iDigits <= 8
                                 ? static_cast<std::uint32_t>(iValue)
                                 : static_cast<quint64>(iValue);
        // Digits is a minimum width, held between 0 and 32, and longer numbers are not cut: 255
        // gives 00FF for 4 digits and FF for 1.
        return QStringLiteral("%1").arg(bits, std::clamp(iDigits, 0, 32), 16, QLatin1Char('0')).toUpper();
      }));
  d.AddFunction(QStringLiteral("function StrToInt(const S: string): Integer;"),
                ScriptFunction(&ScriptStrToInt));
  d.AddFunction(QStringLiteral("function StrToIntDef(const S: string; Default: Integer): Integer;"),
                ScriptFunction(+[](const QString& iText, int iDefault) {
                  // The default also stands in for numbers that parse but do not fit in 32 bits,
                  // so '3000000000' with default 7 gives 7.
                  std::int64_t value = 0;
                  return ScriptTryStrToInt(iText, value) &&
                                 value >= std::numeric_limits<std::int32_t>::min() &&
                                 value <= std::numeric_limits<std::int32_t>::max()
                             ? static_cast<int>(value)
                             : iDefault;
                }));
  d.AddFunction(QStringLiteral("function StrToInt64(const S: string): Int64;"),
                ScriptFunction(&ScriptStrToInt64));
  d.AddFunction(QStringLiteral("function StrToInt64Def(const S: string; Default: Int64): Int64;"),
                ScriptFunction(+[](const QString& iText, std::int64_t iDefault) {
                  std::int64_t value = 0;
                  return ScriptTryStrToInt(iText, value) ? value : iDefault;
                }));
  d.AddFunction(QStringLiteral("function TryStrToInt(const S: string; out Value: Integer): Boolean;"),
                ScriptFunction(+[](const QString& iText, int& oValue) {
                  std::int64_t value = 0;
                  // Both failures return before oValue is assigned, so this function leaves it
                  // unchanged when it reports False.
                  if (!ScriptTryStrToInt(iText, value) || value < std::numeric_limits<std::int32_t>::min() ||
                      value > std::numeric_limits<std::int32_t>::max())
                    return false;
                  oValue = static_cast<int>(value);
                  return true;
                }));
  d.AddFunction(QStringLiteral("function FloatToStr(Value: Extended): string;"),
                ScriptFunction(&ScriptFloatToStr));
  d.AddFunction(QStringLiteral("function StrToFloat(const S: string): Extended;"),
                ScriptFunction(&ScriptStrToFloat));
  d.AddFunction(QStringLiteral("function StrToFloatDef(const S: string; Default: Extended): Extended;"),
                ScriptFunction(+[](const QString& iText, double iDefault) {
                  double value = 0;
                  return ScriptTryStrToFloat(iText, value) ? value : iDefault;
                }));
  d.AddFunction(QStringLiteral("function TryStrToFloat(const S: string; out Value: Extended): Boolean;"),
                ScriptFunction(+[](const QString& iText, double& oValue) {
                  return ScriptTryStrToFloat(iText, oValue);
                }));
  d.AddFunction(QStringLiteral("function FormatFloat(const Format: string; Value: Extended): string;"),
                ScriptFunction(&ScriptFormatFloat));
  d.AddFunction(QStringLiteral("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string;"),
                ScriptFunction(+[](bool iValue, bool iUseBoolStrs) {
                  // ScriptTryStrToBool reads back both forms, the words as well as -1 and 0.
                  if (iUseBoolStrs) return iValue ? QStringLiteral("True") : QStringLiteral("False");
                  return iValue ? QStringLiteral("-1") : QStringLiteral("0");
                }));
  d.AddFunction(QStringLiteral("function StrToBool(const S: string): Boolean;"),
                ScriptFunction(+[](const QString& iText) {
                  bool value = false;
                  if (!ScriptTryStrToBool(iText, value))
                    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(iText));
                  return value;
                }));
  d.AddFunction(QStringLiteral("function StrToBoolDef(const S: string; Default: Boolean): Boolean;"),
                ScriptFunction(+[](const QString& iText, bool iDefault) {
                  bool value = false;
                  return ScriptTryStrToBool(iText, value) ? value : iDefault;
                }));

  d.AddFunction(QStringLiteral("function Trunc(X: Extended): Int64;"), ScriptFunction(&ScriptTruncate));
  d.AddFunction(QStringLiteral("function Round(X: Extended): Int64;"), ScriptFunction(&ScriptRound));
  // The result stays a floating point number, so there is no range limit: Int(1e300) returns its
  // argument, where Trunc(1e300) raises.
  d.AddFunction(QStringLiteral("function Int(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::trunc(iValue); }));
  // The fraction keeps the sign of the argument: -2.75 gives -0.75.
  d.AddFunction(QStringLiteral("function Frac(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return iValue - std::trunc(iValue); }));
  // The rounding is done in floating point first, and ScriptTruncate then converts and checks the
  // range. Ceil(-2.5) gives -2 and Floor(-2.5) gives -3.
  d.AddFunction(QStringLiteral("function Ceil(X: Extended): Int64;"),
                ScriptFunction(+[](double iValue) { return ScriptTruncate(std::ceil(iValue)); }));
  d.AddFunction(QStringLiteral("function Floor(X: Extended): Int64;"),
                ScriptFunction(+[](double iValue) { return ScriptTruncate(std::floor(iValue)); }));
  // Follows the C++ library: a negative argument gives NaN rather than an exception. The error
  // surfaces only when such a result reaches Trunc, Round, Ceil or Floor, whose range check
  // refuses NaN.
  d.AddFunction(QStringLiteral("function Sqrt(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::sqrt(iValue); }));
  d.AddFunction(QStringLiteral("function Sqr(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return iValue * iValue; }));
  d.AddFunction(QStringLiteral("function Sin(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::sin(iValue); }));
  d.AddFunction(QStringLiteral("function Cos(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::cos(iValue); }));
  d.AddFunction(QStringLiteral("function ArcTan(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::atan(iValue); }));
  d.AddFunction(QStringLiteral("function Exp(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::exp(iValue); }));
  d.AddFunction(QStringLiteral("function Ln(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::log(iValue); }));
  d.AddFunction(QStringLiteral("function Log10(X: Extended): Extended;"),
                ScriptFunction(+[](double iValue) { return std::log10(iValue); }));
  d.AddFunction(QStringLiteral("function Power(Base, Exponent: Extended): Extended;"),
                ScriptFunction(+[](double iBase, double iExponent) { return std::pow(iBase, iExponent); }));
  d.AddFunction(QStringLiteral("function Pi: Extended;"), ScriptFunction(+[] { return M_PI; }));
  d.AddFunction(QStringLiteral("function Min(A, B: Int64): Int64;"),
                ScriptFunction(+[](std::int64_t iA, std::int64_t iB) { return std::min(iA, iB); }));
  d.AddFunction(QStringLiteral("function Max(A, B: Int64): Int64;"),
                ScriptFunction(+[](std::int64_t iA, std::int64_t iB) { return std::max(iA, iB); }));
  d.AddFunction(QStringLiteral("function Random(Range: Integer): Integer;"), ScriptFunction(+[](int iRange) {
                  // Gives 0 up to Range minus 1, so a range of 6 gives 0 to 5. A range of 0 or
                  // less has no such numbers and gives 0 without asking the generator.
                  return iRange <= 0 ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(iRange));
                }));
  // Has nothing to do, because Qt seeds the global generator itself; it is declared so that
  // scripts calling it still run.
  d.AddFunction(QStringLiteral("procedure Randomize;"), ScriptFunction(+[] {}));

  // Null and Unassigned set two different kinds: VarIsNull is true only for the first and
  // VarIsEmpty only for the second. They write to the call's result directly.
  d.AddFunction(QStringLiteral("function Null: Variant;"),
                [](TScriptNativeCall& iCall) { iCall.Result().SetNull(); });
  d.AddFunction(QStringLiteral("function Unassigned: Variant;"),
                [](TScriptNativeCall& iCall) { iCall.Result().Clear(); });
  d.AddFunction(
      QStringLiteral("function VarIsNull(const V: Variant): Boolean;"),
      ScriptFunction(+[](const TScriptValue& iValue) { return iValue.Kind() == TScriptValue::vkNull; }));
  d.AddFunction(
      QStringLiteral("function VarIsEmpty(const V: Variant): Boolean;"),
      ScriptFunction(+[](const TScriptValue& iValue) { return iValue.Kind() == TScriptValue::vkEmpty; }));
  d.AddFunction(QStringLiteral("function VarType(const V: Variant): Integer;"),
                ScriptFunction(&ScriptVarType));
  d.AddFunction(QStringLiteral("function VarToStr(const V: Variant): string;"), [](TScriptNativeCall& iCall) {
    const TScriptValue& value = iCall.Arg(0);
    // Null becomes an empty string here and does not reach ScriptVariantToString; other kinds, an
    // unassigned value included, are converted there in the context of the running script.
    iCall.Result().SetString(
        value.Kind() == TScriptValue::vkNull ? QString() : ScriptVariantToString(iCall.Exec(), {}, value));
  });
  // These numbers must stay equal to those ScriptVarType returns, or scripts comparing VarType
  // with a constant would take the wrong branch. Some, such as varSmallint and varDate, are
  // declared as names only and are not among its results.
  static const std::pair<const char*, int> kVarTypes[] = {
      {"varEmpty", 0},  {"varNull", 1},     {"varSmallint", 2},   {"varInteger", 3},     {"varSingle", 4},
      {"varDouble", 5}, {"varCurrency", 6}, {"varDate", 7},       {"varBoolean", 11},    {"varUnknown", 13},
      {"varByte", 17},  {"varInt64", 20},   {"varString", 0x100}, {"varUString", 0x102},
  };
  for (const auto& [name, value] : kVarTypes)
    d.AddConstant(QString::fromLatin1(name), QStringLiteral("Integer"), TScriptValue::Int(value));
}
