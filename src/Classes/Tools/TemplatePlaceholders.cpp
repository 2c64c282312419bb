/*
 * Finds placeholders one at a time: "%", a run of "+" if enabled, an optional "^" for upper case,
 * one code character and an optional "{parameter}". Each Next resumes at fPos, behind the previous
 * match.
 */
#include "Classes/Tools/TemplatePlaceholders.h"

bool TTemplatePlaceholderScanner::IsCodeAt(qsizetype iPos) const {
  if (iPos >= fTemplate.size()) return false;
  const char16_t c = fTemplate.at(iPos).unicode();
  return c != u' ' && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r';
}

qsizetype TTemplatePlaceholderScanner::CloseBraceFrom(qsizetype iPos) {
  // Reusing the remembered brace relies on positions that only move forward.
  if (fCloseBrace >= iPos) return fCloseBrace;
  // A failed search is remembered too, so many "{" without any "}" do not each scan to the end.
  if (fNoCloseBraceFrom >= 0 && iPos >= fNoCloseBraceFrom) return -1;
  const qsizetype found = fTemplate.indexOf(u'}', iPos);
  if (found < 0)
    fNoCloseBraceFrom = iPos;
  else
    fCloseBrace = found;
  return found;
}

bool TTemplatePlaceholderScanner::Next(TTemplatePlaceholder& oPlaceholder) {
  for (qsizetype start; (start = fTemplate.indexOf(u'%', fPos)) >= 0;) {
    qsizetype pos = start + 1;
    int plusCount = 0;
    if (fWithPlusRun)
      for (; pos < fTemplate.size() && fTemplate.at(pos) == u'+'; ++pos) ++plusCount;
    bool upperCase = false;
    if (pos < fTemplate.size() && fTemplate.at(pos) == u'^' && IsCodeAt(pos + 1)) {
      upperCase = true;
      ++pos;
    } else if (!IsCodeAt(pos)) {
      if (plusCount == 0) {
        fPos = start + 1;
        continue;
      }
      // With no code after the run, the last "+" becomes the code: "%++ " yields code "+" and
      // plusCount 1.
      --plusCount;
      --pos;
    }
    const QChar code = fTemplate.at(pos);
    const bool surrogatePair =
        code.isHighSurrogate() && pos + 1 < fTemplate.size() && fTemplate.at(pos + 1).isLowSurrogate();
    pos += surrogatePair ? 2 : 1;
    QString parameter;
    if (pos < fTemplate.size() && fTemplate.at(pos) == u'{') {
      if (const qsizetype close = CloseBraceFrom(pos + 1); close >= 0) {
        parameter = fTemplate.mid(pos + 1, close - pos - 1);
        pos = close + 1;
      }
    }
    oPlaceholder = {start, pos - start, plusCount, upperCase, code, parameter};
    fPos = pos;
    return true;
  }
  fPos = fTemplate.size();
  return false;
}
