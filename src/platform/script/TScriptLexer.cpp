/*
 * Turns script text into tokens, one per call of Next, without ever going back; fIndex, fRow and
 * fCol move together, through Advance alone. Next drops blanks and comments, then lets the next
 * character pick one reader, which notes the token's position before reading on. Peek gives a null
 * QChar past the end, which matches no letter, digit or sign, so looking ahead needs no bounds
 * check. The first fault throws, and a used-up text gives end tokens for as long as Next is
 * called.
 */
#include "platform/script/TScriptLexer.h"

#include "platform/script/EScriptError.h"
#include "platform/script/TScriptLimits.h"

#include <limits>

namespace {

bool IsScriptIdentStart(QChar iChar) {
  return iChar == u'_' || iChar.isLetter();
}

bool IsScriptIdentPart(QChar iChar) {
  return iChar == u'_' || iChar.isLetterOrNumber();
}

// Returns 0 to 15, or -1 for any other character, so callers test for >= 0. For 'c' the sum is 99
// - 97 + 10 = 12.
int ScriptHexDigit(QChar iChar) {
  const char16_t c = iChar.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

TScriptLexer::TScriptLexer(QString iText, int iFileIndex) : fText(std::move(iText)), fFileIndex(iFileIndex) {}

QChar TScriptLexer::Peek(qsizetype iAhead) const {
  const qsizetype index = fIndex + iAhead;
  return index < fText.size() ? fText[index] : QChar();
}

// Steps over one QChar and does nothing at the end. A line feed starts a new row at column 1; a
// carriage return counts as a column, and so does each half of a surrogate pair.
void TScriptLexer::Advance() {
  if (fIndex >= fText.size()) return;
  if (fText[fIndex] == u'\n') {
    ++fRow;
    fCol = 1;
  } else {
    ++fCol;
  }
  ++fIndex;
}

TScriptToken TScriptLexer::Next() {
  TScriptToken directive;
  if (SkipBlanksAndComments(directive)) return directive;
  // The end token keeps its default kind and gets only a position. fIndex stays put, so later
  // calls end up here again.
  if (fIndex >= fText.size()) {
    TScriptToken end;
    end.Pos = Here();
    return end;
  }
  const QChar c = Peek();
  if (IsScriptIdentStart(c)) return ReadIdentifier();
  // A '$' starts a number only with a hex digit right after it; otherwise ReadSymbol gets it and
  // refuses it. A sign is not part of a number: -5 comes out as Minus, then 5.
  if (c.isDigit() || (c == u'$' && ScriptHexDigit(Peek(1)) >= 0)) return ReadNumber();
  if (c == u'\'' || c == u'#') return ReadString();
  return ReadSymbol();
}

bool TScriptLexer::SkipBlanksAndComments(TScriptToken& oDirective) {
  while (fIndex < fText.size()) {
    const QChar c = Peek();
    // The byte order mark U+FEFF is skipped wherever it stands; isSpace does not cover it.
    if (c.isSpace() || c == QChar(0xFEFF)) {
      Advance();
    } else if (c == u'/' && Peek(1) == u'/') {
      while (fIndex < fText.size() && Peek() != u'\n') Advance();
    } else if (c == u'{' || (c == u'(' && Peek(1) == u'*')) {
      const TScriptPos start = Here();
      const bool parenStar = c == u'(';
      const bool directive = Peek(parenStar ? 2 : 1) == u'$';
      QString content;
      SkipBlockComment(start, parenStar, directive ? &content : nullptr);
      if (directive) {
        oDirective.Kind = TScriptTokenKind::Directive;
        oDirective.Pos = start;
        oDirective.Text = content.mid(1);  // without the "$"
        return true;
      }
    } else {
      break;
    }
  }
  return false;
}

// Must be called at the opener and leaves fIndex just past the closer. Comments do not nest: the
// first closer of the same style ends them, so '{ a (* b }' is complete. The whole opener is
// passed first, so the star of '(*)' cannot also serve as the closer. When the text runs out, the
// error points to the opener.
void TScriptLexer::SkipBlockComment(const TScriptPos& iStart, bool iParenStar, QString* oContent) {
  Advance();
  if (iParenStar) Advance();
  const qsizetype contentStart = fIndex;
  while (fIndex < fText.size()) {
    if (!iParenStar && Peek() == u'}') {
      if (oContent) *oContent = fText.mid(contentStart, fIndex - contentStart);
      Advance();
      return;
    }
    if (iParenStar && Peek() == u'*' && Peek(1) == u')') {
      if (oContent) *oContent = fText.mid(contentStart, fIndex - contentStart);
      Advance();
      Advance();
      return;
    }
    Advance();
  }
  throw EScriptCompileError(iStart, QStringLiteral("Unterminated comment"));
}

TScriptToken TScriptLexer::ReadIdentifier() {
  TScriptToken token;
  token.Pos = Here();
  const qsizetype start = fIndex;
  while (fIndex < fText.size() && IsScriptIdentPart(Peek())) Advance();
  // 255 characters pass, 256 do not.
  if (fIndex - start > ScriptLimits::kMaxIdentifier)
    throw EScriptCompileError(token.Pos, QStringLiteral("Identifier too long"));
  token.Text = fText.mid(start, fIndex - start);
  token.Keyword = ScriptKeywordOf(token.Text);
  token.Kind =
      token.Keyword == TScriptKeyword::None ? TScriptTokenKind::Identifier : TScriptTokenKind::Keyword;
  return token;
}

TScriptToken TScriptLexer::ReadNumber() {
  TScriptToken token;
  token.Pos = Here();
  token.Kind = TScriptTokenKind::Integer;
  if (Peek() == u'$') {
    Advance();
    std::uint64_t value = 0;
    int digits = 0;
    while (ScriptHexDigit(Peek()) >= 0) {
      // Sixteen hex digits fill 64 bits, so a seventeenth throws, with leading zeros counted too.
      // The bits are then taken as signed: $FFFFFFFFFFFFFFFF gives -1.
      if (++digits > 16) throw EScriptCompileError(token.Pos, QStringLiteral("Integer constant too large"));
      value = value * 16 + static_cast<std::uint64_t>(ScriptHexDigit(Peek()));
      Advance();
    }
    token.Int = static_cast<std::int64_t>(value);
    return token;
  }
  const qsizetype start = fIndex;
  while (Peek().isDigit()) Advance();
  bool isFloat = false;
  // A dot belongs to the number only before a digit. In '1..5' another dot follows, so 1 stays an
  // integer and DotDot comes next, which the parser's subranges depend on.
  if (Peek() == u'.' && Peek(1).isDigit()) {
    isFloat = true;
    Advance();
    while (Peek().isDigit()) Advance();
  }
  // An exponent needs a digit after the 'e' or after its sign: '2e-3' is the float 0.002, while
  // '2em' gives 2 and then the identifier 'em'.
  if ((Peek() == u'e' || Peek() == u'E') &&
      (Peek(1).isDigit() || ((Peek(1) == u'+' || Peek(1) == u'-') && Peek(2).isDigit()))) {
    isFloat = true;
    Advance();
    if (Peek() == u'+' || Peek() == u'-') Advance();
    while (Peek().isDigit()) Advance();
  }
  const QString text = fText.mid(start, fIndex - start);
  bool ok = false;
  if (isFloat) {
    token.Kind = TScriptTokenKind::Float;
    token.Float = text.toDouble(&ok);
    if (!ok) throw EScriptCompileError(token.Pos, QStringLiteral("Invalid number '%1'").arg(text));
  } else {
    // Decimal constants are held to the signed range: 9223372036854775807 passes and the next
    // number throws.
    token.Int = text.toLongLong(&ok);
    if (!ok) throw EScriptCompileError(token.Pos, QStringLiteral("Integer constant too large"));
  }
  return token;
}

// Joins quoted pieces and character codes that touch into one token: 'a'#13'b' gives three
// characters. A blank between pieces ends the token. Errors inside point to the piece at fault,
// not to the token's start.
TScriptToken TScriptLexer::ReadString() {
  TScriptToken token;
  token.Pos = Here();
  token.Kind = TScriptTokenKind::String;
  QString value;
  for (;;) {
    if (Peek() == u'\'') {
      const TScriptPos start = Here();
      Advance();
      for (;;) {
        if (fIndex >= fText.size() || Peek() == u'\n' || Peek() == u'\r')
          throw EScriptCompileError(start, QStringLiteral("Unterminated string"));
        // Two quotes in a row stand for one: the first is stepped over and the second appended, so
        // 'it''s' gives it's. A single quote ends the piece and is passed after the loop.
        if (Peek() == u'\'') {
          if (Peek(1) != u'\'') break;
          Advance();
        }
        value += Peek();
        Advance();
        if (value.size() > ScriptLimits::kMaxStringLiteral)
          throw EScriptCompileError(start, QStringLiteral("String constant too long"));
      }
      Advance();
    } else if (Peek() == u'#') {
      const TScriptPos start = Here();
      Advance();
      std::uint32_t code = 0;
      int digits = 0;
      if (Peek() == u'$') {
        Advance();
        // Eight digits at most, here and in the decimal loop, keep code within 32 bits, so the
        // range test below sees the true value and not one that wrapped round.
        while (ScriptHexDigit(Peek()) >= 0 && digits < 8) {
          code = code * 16 + static_cast<std::uint32_t>(ScriptHexDigit(Peek()));
          Advance();
          ++digits;
        }
      } else {
        while (Peek().isDigit() && digits < 8) {
          code = code * 10 + static_cast<std::uint32_t>(Peek().digitValue());
          Advance();
          ++digits;
        }
      }
      if (digits == 0 || code > 0x10FFFF)
        throw EScriptCompileError(start, QStringLiteral("Invalid character code"));
      const char32_t codePoint = code;
      // A code above $FFFF becomes two QChars, and the length limit counts both: #$1F600 adds 2.
      value += QString::fromUcs4(&codePoint, 1);
      if (value.size() > ScriptLimits::kMaxStringLiteral)
        throw EScriptCompileError(start, QStringLiteral("String constant too long"));
    } else {
      break;
    }
  }
  token.Text = value;
  return token;
}

TScriptToken TScriptLexer::ReadSymbol() {
  TScriptToken token;
  token.Pos = Here();
  token.Kind = TScriptTokenKind::Symbol;
  const QChar c = Peek();
  const QChar n = Peek(1);
  auto take = [&](TScriptPunct iSymbol, int iLength) {
    for (int i = 0; i < iLength; ++i) Advance();
    token.Symbol = iSymbol;
    return token;
  };
  switch (c.unicode()) {
    case u'+':
      return take(TScriptPunct::Plus, 1);
    case u'-':
      return take(TScriptPunct::Minus, 1);
    case u'*':
      return take(TScriptPunct::Star, 1);
    case u'/':
      return take(TScriptPunct::Slash, 1);
    case u'=':
      return take(TScriptPunct::Equal, 1);
    case u'<':
      // The longer symbols are tried first; otherwise '<>' would come out as Less and then
      // Greater.
      if (n == u'>') return take(TScriptPunct::NotEqual, 2);
      if (n == u'=') return take(TScriptPunct::LessEqual, 2);
      return take(TScriptPunct::Less, 1);
    case u'>':
      if (n == u'=') return take(TScriptPunct::GreaterEqual, 2);
      return take(TScriptPunct::Greater, 1);
    case u':':
      if (n == u'=') return take(TScriptPunct::Assign, 2);
      return take(TScriptPunct::Colon, 1);
    // '(*' does not get this far, since SkipBlanksAndComments has already taken it as a comment;
    // the same holds for '//' under Slash.
    case u'(':
      return take(TScriptPunct::LParen, 1);
    case u')':
      return take(TScriptPunct::RParen, 1);
    case u'[':
      return take(TScriptPunct::LBracket, 1);
    case u']':
      return take(TScriptPunct::RBracket, 1);
    case u',':
      return take(TScriptPunct::Comma, 1);
    case u';':
      return take(TScriptPunct::Semicolon, 1);
    case u'.':
      if (n == u'.') return take(TScriptPunct::DotDot, 2);
      return take(TScriptPunct::Dot, 1);
    case u'^':
      return take(TScriptPunct::Caret, 1);
    case u'@':
      return take(TScriptPunct::At, 1);
    default:
      break;
  }
  throw EScriptCompileError(token.Pos, QStringLiteral("Unexpected character '%1'").arg(c));
}
