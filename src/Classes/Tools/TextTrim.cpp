/*
 * Moves two indexes inward from both ends; where nothing else remains they meet, giving empty
 * text.
 */
#include "Classes/Tools/TextTrim.h"

QString TrimSpaceAndControl(const QString& iText) {
  qsizetype first = 0;
  qsizetype last = iText.size();
  while (first < last && iText.at(first).unicode() <= u' ') ++first;
  while (last > first && iText.at(last - 1).unicode() <= u' ') --last;
  return iText.mid(first, last - first);
}
