/*
 * Carries out HTTP requests on top of TCurlTransfer and keeps the last response's status and
 * headers for the caller. The public methods differ in how they supply a body and take the answer;
 * they meet in Perform, which resets the response state, lets PrepareRequest set address,
 * credentials and headers, attaches the body or form and runs the transfer. Header lines go to
 * OnHeaderLine, whose status code decides whether body bytes reach the consumer or the error text.
 * Response headers are therefore valid only after a request, and content type and custom headers
 * must be set before it.
 */
#include "Classes/Net/TIdHTTPEx.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TCurlTransfer.h"
#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QIODevice>
#include <QUrl>

#include <memory>

#include <algorithm>
#include <cstring>

namespace {

constexpr long kHTTPMaxRedirects = 15;

// libcurl reads "Name:" with nothing after it as an order to leave that header out, so an empty
// value needs the form with a semicolon.
QByteArray HTTPHeaderLine(const QByteArray& iName, const QByteArray& iValue) {
  return iValue.isEmpty() ? iName + ";" : iName + ": " + iValue;  // "Name;" sends an empty header
}

bool HTTPIsHtmlType(const QString& iContentType) {
  // Parameters are cut off before comparing: "Text/HTML; charset=utf-8" is compared as
  // "text/html".
  const QString type = iContentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
  return type == QLatin1String("text/html") || type == QLatin1String("text/html-sandboxed") ||
         type == QLatin1String("application/xhtml+xml");
}

// Collects a response body in memory up to the bound of a document: an endless response (a radio
// stream given where a file or a feed was meant) would otherwise take all the memory.
THTTPConsumer HTTPBodyCollector(QByteArray& oBody) {
  return [&oBody](QByteArrayView iData) {
    // Checked before appending, so the body never grows past the bound; exactly kMaxDocumentBytes
    // is still accepted. The exception stops the transfer and comes out of Perform. Callers that
    // pass their own consumer have no such bound.
    if (oBody.size() + iData.size() > kMaxDocumentBytes)
      throw ENetError(FormatText(Translate("The response is too large: it holds more than %d bytes"),
                                 {kMaxDocumentBytes}));
    oBody.append(iData);
  };
}

}  // namespace

TIdHTTPEx::TIdHTTPEx(bool iSetUserAgent, int iReadTimeout) : fReadTimeout(iReadTimeout) {
  // Left empty otherwise, and PrepareRequest then sets no user agent.
  if (iSetUserAgent) fUserAgent = DefaultUserAgent();
}

TIdHTTPEx::TIdHTTPEx(const TNetSettings& iSettings, bool iSetUserAgent)
    : TIdHTTPEx(iSetUserAgent, iSettings.ReadTimeout) {
  fVerifyPeer = iSettings.VerifyPeer;
}

TIdHTTPEx::~TIdHTTPEx() = default;

QString TIdHTTPEx::DefaultUserAgent() {
  // Built on the first call and shared from then on; C++ makes this initialisation happen once
  // even with several threads.
  static const QString userAgent = [] {
    const TProgramVersion version = GetProgramVersion();
    return QStringLiteral("Mozilla/5.0 (compatible; Trevalon/%1.%2.%3.%4)")
        .arg(version.Major)
        .arg(version.Minor)
        .arg(version.Release)
        .arg(version.Build);
  }();
  return userAgent;
}

void TIdHTTPEx::AddCustomHeader(const QString& iName, const QString& iValue) {
  fCustomHeaders.append({iName.toUtf8(), iValue.toUtf8()});
}

void TIdHTTPEx::AddCustomHeaders(const QStringList& iLines) {
  for (const QString& line : iLines) {
    // Split at the first "=", so "X-Key=a=b" gives the value "a=b". A line without "=" becomes a
    // header with an empty value.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? line : line.left(equals);
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    // Accept replaces the stored value instead of being added, or the request would carry it
    // twice. Only this exact spelling is caught.
    if (name == QLatin1String("Accept"))
      fAccept = value;
    else
      AddCustomHeader(name, value);
  }
}

