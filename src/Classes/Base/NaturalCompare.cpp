#include "Classes/Base/NaturalCompare.h"

namespace {

// Reads past the end as code 0, like the terminator of a C string.
QChar NaturalCharAt(const QString& iText, qsizetype iPos) {
  return iPos < iText.size() ? iText[iPos] : QChar(0);
}

bool IsNaturalDigit(QChar iChar) {
  return iChar >= u'0' && iChar <= u'9';
}

bool IsNaturalSpace(QChar iChar) {
  return iChar.unicode() >= 1 && iChar.unicode() <= 32;
}

// Digit runs with a leading zero: digit by digit from the left; the shorter run is smaller.
int CompareNaturalLeft(const QString& iA, qsizetype iPosA, const QString& iB, qsizetype iPosB) {
  for (;; ++iPosA, ++iPosB) {
    const QChar a = NaturalCharAt(iA, iPosA);
    const QChar b = NaturalCharAt(iB, iPosB);
    const bool digitA = IsNaturalDigit(a);
    const bool digitB = IsNaturalDigit(b);
    if (!digitA && !digitB) return 0;
    if (!digitA) return -1;
    if (!digitB) return 1;
    if (a != b) return a < b ? -1 : 1;
  }
}

// Runs without a leading zero: the longer run is larger; runs of one length tie.
int CompareNaturalRight(const QString& iA, qsizetype iPosA, const QString& iB, qsizetype iPosB) {
  for (;; ++iPosA, ++iPosB) {
    const bool digitA = IsNaturalDigit(NaturalCharAt(iA, iPosA));
    const bool digitB = IsNaturalDigit(NaturalCharAt(iB, iPosB));
    if (!digitA && !digitB) return 0;
    if (!digitA) return -1;
    if (!digitB) return 1;
  }
}

}  // namespace

int CompareTextNatural(const QString& iA, const QString& iB, bool iCaseSensitive) {
  qsizetype posA = 0;
  qsizetype posB = 0;
  for (;; ++posA, ++posB) {
    while (IsNaturalSpace(NaturalCharAt(iA, posA))) ++posA;
    while (IsNaturalSpace(NaturalCharAt(iB, posB))) ++posB;
    QChar a = NaturalCharAt(iA, posA);
    QChar b = NaturalCharAt(iB, posB);
    if (IsNaturalDigit(a) && IsNaturalDigit(b)) {
      const int result = a == u'0' || b == u'0' ? CompareNaturalLeft(iA, posA, iB, posB)
                                                : CompareNaturalRight(iA, posA, iB, posB);
      if (result != 0) return result;
    }
    if (a.isNull() && b.isNull()) return 0;
    if (!iCaseSensitive) {
      a = a.toUpper();
      b = b.toUpper();
    }
    if (a != b) return a < b ? -1 : 1;
  }
}
