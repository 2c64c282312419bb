/*
 * Gives scripts their string routines, again as Pascal signatures paired with C++ functions. Most
 * of the work is bridging two conventions: scripts count characters from 1 and read 0 as not
 * found, while QString counts from 0 and gives negative lengths a meaning of their own. The
 * helpers at the top hold logic that several routines share or that needs more than one
 * expression. They keep no state and work on copies, so a script's own string is not changed.
 */
#include "platform/script/EScriptOutOfMemory.h"
#include "platform/script/ScriptFormat.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptLimits.h"

#include <algorithm>

namespace {

// Searches from the 1-based iOffset and returns a 1-based position. Looking for "an" in "banana"
// from 3 starts at index 2, finds index 3 and returns 4. A miss gives -1 from indexOf, which the
// added 1 turns into 0.
int ScriptPosEx(const QString& iSub, const QString& iText, int iOffset) {
  // Both cases need their own answer: QString finds an empty string at the starting point, and it
  // counts a negative start from the end of the text.
  if (iSub.isEmpty() || iOffset < 1) return 0;
  return static_cast<int>(iText.indexOf(iSub, iOffset - 1, Qt::CaseSensitive) + 1);
}

// Reduces a comparison to -1, 0 or 1, because QString::compare promises only the sign of its
// result and scripts may test for exact values.
int ScriptSign(int iValue) {
  return iValue < 0 ? -1 : iValue > 0 ? 1 : 0;
}

// Strips every character with a code up to that of the space, so tabs, line breaks and other
// control characters go too. A no-break space stays, which is where this differs from
// QString::trimmed. Text made up only of such characters ends up empty.
QString ScriptTrimLeft(const QString& iText) {
  qsizetype start = 0;
  while (start < iText.size() && iText[start].unicode() <= u' ') ++start;
  return iText.mid(start);
}

QString ScriptTrimRight(const QString& iText) {
  // Here end is one past the last character kept, so it can fall to 0 without reading before the
  // start.
  qsizetype end = iText.size();
  while (end > 0 && iText[end - 1].unicode() <= u' ') --end;
  return iText.left(end);
}

// Wraps text in quotes and doubles the quotes inside it: O'Neil becomes 'O''Neil'. Empty text
// becomes two quotes.
QString ScriptQuoted(const QString& iText, QChar iQuote) {
  QString doubled = iText;
  // Doubling has to come before the outer quotes are added, or those would be doubled as well.
  doubled.replace(iQuote, QString(2, iQuote));
  return iQuote + doubled + iQuote;
}

}  // namespace

