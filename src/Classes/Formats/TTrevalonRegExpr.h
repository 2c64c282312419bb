#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct TCompiledRegExpr;

// The program's regular expressions (Perl syntax, PCRE2). As the objects that match text commands
// expect: "." matches line breaks too, matching is greedy unless switched off, case-sensitive
// unless switched on. Compiled patterns are shared through a process-wide cache, since every
// observer matches every command. An object is used by one thread at a time.
class TTrevalonRegExpr {
public:
  TTrevalonRegExpr() = default;
  explicit TTrevalonRegExpr(const QString& iExpression) : fExpression(iExpression) {}

  const QString& Expression() const { return fExpression; }
  void SetExpression(const QString& iExpression);
  bool ModifierG() const { return fGreedy; }
  void SetModifierG(bool iGreedy);
  bool ModifierI() const { return fIgnoreCase; }
  void SetModifierI(bool iIgnoreCase);
  bool ModifierS() const { return fDotAll; }
  void SetModifierS(bool iDotAll);
  bool ModifierM() const { return fMultiLine; }
  void SetModifierM(bool iMultiLine);

  const QString& InputString() const { return fInput; }
  void SetInputString(const QString& iInput);

  // Searches the input from its start; raises ERegExprError for a pattern that does not compile and
  // for a search that hits a limit of the engine (match steps, memory), which is no "no match".
  bool Exec();
  bool Exec(const QString& iInput);
  // The next match after the last one (an empty match moves on by one character).
  bool ExecNext();
  // Compiles iPattern and searches the current input; anchors in the pattern decide whether the
  // whole text must match.
  bool Matches(const QString& iPattern);
  bool Matches(const QString& iPattern, const QString& iText);

  // Results of the last successful search: group 0 is the whole match. A group that took no part
  // gives empty text and position -1. Positions are indexes into the input text; asking for them
  // in ascending order, as a scan through the matches does, costs time in proportion to the
  // distance from the last position asked for, not to the text before it.
  int SubExprMatchCount() const;
  QString Match(int iGroup) const;
  int MatchPos(int iGroup) const;
  int MatchLen(int iGroup) const;

private:
  bool Search(std::size_t iStartByte);
  void Reset();
  // A QString index of a byte offset into fInputUtf8.
  int IndexOfByte(std::size_t iByte) const;
  // The UTF-16 code units of the UTF-8 bytes [iFrom, iTo) of the input.
  qsizetype CodeUnitsBetween(std::size_t iFrom, std::size_t iTo) const;

  QString fExpression;
  bool fGreedy = true;
  bool fIgnoreCase = false;
  bool fDotAll = true;
  bool fMultiLine = false;
  QString fInput;
  QByteArray fInputUtf8;
  std::shared_ptr<const TCompiledRegExpr> fCompiled;
  // Byte offsets of the last match: begin and end per group, or PCRE2_UNSET.
  std::vector<std::size_t> fGroups;
  // The last byte offset turned into an index, and that index.
  mutable std::size_t fIndexedByte = 0;
  mutable qsizetype fIndexedUnits = 0;
};
