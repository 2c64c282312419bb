#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One line of a string list with its data value.
struct TStringItem {
  QString Text;
  std::uint32_t Data = 0;
};

// The plain, unsynchronised list behind TStringsAdapter. Text comparison ignores letter case;
// while sorted, a line equal to an existing one is not added again. A list shown by a control can
// derive from it and repaint once per BeginUpdate/EndUpdate bracket.
class TStringList {
public:
  virtual ~TStringList() = default;

  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  int Count() const { return static_cast<int>(fItems.size()); }
  const TStringItem& At(int iIndex) const;
  const std::vector<TStringItem>& Items() const { return fItems; }

  // Appends, or inserts in order when sorted; returns the index of the line (the existing one
  // when sorted and already present).
  int Add(const QString& iText, std::uint32_t iData = 0);
  void Insert(int iIndex, const QString& iText, std::uint32_t iData = 0);
  void Put(int iIndex, const QString& iText);
  void Delete(int iIndex);
  void Clear() { fItems.clear(); }
  void Exchange(int iIndex1, int iIndex2);
  // Replaces all lines (sorting them when the list is sorted).
  void Assign(std::vector<TStringItem> iItems);

  int IndexOf(const QString& iText) const;
  int IndexOfName(const QString& iName) const;
  QString Name(int iIndex) const;
  QString ValueFromIndex(int iIndex) const;
  QString Value(const QString& iName) const;
  void SetValue(const QString& iName, const QString& iValue);

  bool Sorted() const { return fSorted; }
  void SetSorted(bool iValue);

  static int CompareText(const QString& iA, const QString& iB) {
    return QString::compare(iA, iB, Qt::CaseInsensitive);
  }

private:
  void CheckIndex(int iIndex, int iLimit) const;
  void CheckUnsorted() const;
  // Binary search in a sorted list: true and the index when found, else false and the insert index.
  bool Find(const QString& iText, int& oIndex) const;

  std::vector<TStringItem> fItems;
  bool fSorted = false;
};
