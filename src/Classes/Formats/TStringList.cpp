/*
 * Keeps lines of text, each with a number, either in the order given or in sorted order. While
 * sorted, Add chooses the place by binary search and skips a line that is already there, and
 * Insert and Put are refused because they could break the order Find relies on. Access by name
 * treats a line as name=value and scans from the start in both states.
 */
#include "Classes/Formats/TStringList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

#include <algorithm>

namespace {

// The first equals sign counts: "a=b=c" has the name a and the value "b=c". Without one the result
// is -1.
int StringListNameEnd(const QString& iText) { return iText.indexOf(QLatin1Char('=')); }

}  // namespace

const TStringItem& TStringList::At(int iIndex) const {
  CheckIndex(iIndex, Count() - 1);
  return fItems[static_cast<std::size_t>(iIndex)];
}

// iLimit is inclusive: Count() - 1 for an existing line, Count() where inserting at the end is
// allowed. In an empty list the former is -1, so every index is refused.
void TStringList::CheckIndex(int iIndex, int iLimit) const {
  if (iIndex < 0 || iIndex > iLimit)
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
}

void TStringList::CheckUnsorted() const {
  if (fSorted) throw EListError(Translate("Operation not allowed on sorted list"));
}

int TStringList::Add(const QString& iText, std::uint32_t iData) {
  if (!fSorted) {
    fItems.push_back({iText, iData});
    return Count() - 1;
  }
  int index = 0;
  // For an equal line the existing index is returned and iData is dropped; otherwise index is
  // already the place to insert.
  if (Find(iText, index)) return index;
  fItems.insert(fItems.begin() + index, {iText, iData});
  return index;
}

void TStringList::Insert(int iIndex, const QString& iText, std::uint32_t iData) {
  CheckUnsorted();
  CheckIndex(iIndex, Count());
  fItems.insert(fItems.begin() + iIndex, {iText, iData});
}

void TStringList::Put(int iIndex, const QString& iText) {
  CheckUnsorted();
  CheckIndex(iIndex, Count() - 1);
  fItems[static_cast<std::size_t>(iIndex)].Text = iText;
}

void TStringList::Delete(int iIndex) {
  CheckIndex(iIndex, Count() - 1);
  fItems.erase(fItems.begin() + iIndex);
}

void TStringList::Exchange(int iIndex1, int iIndex2) {
  CheckIndex(iIndex1, Count() - 1);
  CheckIndex(iIndex2, Count() - 1);
  std::swap(fItems[static_cast<std::size_t>(iIndex1)], fItems[static_cast<std::size_t>(iIndex2)]);
}

void TStringList::Assign(std::vector<TStringItem> iItems) {
  if (!fSorted) {
    fItems = std::move(iItems);
    return;
  }
  // Going through Add sorts the new lines and drops repeated ones, keeping the data of the first.
  fItems.clear();
  for (auto& item : iItems) Add(item.Text, item.Data);
}

// Needs the lines in CompareText order. oIndex is set even when nothing is found: looking for b
// among a and c gives false with index 1. It equals Count() when every line sorts before the text.
bool TStringList::Find(const QString& iText, int& oIndex) const {
  auto it = std::lower_bound(fItems.begin(), fItems.end(), iText,
                             [](const TStringItem& iItem, const QString& iKey) {
                               return CompareText(iItem.Text, iKey) < 0;
                             });
  oIndex = static_cast<int>(it - fItems.begin());
  return it != fItems.end() && CompareText(it->Text, iText) == 0;
}

int TStringList::IndexOf(const QString& iText) const {
  if (fSorted) {
    int index = 0;
    return Find(iText, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareText(fItems[static_cast<std::size_t>(i)].Text, iText) == 0) return i;
  return -1;
}

// Names are compared without regard to case, and lines without an equals sign are passed over. The
// first match wins.
int TStringList::IndexOfName(const QString& iName) const {
  for (int i = 0; i < Count(); ++i) {
    const QString& text = fItems[static_cast<std::size_t>(i)].Text;
    const int end = StringListNameEnd(text);
    if (end >= 0 && QStringView(text).left(end).compare(iName, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString TStringList::Name(int iIndex) const {
  const QString& text = At(iIndex).Text;
  const int end = StringListNameEnd(text);
  return end >= 0 ? text.left(end) : QString();
}

QString TStringList::ValueFromIndex(int iIndex) const {
  const QString& text = At(iIndex).Text;
  const int end = StringListNameEnd(text);
  return end >= 0 ? text.mid(end + 1) : QString();
}

QString TStringList::Value(const QString& iName) const {
  const int index = IndexOfName(iName);
  return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStringList::SetValue(const QString& iName, const QString& iValue) {
  const int index = IndexOfName(iName);
  // An empty value removes the line. This comes before the sorted check because a removal cannot
  // disturb the order.
  if (iValue.isEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // Needed here because Add would accept a new line in a sorted list, while Put would refuse to
  // change one.
  CheckUnsorted();
  if (index < 0) {
    Add(iName + QLatin1Char('=') + iValue);
    return;
  }
  // The name is rewritten as the caller spelt it, and the line keeps its position and data.
  Put(index, iName + QLatin1Char('=') + iValue);
}

void TStringList::SetSorted(bool iValue) {
  // Switching sorting off leaves the lines in their present order. Setting the same state again
  // does no work.
  if (iValue == fSorted) return;
  fSorted = iValue;
  if (!fSorted) return;
  // Lines that are already equal stay; only later additions of an equal line are ignored.
  std::stable_sort(fItems.begin(), fItems.end(), [](const TStringItem& iA, const TStringItem& iB) {
    return CompareText(iA.Text, iB.Text) < 0;
  });
}
