/*
 * Converts UTF-8 cells to strings, remembering short texts by column so that a repeat returns the
 * stored QString, whose data Qt shares between copies.
 */
#include "Classes/SQL/TSQLTextCache.h"

#include <cstring>

QString TSQLTextCache::Text(int iColumn, QByteArrayView iUtf8) {
  const qsizetype size = iUtf8.size();
  // Empty text has no bytes to hash, and longer text would overrun a slot's array.
  if (size == 0 || size > kMaxBytes) return QString::fromUtf8(iUtf8);
  const auto index = static_cast<std::size_t>(iColumn);
  std::unique_ptr<TColumn>& column = fColumns[index];
  if (!column) {
    if (!fSeen[index]) {
      fSeen[index] = true;
      return QString::fromUtf8(iUtf8);
    }
    column = std::make_unique<TColumn>();
  }
  // Texts of one column tend to differ at their ends ("Genre 3", "Mood 1") and in their length.
  const auto byte = [&](qsizetype iIndex) { return static_cast<unsigned char>(iUtf8[iIndex]); };
  const std::size_t hash = static_cast<std::size_t>(size) * 31 + byte(0) * 7 + byte(size / 2) * 3 + byte(size - 1);
  TSlot& slot = (*column)[hash % kSlots];
  // An unused slot has size -1, so its unset bytes are never compared.
  if (slot.Size == size && std::memcmp(slot.Bytes.data(), iUtf8.data(), static_cast<std::size_t>(size)) == 0)
    return slot.Text;
  slot.Size = size;
  std::memcpy(slot.Bytes.data(), iUtf8.data(), static_cast<std::size_t>(size));
  slot.Text = QString::fromUtf8(iUtf8);
  return slot.Text;
}
