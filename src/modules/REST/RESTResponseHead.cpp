/*
 * Cleans a reason phrase and splices it into the status line of a response head.
 */
#include "modules/REST/RESTResponseHead.h"

namespace {

constexpr qsizetype kMaxReasonPhraseBytes = 256;

bool IsUTF8ContinuationByte(char iByte) {
  return (static_cast<unsigned char>(iByte) & 0xC0) == 0x80;
}

}  // namespace

QByteArray SanitizeReasonPhrase(const QString& iPhrase) {
  QString printable;
  printable.reserve(iPhrase.size());
  for (const QChar c : iPhrase)
    if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
      printable.append(c);
  QByteArray result = printable.trimmed().toUtf8();
  if (result.size() > kMaxReasonPhraseBytes) {
    // result[cut] is the first byte to drop; while it continues a character, the cut moves back to
    // that character's lead byte. A three-byte character at offsets 255 to 257 gives a cut of 255.
    qsizetype cut = kMaxReasonPhraseBytes;
    while (cut > 0 && IsUTF8ContinuationByte(result[cut])) --cut;
    result.truncate(cut);
  }
  return result;
}

QByteArray ReplaceReasonPhrase(const QByteArray& iHead, const QByteArray& iReason) {
  if (iReason.isEmpty() || !iHead.startsWith("HTTP/")) return iHead;
  const qsizetype lineEnd = iHead.indexOf("\r\n");
  const qsizetype statusStart = iHead.indexOf(' ');
  if (lineEnd < 0 || statusStart < 0 || statusStart > lineEnd) return iHead;
  // The second blank ends the status code. One found only beyond the line end belongs to a header,
  // so the head stays unchanged.
  const qsizetype reasonStart = iHead.indexOf(' ', statusStart + 1);
  if (reasonStart < 0 || reasonStart > lineEnd) return iHead;
  return iHead.left(reasonStart + 1) + iReason + iHead.mid(lineEnd);
}