// Header names are compared without regard to case. The first match wins when a name occurs more
// than once, and a missing header looks the same as an empty one.
QByteArray TIdHTTPEx::ResponseHeader(QByteArrayView iName) const {
  for (const auto& [name, value] : fResponseHeaders)
    if (name.compare(iName, Qt::CaseInsensitive) == 0) return value;
  return {};
}

qint64 TIdHTTPEx::ResponseContentLength() const {
  bool ok = false;
  const qint64 length = ResponseHeader("Content-Length").toLongLong(&ok);
  // A missing, unreadable or negative length gives -1, so 0 means that the server announced an
  // empty body.
  return ok && length >= 0 ? length : -1;
}

bool TIdHTTPEx::ResponseIsChunked() const {
  // A substring test, because the header may list several codings, such as "gzip, chunked".
  return ResponseHeader("Transfer-Encoding").toLower().contains("chunked");
}

// Does nothing here; the transfer calls it with the size of each block sent or received.
void TIdHTTPEx::DoWork(TWorkMode, qint64) {}

void TIdHTTPEx::Get(const QString& iURL, const THTTPConsumer& iConsumer) {
  Perform("GET", iURL, nullptr, iConsumer);
}

QByteArray TIdHTTPEx::Get(const QString& iURL) {
  QByteArray body;
  Get(iURL, HTTPBodyCollector(body));
  return body;
}

QString TIdHTTPEx::GetText(const QString& iURL) {
  const QByteArray body = Get(iURL);
  // The header must be read after Get has returned, since the request replaces the response
  // headers. After redirects it belongs to the final response.
  return DecodeResponseText(body, ResponseHeader("Content-Type"));
}

void TIdHTTPEx::Post(const QString& iURL, const QByteArray& iData, const THTTPConsumer& iConsumer) {
  Perform("POST", iURL, &iData, iConsumer);
}

QByteArray TIdHTTPEx::Post(const QString& iURL, const QByteArray& iData) {
  QByteArray body;
  Post(iURL, iData, HTTPBodyCollector(body));
  return body;
}

THTTPFormPart THTTPFormPart::Text(const QString& iName, const QByteArray& iData, const QByteArray& iContentType) {
  THTTPFormPart part;
  part.Name = iName;
  part.Data = iData;
  part.ContentType = iContentType;
  return part;
}

// The stream is only borrowed: it must stay open and unused by others until PostMultipart returns.
// A negative length lets AddFormParts work it out.
THTTPFormPart THTTPFormPart::File(const QString& iName, QIODevice* iStream, qint64 iLength,
                                  const QByteArray& iContentType, const QString& iFilename) {
  THTTPFormPart part;
  part.Name = iName;
  part.Stream = iStream;
  part.Length = iLength;
  part.ContentType = iContentType;
  part.Filename = iFilename;
  return part;
}

QByteArray TIdHTTPEx::PostMultipart(const QString& iURL, const QList<QPair<QString, QString>>& iFields) {
  QList<THTTPFormPart> parts;
  for (const auto& [name, value] : iFields) parts.append(THTTPFormPart::Text(name, value.toUtf8()));
  return PostMultipart(iURL, parts);
}

QByteArray TIdHTTPEx::PostMultipart(const QString& iURL, const QList<THTTPFormPart>& iParts) {
  QByteArray body;
  // No plain body is passed, so fRequestContentLength starts at -1 and fContentType is not sent;
  // libcurl writes the multipart type with its boundary.
  Perform("POST", iURL, nullptr, HTTPBodyCollector(body), &iParts);
  return body;
}

QString TIdHTTPEx::PostForm(const QString& iURL, const QStringList& iFields) {
  // The type stays set on the object and applies to later requests with a body too.
  fContentType = QStringLiteral("application/x-www-form-urlencoded");
  const QByteArray body = Post(iURL, EncodeFormFields(iFields));
  return DecodeResponseText(body, ResponseHeader("Content-Type"));
}

