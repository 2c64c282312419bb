/*
 * Splits a multipart form body into its parts while the bytes arrive in pieces of any size. Add
 * appends to fPending, and Advance moves from state to state until it needs more bytes, finishes
 * or fails. Content goes to the part's sink as it comes, so a large part is not collected in
 * memory. A failure is final, while bytes after the closing delimiter are accepted and ignored.
 */
#include "modules/DBServer/MultipartFormData.h"

namespace {

// The value of a "name=value" or name="value" parameter in a header value; empty when missing.
QByteArray HeaderParameter(const QByteArray& iValue, const QByteArray& iName) {
  for (QByteArray piece : iValue.split(';')) {
    piece = piece.trimmed();
    const qsizetype equals = piece.indexOf('=');
    if (equals < 0 || piece.left(equals).trimmed().compare(iName, Qt::CaseInsensitive) != 0) continue;
    QByteArray value = piece.mid(equals + 1).trimmed();
    // The length test protects a value that is one lone quote, which both starts and ends with it.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
  }
  return {};
}

TFormDataPartHead ReadPartHead(const QByteArray& iHead) {
  TFormDataPartHead head;
  // Lines are split at the line feed alone; trimming the value removes the carriage return left
  // behind.
  for (const QByteArray& line : iHead.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
      head.Name = QString::fromUtf8(HeaderParameter(value, "name"));
      head.Filename = QString::fromUtf8(HeaderParameter(value, "filename"));
    } else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
      head.ContentType = value;
    }
  }
  return head;
}

}  // namespace

TMultipartFormDataReader::TMultipartFormDataReader(const QByteArray& iContentType, TPartEvent iOnPart)
    : fOnPart(std::move(iOnPart)) {
  if (const QByteArray boundary = HeaderParameter(iContentType, "boundary"); !boundary.isEmpty())
    fDelimiter = "\r\n--" + boundary;
  // The first delimiter line opens the body without a line end before it.
  fPending = "\r\n";
}

bool TMultipartFormDataReader::Add(const char* iData, std::size_t iLength) {
  if (fState == TState::Failed || !HasBoundary()) return false;
  if (fState == TState::Done) return true;
  fPending.append(iData, static_cast<qsizetype>(iLength));
  if (Advance()) return true;
  fState = TState::Failed;
  return false;
}

bool TMultipartFormDataReader::Advance() {
  for (;;) {
    switch (fState) {
      case TState::Preamble: {
        const qsizetype found = fPending.indexOf(fDelimiter);
        if (found < 0) {
          // With the boundary "X" the delimiter has 5 bytes, so the last 4 are kept: they may
          // begin a delimiter that the next call completes.
          fPending.remove(0, qMax<qsizetype>(0, fPending.size() - fDelimiter.size() + 1));
          return true;
        }
        fPending.remove(0, found + fDelimiter.size());
        fState = TState::AfterDelimiter;
        break;
      }
      case TState::AfterDelimiter: {
        if (fPending.startsWith("--")) {
          fState = TState::Done;
          fPending.clear();
          return true;
        }
        // The rest of the delimiter line (transport padding) ends with its line end.
        const qsizetype lineEnd = fPending.indexOf("\r\n");
        // A single "-" also ends up here and waits for its second byte. The limit stops a
        // delimiter line without an end from growing forever.
        if (lineEnd < 0) return fPending.size() <= kMaxHeadBytes;
        fPending.remove(0, lineEnd + 2);
        fState = TState::Head;
        break;
      }
      case TState::Head: {
        // A part without headers has its empty line at once.
        const qsizetype headEnd = fPending.startsWith("\r\n") ? 0 : fPending.indexOf("\r\n\r\n");
        if (headEnd < 0) return fPending.size() <= kMaxHeadBytes;
        if (headEnd > kMaxHeadBytes) return false;
        const QByteArray head = fPending.left(headEnd);
        fPending.remove(0, headEnd + (headEnd == 0 ? 2 : 4));
        BeginPart(head);
        fState = TState::Content;
        break;
      }
      case TState::Content: {
        const qsizetype found = fPending.indexOf(fDelimiter);
        if (found < 0) {
          // The end may hold the start of the next delimiter.
          return Emit(qMax<qsizetype>(0, fPending.size() - fDelimiter.size() + 1));
        }
        if (!Emit(found)) return false;
        // Emit has removed the content, so the delimiter now stands at the front.
        fPending.remove(0, fDelimiter.size());
        // Releases whatever the sink holds as soon as its part ends, before the next head is read.
        fSink = {};
        fState = TState::AfterDelimiter;
        break;
      }
      case TState::Done:
        return true;
      case TState::Failed:
        return false;
    }
  }
}

void TMultipartFormDataReader::BeginPart(const QByteArray& iHead) {
  fSink = fOnPart ? fOnPart(ReadPartHead(iHead)) : TContentSink();
}

// A part without a sink is skipped but counts as accepted; a sink that returns false fails the
// whole body. An empty part never calls its sink.
bool TMultipartFormDataReader::Emit(qsizetype iLength) {
  if (iLength == 0) return true;
  const bool accepted = !fSink || fSink(fPending.constData(), static_cast<std::size_t>(iLength));
  fPending.remove(0, iLength);
  return accepted;
}
