#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The strings of a result's short texts, made once for each text that repeats in a column (a
// type, an attribute's name, a marker's kind): every cell made a string of its own, converted from
// UTF-8, allocated and freed again with the result, where a repeated text now shares the first
// one's. A column keeps a few texts, in slots chosen by a cheap hash of the text; a longer text or
// one that misses its slot is converted as before.
class TSQLTextCache {
public:
  explicit TSQLTextCache(int iColumns)
      : fColumns(static_cast<std::size_t>(iColumns)), fSeen(static_cast<std::size_t>(iColumns)) {}

  QString Text(int iColumn, QByteArrayView iUtf8);

private:
  static constexpr qsizetype kMaxBytes = 40;
  static constexpr std::size_t kSlots = 32;

  struct TSlot {
    qsizetype Size = -1;
    std::array<char, kMaxBytes> Bytes;
    QString Text;
  };
  using TColumn = std::array<TSlot, kSlots>;

  // Made at a column's second short text: a result of one row, or a column without short texts,
  // needs none.
  std::vector<std::unique_ptr<TColumn>> fColumns;
  std::vector<bool> fSeen;
};