void TIdHTTPEx::Put(const QString& iURL, const std::optional<QStringList>& iFields,
                    const THTTPConsumer& iConsumer) {
  // A type chosen by the caller is kept; only an empty one or an HTML one gives way to the form
  // type. Without fields the request goes out with an empty body, which still counts as a body of
  // 0 bytes.
  if (fContentType.isEmpty() || HTTPIsHtmlType(fContentType))
    fContentType = QStringLiteral("application/x-www-form-urlencoded");
  const QByteArray data = iFields ? EncodeFormFields(*iFields) : QByteArray();
  Perform("PUT", iURL, &data, iConsumer);
}

QString TIdHTTPEx::Put(const QString& iURL, const std::optional<QStringList>& iFields) {
  QByteArray body;
  Put(iURL, iFields, HTTPBodyCollector(body));
  return DecodeResponseText(body, ResponseHeader("Content-Type"));
}

QString TIdHTTPEx::Put(const QString& iURL, const QByteArray& iData) {
  QByteArray body;
  Perform("PUT", iURL, &iData, HTTPBodyCollector(body));
  return DecodeResponseText(body, ResponseHeader("Content-Type"));
}

QByteArray TIdHTTPEx::Send(const QByteArray& iMethod, const QString& iURL, const std::optional<QByteArray>& iBody) {
  QByteArray body;
  Perform(iMethod, iURL, iBody ? &*iBody : nullptr, HTTPBodyCollector(body));
  return body;
}

void TIdHTTPEx::AddFormParts(TCurlTransfer& ioTransfer, curl_mime* ioMime, const QList<THTTPFormPart>& iParts) {
  // -1 means that no part is streamed. The first streamed part lifts it to 0 and unknown lengths
  // add nothing: parts of 100 bytes and of unknown length give 100.
  qint64 streamed = -1;
  for (const THTTPFormPart& form : iParts) {
    curl_mimepart* part = curl_mime_addpart(ioMime);
    // libcurl copies these strings, so the temporary byte arrays may go at the end of the
    // statement. The "binary" encoder sends the content unchanged.
    if (!part || curl_mime_name(part, form.Name.toUtf8().constData()) != CURLE_OK ||
        curl_mime_type(part, form.ContentType.constData()) != CURLE_OK ||
        curl_mime_encoder(part, "binary") != CURLE_OK ||
        (!form.Filename.isEmpty() && curl_mime_filename(part, form.Filename.toUtf8().constData()) != CURLE_OK))
      throw ENetError(QStringLiteral("out of memory"));
    if (!form.Stream) {
      // The data is copied into the form here, whereas streamed parts are read only while the
      // request goes out.
      if (curl_mime_data(part, form.Data.constData(), static_cast<size_t>(form.Data.size())) != CURLE_OK)
        throw ENetError(QStringLiteral("out of memory"));
      continue;
    }
    QIODevice* stream = form.Stream;
    const qint64 start = stream->pos();
    // A given length wins. Otherwise a sequential device has no known size, and a file counts from
    // its current position: 1000 bytes at position 200 leave 800. A position past the end gives 0.
    const qint64 length =
        form.Length >= 0 ? form.Length : stream->isSequential() ? -1 : std::max<qint64>(0, stream->size() - start);
    streamed = std::max<qint64>(streamed, 0) + std::max<qint64>(length, 0);
    const auto read = [this, stream, length, sent = qint64(0)](char* oBuffer, qsizetype iCapacity) mutable {
      // The cap keeps the part to its announced length even if the stream holds more. With an
      // unknown length the part ends when read returns 0.
      const qint64 wanted = length < 0 ? iCapacity : std::min<qint64>(iCapacity, length - sent);
      if (wanted == 0) return qsizetype(0);
      const qint64 count = stream->read(oBuffer, wanted);
      // A file that ends before its length would send a cut body the server stores as complete.
      if (count < 0 || (count == 0 && length >= 0))
        throw EFileError(FormatText(Translate("Error reading upload: %s"),
                                    {stream->errorString().isEmpty() ? Translate("Unexpected end of data")
                                                                     : stream->errorString()}));
      sent += count;
      if (count > 0) DoWork(wmWrite, count);
      return static_cast<qsizetype>(count);
    };
    ioTransfer.SetPartSource(part, length, read, [stream, start] { return stream->seek(start); });
  }
  // Counts streamed content only, not text parts or the multipart framing, so it is smaller than
  // the request itself.
  if (streamed >= 0) fRequestContentLength = streamed;
}

