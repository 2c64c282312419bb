#pragma once

#include "platform/script/TScriptToken.h"

#include <QString>

// Splits one source text into tokens. Comments are skipped; "{$...}" comes back as a Directive
// token for the source reader. Faults (an unterminated string or comment, a number out of range)
// raise EScriptCompileError at their position.
class TScriptLexer {
public:
  TScriptLexer(QString iText, int iFileIndex);

  TScriptToken Next();
  int FileIndex() const { return fFileIndex; }

private:
  QChar Peek(qsizetype iAhead = 0) const;
  void Advance();
  TScriptPos Here() const { return {fFileIndex, fRow, fCol}; }
  // Skips blanks and comments; returns a directive token when it meets one, else nothing.
  bool SkipBlanksAndComments(TScriptToken& oDirective);
  void SkipBlockComment(const TScriptPos& iStart, bool iParenStar, QString* oContent);
  TScriptToken ReadIdentifier();
  TScriptToken ReadNumber();
  TScriptToken ReadString();
  TScriptToken ReadSymbol();

  const QString fText;
  const int fFileIndex;
  qsizetype fIndex = 0;
  int fRow = 1;
  int fCol = 1;
};
