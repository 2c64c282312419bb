#pragma once

#include <QChar>
#include <QString>

// One placeholder of a text template: "%", a run of "+" (item templates only), an optional "^", a
// code character (anything but a blank, tab or line break) and an optional parameter in braces
// (up to the first "}"). Where a run of "+" leaves no code character, its last "+" is the code; a
// "^" without a code character after it is the code itself.
struct TTemplatePlaceholder {
  // Index of the "%" and length of the whole placeholder in the template.
  qsizetype Start = 0;
  qsizetype Length = 0;
  int PlusCount = 0;
  bool UpperCase = false;
  // The code's first UTF-16 unit.
  QChar Code;
  QString Parameter;
};

// Finds the placeholders of a template from left to right, in time proportional to the template's
// length: a regular expression would look for a closing brace all over again after every "%".
// Holds a reference to the template, which must outlive it.
class TTemplatePlaceholderScanner {
public:
  TTemplatePlaceholderScanner(const QString& iTemplate, bool iWithPlusRun)
      : fTemplate(iTemplate), fWithPlusRun(iWithPlusRun) {}

  // The next placeholder after the previous one; false when there is none.
  bool Next(TTemplatePlaceholder& oPlaceholder);

private:
  bool IsCodeAt(qsizetype iPos) const;
  // Index of the first "}" at or after iPos, or -1.
  qsizetype CloseBraceFrom(qsizetype iPos);

  const QString& fTemplate;
  const bool fWithPlusRun;
  qsizetype fPos = 0;
  // The last "}" found, and the position from which on there is none.
  qsizetype fCloseBrace = -1;
  qsizetype fNoCloseBraceFrom = -1;
};