void ScriptDeclareStringRoutines(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  d.AddFunction(
      QStringLiteral("function Pos(const SubStr, S: string): Integer;"),
      ScriptFunction(+[](const QString& iSub, const QString& iText) { return ScriptPosEx(iSub, iText, 1); }));
  d.AddFunction(QStringLiteral("function PosEx(const SubStr, S: string; Offset: Integer): Integer;"),
                ScriptFunction(&ScriptPosEx));
  d.AddFunction(QStringLiteral("function UpperCase(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return iText.toUpper(); }));
  d.AddFunction(QStringLiteral("function LowerCase(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return iText.toLower(); }));
  d.AddFunction(QStringLiteral("function AnsiUpperCase(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return iText.toUpper(); }));
  d.AddFunction(QStringLiteral("function AnsiLowerCase(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return iText.toLower(); }));
  d.AddFunction(QStringLiteral("function Trim(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return ScriptTrimRight(ScriptTrimLeft(iText)); }));
  d.AddFunction(QStringLiteral("function TrimLeft(const S: string): string;"),
                ScriptFunction(&ScriptTrimLeft));
  d.AddFunction(QStringLiteral("function TrimRight(const S: string): string;"),
                ScriptFunction(&ScriptTrimRight));
  d.AddFunction(QStringLiteral("function StringOfChar(Ch: Char; Count: Integer): string;"),
                ScriptFunction(+[](QChar iChar, int iCount) {
                  // The length is tested before the string is built, so a huge count raises a
                  // script error instead of trying to allocate. A count equal to the limit is
                  // still accepted.
                  if (iCount > ScriptLimits::kMaxStringLength)
                    throw EScriptOutOfMemory(QStringLiteral("String too long"));
                  // Zero and negative counts give an empty string.
                  return QString(std::max(iCount, 0), iChar);
                }));
  // Compares UTF-16 code units without regard to locale, so 'Z' sorts before 'a'. CompareText
  // ignores case.
  d.AddFunction(QStringLiteral("function CompareStr(const S1, S2: string): Integer;"),
                ScriptFunction(+[](const QString& iA, const QString& iB) {
                  return ScriptSign(QString::compare(iA, iB, Qt::CaseSensitive));
                }));
  d.AddFunction(QStringLiteral("function CompareText(const S1, S2: string): Integer;"),
                ScriptFunction(+[](const QString& iA, const QString& iB) {
                  return ScriptSign(QString::compare(iA, iB, Qt::CaseInsensitive));
                }));
  // The Ansi forms of comparing and of changing case behave exactly like the plain ones; both
  // names exist for scripts to call.
  d.AddFunction(QStringLiteral("function AnsiCompareText(const S1, S2: string): Integer;"),
                ScriptFunction(+[](const QString& iA, const QString& iB) {
                  return ScriptSign(QString::compare(iA, iB, Qt::CaseInsensitive));
                }));
  d.AddFunction(QStringLiteral("function SameText(const S1, S2: string): Boolean;"),
                ScriptFunction(+[](const QString& iA, const QString& iB) {
                  return QString::compare(iA, iB, Qt::CaseInsensitive) == 0;
                }));
  d.AddFunction(QStringLiteral("function AnsiSameText(const S1, S2: string): Boolean;"),
                ScriptFunction(+[](const QString& iA, const QString& iB) {
                  return QString::compare(iA, iB, Qt::CaseInsensitive) == 0;
                }));
  d.AddFunction(QStringLiteral("function QuotedStr(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) { return ScriptQuoted(iText, QLatin1Char('\'')); }));
  d.AddFunction(
      QStringLiteral("function AnsiQuotedStr(const S: string; Quote: Char): string;"),
      ScriptFunction(+[](const QString& iText, QChar iQuote) { return ScriptQuoted(iText, iQuote); }));
  // QString::left and right return the whole string for a negative count. Raising the count to 0
  // first makes LeftStr('abc', -1) empty. A count beyond the length gives the whole text.
  d.AddFunction(
      QStringLiteral("function LeftStr(const S: string; Count: Integer): string;"),
      ScriptFunction(+[](const QString& iText, int iCount) { return iText.left(std::max(iCount, 0)); }));
  d.AddFunction(
      QStringLiteral("function RightStr(const S: string; Count: Integer): string;"),
      ScriptFunction(+[](const QString& iText, int iCount) { return iText.right(std::max(iCount, 0)); }));
  d.AddFunction(QStringLiteral("function MidStr(const S: string; Start, Count: Integer): string;"),
                ScriptFunction(+[](const QString& iText, int iStart, int iCount) {
                  // MidStr('abcdef', 3, 2) becomes mid(2, 2) and gives 'cd'. The tests come first
                  // because mid reads a count of -1 as everything up to the end. A start past the
                  // end gives an empty string.
                  return iStart < 1 || iCount <= 0 ? QString() : iText.mid(iStart - 1, iCount);
                }));
  d.AddFunction(QStringLiteral("function ReverseString(const S: string): string;"),
                ScriptFunction(+[](const QString& iText) {
                  // Created at full length so that the loop can assign by index; for 'abc',
                  // position 0 takes the character at index 2.
                  QString result(iText.size(), QChar());
                  for (qsizetype i = 0; i < iText.size(); ++i) result[i] = iText[iText.size() - 1 - i];
                  return result;
                }));
  // AnsiString is a byte array on the C++ side and string is a QString, so the encoded bytes keep
  // a type of their own. UTF8Decode takes those bytes back, and puts replacement characters where
  // they aren't valid UTF-8.
  d.AddFunction(QStringLiteral("function UTF8Encode(const S: string): AnsiString;"),
                ScriptFunction(+[](const QString& iText) { return iText.toUtf8(); }));
  d.AddFunction(QStringLiteral("function UTF8Decode(const S: AnsiString): string;"),
                ScriptFunction(+[](const QByteArray& iBytes) { return QString::fromUtf8(iBytes); }));
  // Uses the same ScriptFormat as the CreateFmt constructor of Exception, so both understand the
  // same format strings.
  d.AddFunction(QStringLiteral("function Format(const Fmt: string; const Args: array of const): string;"),
                ScriptFunction(+[](const QString& iFormat, const std::vector<TScriptValue>& iArgs) {
                  return ScriptFormat(iFormat, iArgs);
                }));
}
