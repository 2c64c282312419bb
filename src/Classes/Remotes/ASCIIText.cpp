/*
 * Goes through UCS-4 so that a surrogate pair gives one "?", not two.
 */
#include "Classes/Remotes/ASCIIText.h"

QByteArray ASCIIText(const QString& iText) {
  QByteArray bytes;
  bytes.reserve(iText.size());
  for (const char32_t character : iText.toUcs4()) bytes.append(character < 128 ? char(character) : '?');
  return bytes;
}
