/*
 * Runs small scripts and compares their printed results to pin down operator grouping and numeric
 * conversions. Each grouping case runs twice: once as written, where the compiler may fold the
 * constants, and once with its literals passed through identity functions, so that both ways must
 * agree on the value. The conversion cases place declarations and statements in a fixed script
 * frame and compare the whole outcome, which is either the printed lines or the error text.
 */
#include "ScriptTestRunner.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The expected text comes from VarToStr, so a whole Double has no fraction: 8.0 / 4.0 / 2.0 is
// expected as "1".
struct TExpressionCase {
  const char* What;
  const char* Expression;
  const char* Expected;  // VarToStr of the value
};

// Every number and truth value of the expression read through a function, so that nothing of it
// is folded at compile time and the run-time operations are the ones that group.
QString WithoutConstants(const QString& iExpression) {
  // The decimal form comes first in the alternation, so 2.0 is taken whole and not as 2 and 0. The
  // word boundaries keep digits inside identifiers untouched. A minus sign is not part of the
  // match and stays an operator: -2 * 3 becomes -I(2) * I(3).
  static const QRegularExpression literal(QStringLiteral(R"(\b(\d+\.\d+|\d+|True|False)\b)"));
  QString result;
  qsizetype done = 0;
  for (auto it = literal.globalMatch(iExpression); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString text = match.captured(1);
    // The function has to keep the type of the literal: an Integer sent through F would turn into
    // a Double, which div, mod and the shifts do not take.
    const char* reader = text.contains(QLatin1Char('.')) ? "F" : text.at(0).isDigit() ? "I" : "B";
    result += iExpression.mid(done, match.capturedStart(1) - done) + QLatin1String(reader) +
              QLatin1Char('(') + text + QLatin1Char(')');
    // Remembers the end of the last literal, so the text between two matches is copied unchanged
    // and the tail is added after the loop.
    done = match.capturedEnd(1);
  }
  return result + iExpression.mid(done);
}

// Prints the expression by way of a Variant, so one frame serves integers, doubles and truth
// values. I, F and B return their argument and are declared even when the expression does not use
// them.
QString ValueOf(const QString& iExpression) {
  return ScriptOutcome(
      QStringLiteral("function I(n: Integer): Integer; begin Result := n; end;\n"
                     "function F(x: Double): Double; begin Result := x; end;\n"
                     "function B(b: Boolean): Boolean; begin Result := b; end;\n"
                     "var v: Variant; begin v := %1; Print(VarToStr(v)); end.")
          .arg(iExpression));
}

// Many operands are chosen so that a wrong grouping gives another value. 5 xor 3 + 1 is 6 + 1 = 7,
// but 5 xor 4 would be 1; 1 shl 2 * 2 is 4 * 2 = 8, but 1 shl 4 would be 16; 7 mod 4 * 2 is 3 * 2
// = 6, but 7 mod 8 would be 7. A new case should keep that property.
const TExpressionCase kGroupingCases[] = {
    {"subtraction groups from the left", "10 - 3 - 2", "5"},
    {"adding operators of one level group from the left", "10 - 3 + 2", "9"},
    {"xor is an adding operator", "5 xor 3 + 1", "7"},
    {"div groups from the left", "100 div 10 div 5", "2"},
    {"division groups from the left", "8.0 / 4.0 / 2.0", "1"},
    {"mod and * share a level, from the left", "2 * 3 mod 4", "2"},
    {"* and mod share a level, from the left", "7 mod 4 * 2", "6"},
    {"shifts are multiplying operators", "1 shl 2 * 2", "8"},
    {"shifts group from the left", "64 shr 2 shr 1", "8"},
    {"multiplying before adding", "10 - 2 * 3", "4"},
    {"div before subtraction", "20 - 9 div 2", "16"},
    {"parentheses first", "(10 - 3) * (2 + 1)", "21"},
    {"unary minus before *", "-2 * 3", "-6"},
    {"unary minus after *", "2 * -3", "-6"},
    {"unary minus before div", "-7 div 2", "-3"},
    {"unary minus before mod", "-7 mod 3", "-1"},
    {"a negated subtraction", "-(10 - 3) - 2", "-9"},
    {"Power is a function, applied before the sign", "-Power(2.0, 2.0)", "-4"},
    {"and before or", "True or False and False", "True"},
    {"not before or", "not True or True", "True"},
    {"not before and", "not False and False", "False"},
    {"comparison after arithmetic", "1 + 1 = 2", "True"},
    {"an integer chain keeps its order", "1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 1", "-8"},
};

