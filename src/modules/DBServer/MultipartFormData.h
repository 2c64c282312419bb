#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

// The headers of one part of a "multipart/form-data" body.
struct TFormDataPartHead {
  QString Name;
  // The "filename" of the part's Content-Disposition; empty when it names none.
  QString Filename;
  QByteArray ContentType;
};

// Decodes a "multipart/form-data" body as it arrives, in pieces of any size, handing each part's
// content on as it is found: nothing of a part is held beyond the length of the boundary line. A
// part's head may be at most kMaxHeadBytes long.
class TMultipartFormDataReader {
public:
  // Receives a piece of the current part's content; false stops the reading.
  using TContentSink = std::function<bool(const char* iData, std::size_t iLength)>;
  // Told of each part as its head is read; gives where its content goes (empty drops it).
  using TPartEvent = std::function<TContentSink(const TFormDataPartHead& iHead)>;

  static constexpr qsizetype kMaxHeadBytes = 16 * 1024;

  // iContentType is the request's Content-Type header, which carries the boundary.
  TMultipartFormDataReader(const QByteArray& iContentType, TPartEvent iOnPart);

  // False for a Content-Type without a boundary.
  bool HasBoundary() const { return !fDelimiter.isEmpty(); }
  // Takes the next piece of the body; false once the body is malformed (a part head too long) or a
  // sink stopped the reading; what follows the closing delimiter is ignored.
  bool Add(const char* iData, std::size_t iLength);
  // Whether the closing delimiter was read: every part arrived whole.
  bool Complete() const { return fState == TState::Done; }

private:
  enum class TState { Preamble, AfterDelimiter, Head, Content, Done, Failed };

  // Works through the pending bytes as far as they go; false when the reading must stop.
  bool Advance();
  void BeginPart(const QByteArray& iHead);
  bool Emit(qsizetype iLength);

  QByteArray fDelimiter;
  TPartEvent fOnPart;
  TContentSink fSink;
  QByteArray fPending;
  TState fState = TState::Preamble;
};
