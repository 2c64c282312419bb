/*
 * Turns sets of the numbers 0 to 255 into list text and back, and finds members by position.
 * Parsing caps each number just above the valid range, so a plain comparison rejects it. The three
 * searches raise on an empty set before they look.
 */
#include "Classes/Formats/ByteSet.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"


namespace {

void CheckByteSetNotEmpty(const TByteSet& iSet) {
  if (iSet.none()) throw EEnumError(Translate("Set is empty"));
}

// Digits only, and the value; values too large for any member count as 256.
bool ParseByteSetNumber(const QString& iText, int& oValue) {
  if (iText.isEmpty()) return false;
  oValue = 0;
  for (const QChar c : iText) {
    if (c < u'0' || c > u'9') return false;
    // The cap stops long digit strings from overflowing: "9999" goes 9, 99, 256, 256.
    oValue = std::min(oValue * 10 + (c.unicode() - u'0'), 256);
  }
  return true;
}

}  // namespace

QString ByteSetToText(const TByteSet& iSet) {
  QStringList items;
  for (int i = 0; i < 256; ++i) {
    if (!iSet[static_cast<std::size_t>(i)]) continue;
    int last = i;
    while (last < 255 && iSet[static_cast<std::size_t>(last + 1)]) ++last;
    items << (last > i ? QStringLiteral("%1-%2").arg(i).arg(last) : QString::number(i));
    // Continues after the run; with 1, 2, 3, 5 the first pass writes "1-3" and the next member
    // found is 5.
    i = last;
  }
  return items.join(QLatin1String(", "));
}

TByteSet TextToByteSet(const QString& iText, const TByteSet& iAllowed) {
  TByteSet result;
  QString text = iText;
  text.remove(u' ');
  // Empty text still gives one empty item, which ends in the last branch below and leaves the set
  // empty.
  QStringList items = text.split(u',');
  // A trailing comma ends the list; it adds no empty item.
  if (items.size() > 1 && items.last().isEmpty()) items.removeLast();
  for (const QString& item : items) {
    int first = 0;
    int last = 0;
    const qsizetype hyphen = item.indexOf(u'-');
    if (hyphen < 0 && ParseByteSetNumber(item, first)) {
      if (first > 255) throw ERangeError(FormatText(Translate("Range check error: %s"), {item}));
      result.set(static_cast<std::size_t>(first));
    } else if (hyphen >= 0 && ParseByteSetNumber(item.left(hyphen), first) &&
               ParseByteSetNumber(item.mid(hyphen + 1), last) && first < last && last < 256) {
      for (int i = first; i <= last; ++i) result.set(static_cast<std::size_t>(i));
    } else {
      // Only the items before this one are lost, later ones still count: "1,x,3" gives 3 alone.
      // Ranges such as "5-3" or "1-300" also end here, without an exception.
      result.reset();
    }
  }
  return result & iAllowed;
}

int ByteSetFirst(const TByteSet& iSet) {
  CheckByteSetNotEmpty(iSet);
  return ByteSetNext(iSet, 0);
}

int ByteSetLast(const TByteSet& iSet) {
  CheckByteSetNotEmpty(iSet);
  for (int i = 255; i > 0; --i)
    if (iSet[static_cast<std::size_t>(i)]) return i;
  // The set is not empty and holds nothing from 1 to 255, so its one member is 0.
  return 0;
}

int ByteSetNext(const TByteSet& iSet, int iStart) {
  CheckByteSetNotEmpty(iSet);
  for (int i = std::max(iStart, 0); i < 256; ++i)
    if (iSet[static_cast<std::size_t>(i)]) return i;
  // Here 0 means that nothing was found, so a loop over the members must stop when the result is
  // below its start.
  return 0;
}