void TIdHTTPEx::PrepareRequest(TCurlTransfer& ioTransfer, const QString& iURL) {
  QUrl url(iURL);
  // The message uses URLForLog, so that credentials in a bad URL do not end up in the error.
  if (!url.isValid() || url.host().isEmpty())
    throw ENetError(FormatText(Translate("Invalid URL: %s"), {URLForLog(iURL)}));
  QList<QByteArray> headers;
  const QString user = url.userName(QUrl::FullyDecoded);
  // This user name marks the password as a Base64 token, which is decoded and sent as a bearer
  // header instead of basic authentication.
  if (user == QLatin1String(kBearerUserName)) {
    const QByteArray token = QByteArray::fromBase64(url.password(QUrl::FullyDecoded).toLatin1());
    headers.append("Authorization: Bearer " + token);
  } else if (!user.isEmpty()) {
    // Basic authentication with the first request: the server need not challenge first.
    ioTransfer.SetOption(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    ioTransfer.SetOption(CURLOPT_USERNAME, user.toUtf8());
    ioTransfer.SetOption(CURLOPT_PASSWORD, url.password(QUrl::FullyDecoded).toUtf8());
  }
  // Must follow the reading of user and password. From here on the URL given to libcurl holds no
  // credentials.
  url.setUserInfo({});
  ioTransfer.SetOption(CURLOPT_URL, url.toString(QUrl::FullyEncoded).toUtf8());
  // Nothing but the web: a "file:" URL or a redirect elsewhere must not reach other protocols.
  ioTransfer.SetOption(CURLOPT_PROTOCOLS_STR, QByteArray("http,https"));
  ioTransfer.SetOption(CURLOPT_REDIR_PROTOCOLS_STR, QByteArray("http,https"));
  ioTransfer.SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  ioTransfer.SetOption(CURLOPT_MAXREDIRS, kHTTPMaxRedirects);
  ioTransfer.SetReadTimeout(fReadTimeout);
  ioTransfer.SetPeerVerification(fVerifyPeer);
  if (!fUserAgent.isEmpty()) ioTransfer.SetOption(CURLOPT_USERAGENT, fUserAgent.toUtf8());

  if (!fAccept.isEmpty()) headers.append(HTTPHeaderLine("Accept", fAccept.toUtf8()));
  // Perform has set the length before this: 0 for an empty body, which still gets its type, and -1
  // for none, which gets no type.
  if (fRequestContentLength >= 0 && !fContentType.isEmpty())
    headers.append(HTTPHeaderLine("Content-Type", fContentType.toUtf8()));
  headers.append("Expect:");  // no "100-continue" round trip: many small servers never answer it
  for (const auto& [name, value] : fCustomHeaders) headers.append(HTTPHeaderLine(name, value));
  // All headers go in one call, because setting this option again would replace the earlier list.
  ioTransfer.SetOption(CURLOPT_HTTPHEADER, headers);
}

void TIdHTTPEx::OnHeaderLine(const QByteArray& iLine) {
  if (iLine.startsWith("HTTP/")) {
    // Each response (redirects, challenges) starts afresh; the last one is the answer.
    fResponseStatusLine = iLine;
    // "HTTP/1.1 404 Not Found" gives 404. A line without a second word gives 0, as value returns
    // an empty array there.
    fResponseCode = iLine.split(' ').value(1).toInt();
    fResponseHeaders.clear();
    fErrorBody.clear();
    return;
  }
  const qsizetype colon = iLine.indexOf(':');
  // Split at the first colon, so values may contain more of them. The blank line that ends the
  // headers has none and is skipped.
  if (colon > 0) fResponseHeaders.append({iLine.left(colon).trimmed(), iLine.mid(colon + 1).trimmed()});
}

void TIdHTTPEx::Perform(const QByteArray& iMethod, const QString& iURL, const QByteArray* iBody,
                        const THTTPConsumer& iConsumer, const QList<THTTPFormPart>* iForm) {
  // Cleared before anything can throw, so a failed request does not show the answer of the one
  // before.
  fResponseCode = 0;
  fResponseStatusLine.clear();
  fResponseHeaders.clear();
  fErrorBody.clear();
  // Set before PrepareRequest, which decides by it whether to send a content type.
  fRequestContentLength = iBody ? iBody->size() : -1;
  DoTransferStart();

  TCurlTransfer transfer;
  PrepareRequest(transfer, iURL);
  // The form is created for this transfer's handle and freed on every way out, also when
  // AddFormParts throws.
  const std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(
      iForm ? curl_mime_init(transfer.Handle()) : nullptr, &curl_mime_free);
  if (iForm) {
    if (!mime) throw ENetError(QStringLiteral("out of memory"));
    // Has to come after PrepareRequest: it may raise fRequestContentLength, and fContentType would
    // then be sent in place of the multipart type and its boundary.
    AddFormParts(transfer, mime.get(), *iForm);
    curl_easy_setopt(transfer.Handle(), CURLOPT_MIMEPOST, mime.get());
  } else if (iMethod == "POST") {
    transfer.SetOption(CURLOPT_POST, 1L);
    // With the size known, libcurl announces a content length. The bytes themselves come from the
    // source set below.
    curl_easy_setopt(transfer.Handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(iBody->size()));
  } else if (iMethod == "PUT") {
    transfer.SetOption(CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(transfer.Handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(iBody->size()));
  } else {
    transfer.SetOption(CURLOPT_HTTPGET, 1L);
    if (iMethod != "GET") transfer.SetOption(CURLOPT_CUSTOMREQUEST, iMethod);
  }
  if (iBody) {
    qsizetype sent = 0;
    transfer.SetSource([this, iBody, sent](char* oBuffer, qsizetype iCapacity) mutable {
      // The count falls to 0 once everything is sent, which ends the upload: 10 bytes with room
      // for 4 go as 4, 4, 2, 0. The body is not copied first, so the caller's array must last
      // until Perform returns.
      const qsizetype count = std::min(iCapacity, iBody->size() - sent);
      std::memcpy(oBuffer, iBody->constData() + sent, static_cast<size_t>(count));
      sent += count;
      if (count > 0) DoWork(wmWrite, count);
      return count;
    });
  }
  transfer.SetHeaderSink([this](const QByteArray& iLine) { OnHeaderLine(iLine); });
  transfer.SetSink([this, &iConsumer](const char* iData, qsizetype iSize) {
    // The status line reaches OnHeaderLine before any body byte, so the code is known here. Once
    // kMaxErrorBody bytes are kept, min gives 0 and the rest is received but dropped.
    if (fResponseCode >= 400) {
      // An error page is not the content the caller asked for; it is kept for the error.
      fErrorBody.append(iData, std::min(iSize, kMaxErrorBody - fErrorBody.size()));
      return;
    }
    // Without a consumer the body is discarded, yet its bytes are still reported as read.
    if (iConsumer) iConsumer(QByteArrayView(iData, iSize));
    DoWork(wmRead, iSize);
  });
  transfer.Perform();
  // libcurl treats an error status as a completed transfer, so it has to be turned into an
  // exception here. Connection failures have already left through the call above.
  if (fResponseCode >= 400) {
    const QString text = fResponseStatusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(fResponseCode)
                                                       : QString::fromLatin1(fResponseStatusLine);
    throw EHTTPProtocolError(text, fResponseCode);
  }
}
