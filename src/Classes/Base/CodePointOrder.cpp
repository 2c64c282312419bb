#include "Classes/Base/CodePointOrder.h"

#include <algorithm>

namespace {

// Moves the surrogates (U+D800 to U+DFFF) above U+E000 to U+FFFF, keeping both ranges' inner
// order: a surrogate pair's first unit then compares as its character does.
char16_t InCodePointOrder(char16_t iUnit) {
  return iUnit >= 0xE000 ? iUnit - 0x800 : iUnit + 0x2000;
}

}  // namespace

int CompareCodePoints(QStringView iLeft, QStringView iRight) {
  const qsizetype common = std::min(iLeft.size(), iRight.size());
  for (qsizetype i = 0; i < common; ++i) {
    char16_t left = iLeft[i].unicode();
    char16_t right = iRight[i].unicode();
    if (left == right) continue;
    // Below U+D800 units are code points; a difference there decides alone.
    if (left >= 0xD800 && right >= 0xD800) {
      left = InCodePointOrder(left);
      right = InCodePointOrder(right);
    }
    return left < right ? -1 : 1;
  }
  return iLeft.size() == iRight.size() ? 0 : (iLeft.size() < iRight.size() ? -1 : 1);
}