TEST(ScriptArithmetic, OperatorsGroupByTheirLevelAndFromTheLeft) {
  for (const TExpressionCase& test : kGroupingCases) {
    SCOPED_TRACE(test.What);
    const QString expression = QString::fromUtf8(test.Expression);
    EXPECT_EQ(ValueOf(expression).toStdString(), test.Expected) << "constant: " << test.Expression;
    // The rewritten expression takes the same expected text, so a difference between folding and
    // run-time evaluation fails here although the first check passed.
    EXPECT_EQ(ValueOf(WithoutConstants(expression)).toStdString(), test.Expected)
        << "at run time: " << qPrintable(WithoutConstants(expression));
  }
}

// Some values sit at the edge of a Double. 1e15 + 0.5 is held exactly and is therefore a true
// half, which goes to the even 1000000000000000. 9007199254740993 is 2^53 + 1, which a Double
// cannot hold, so a detour through one would end in 992.
struct TConversionCase {
  const char* What;
  const char* Declarations;
  const char* Statements;
  const char* Expected;  // printed lines joined by "|"
};

// Round and a Variant holding a fraction converted to an integer type round halves to the even
// neighbour; Trunc cuts towards zero.
const TConversionCase kConversionCases[] = {
    {"Variant Double to Integer rounds to the nearest", "i: Integer;",
     "v := 2.7; i := v; Print(IntToStr(i)); v := -2.7; i := v; Print(IntToStr(i));", "3|-3"},
    {"Variant Double to Integer rounds halves to even", "i: Integer;",
     "v := 2.5; i := v; Print(IntToStr(i)); v := 3.5; i := v; Print(IntToStr(i));"
     " v := -2.5; i := v; Print(IntToStr(i));",
     "2|4|-2"},
    {"Variant Double to Int64 rounds", "n: Int64;",
     "v := 2.7; n := v; Print(IntToStr(n)); v := 1e15 + 0.5; n := v; Print(IntToStr(n));",
     "3|1000000000000000"},
    {"Variant string with a fraction to Integer rounds", "i: Integer;",
     "v := '2.7'; i := v; Print(IntToStr(i)); v := '2.5'; i := v; Print(IntToStr(i));", "3|2"},
    {"Variant Currency to Integer rounds", "c: Currency; i: Integer;",
     "c := 2.75; v := c; i := v; Print(IntToStr(i) + ' ' + FloatToStr(c));", "3 2.75"},
    {"Round halves to even, Trunc cuts", "",
     "Print(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(3.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' +"
     " IntToStr(Round(2.7)) + ' ' + IntToStr(Round(-2.7)));"
     " Print(IntToStr(Trunc(2.7)) + ' ' + IntToStr(Trunc(-2.7)));",
     "2 4 -2 3 -3|2 -2"},
    {"Integer and Int64 to Double are exact", "d: Double; i: Integer; n: Int64;",
     "i := -7; d := i; Print(FloatToStr(d / 2)); n := 1099511627776; d := n; Print(FloatToStr(d));",
     "-3.5|1099511627776"},
    {"Variant Int64 keeps every digit", "n: Int64;",
     "v := Int64(9007199254740993); n := v; Print(IntToStr(n) + ' ' + VarToStr(v));",
     "9007199254740993 9007199254740993"},
    {"Variant Integer and string to Double", "d: Double;",
     "v := 3; d := v; Print(FloatToStr(d / 2)); v := '-2.7'; d := v; Print(FloatToStr(d));", "1.5|-2.7"},
    {"numbers to strings and back", "s: string;",
     "v := 2.7; s := v; Print(s); v := -27; s := v; Print(s + ' ' + IntToStr(StrToInt(s) * 2));"
     " Print(FloatToStr(StrToFloat('-2.5') * 2));",
     "2.7|-27 -54|-5"},
    {"a string that is no number does not convert", "i: Integer;", "v := '2.7x'; i := v;",
     "Runtime error: (1,53) '2.7x' is not a valid integer value"},
};

TEST(ScriptArithmetic, ConversionsRoundAsTheLanguageDefines) {
  for (const TConversionCase& test : kConversionCases) {
    SCOPED_TRACE(test.What);
    // Error positions in the table count this frame too: in the '2.7x' case column 53 is the v on
    // the right of i := v. Changing the text before the placeholders shifts it.
    const QString script = QStringLiteral("var v: Variant; %1 begin %2 end.")
                               .arg(QString::fromUtf8(test.Declarations), QString::fromUtf8(test.Statements));
    EXPECT_EQ(ScriptOutcome(script).toStdString(), test.Expected) << qPrintable(script);
  }
}

}  // namespace
