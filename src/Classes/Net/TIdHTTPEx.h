#pragma once

#include "Classes/Net/TNetSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class TCurlTransfer;
struct curl_mime;

// One part of a multipart/form-data body (TIdHTTPEx::PostMultipart).
struct THTTPFormPart {
  QString Name;
  // The content as it stands; or, with Stream set, Length bytes read from the stream's position
  // while the request goes out (-1: up to its end), so that a file is never held whole.
  QByteArray Data;
  QIODevice* Stream = nullptr;
  qint64 Length = -1;
  QByteArray ContentType = "text/plain; charset=UTF8";
  // The part's "filename"; none when empty.
  QString Filename;

  static THTTPFormPart Text(const QString& iName, const QByteArray& iData,
                            const QByteArray& iContentType = "text/plain; charset=UTF8");
  static THTTPFormPart File(const QString& iName, QIODevice* iStream, qint64 iLength, const QByteArray& iContentType,
                            const QString& iFilename);
};

// Direction of a work event: body bytes received or sent.
enum TWorkMode : int { wmRead, wmWrite };

// Receives a response body block by block, on the requesting thread; may throw to end the transfer.
using THTTPConsumer = std::function<void(QByteArrayView iData)>;

// HTTP(S) client. One object belongs to one thread at a time; the class operations at the end
// create their own client per call and may be used from any thread at once.
//
// Every request follows redirects (http and https only), has the read time-out (which also bounds
// connecting, since no byte moves then), speaks TLS 1.2 or newer and verifies the peer unless
// VerifyPeer is off. Credentials come from the URL and never reach errors or logs:
// a user name "___BEARER___" carries a Base64 token sent as "Authorization: Bearer <token>";
// any other user name is sent as basic authentication with the first request. A status of 400 or
// above raises EHTTPProtocolError; transfer failures raise ENetError (ENetTimeout for the read
// time-out).
class TIdHTTPEx {
public:
  static constexpr const char* kBearerUserName = "___BEARER___";

  explicit TIdHTTPEx(bool iSetUserAgent = true, int iReadTimeout = TNetSettings::kDefaultReadTimeout);
  // Read time-out and peer verification from the settings.
  explicit TIdHTTPEx(const TNetSettings& iSettings, bool iSetUserAgent = true);
  virtual ~TIdHTTPEx();
  TIdHTTPEx(const TIdHTTPEx&) = delete;
  TIdHTTPEx& operator=(const TIdHTTPEx&) = delete;

  int ReadTimeout() const { return fReadTimeout; }
  void SetReadTimeout(int iMilliseconds) { fReadTimeout = iMilliseconds; }
  bool VerifyPeer() const { return fVerifyPeer; }
  void SetVerifyPeer(bool iVerify) { fVerifyPeer = iVerify; }
  const QString& UserAgent() const { return fUserAgent; }
  void SetUserAgent(const QString& iUserAgent) { fUserAgent = iUserAgent; }
  const QString& Accept() const { return fAccept; }
  void SetAccept(const QString& iAccept) { fAccept = iAccept; }
  const QString& ContentType() const { return fContentType; }
  void SetContentType(const QString& iContentType) { fContentType = iContentType; }
  void AddCustomHeader(const QString& iName, const QString& iValue);
  // name=value lines in order: a line named exactly "Accept" sets Accept, every other is added.
  void AddCustomHeaders(const QStringList& iLines);
  void ClearCustomHeaders() { fCustomHeaders.clear(); }

  // The final response of the last request.
  int ResponseCode() const { return fResponseCode; }
  const QByteArray& ResponseStatusLine() const { return fResponseStatusLine; }
  // The first header of that name (any letter case); empty when missing.
  QByteArray ResponseHeader(QByteArrayView iName) const;
  // The body of the last response when its status was 400 or above (which the consumer does not
  // get), at most kMaxErrorBody bytes: servers explain refusals there.
  const QByteArray& ErrorBody() const { return fErrorBody; }
  static constexpr qsizetype kMaxErrorBody = 64 * 1024;

  void Get(const QString& iURL, const THTTPConsumer& iConsumer);
  QByteArray Get(const QString& iURL);
  // The body decoded in the response's character set.
  QString GetText(const QString& iURL);
  // POST of the bytes with ContentType.
  void Post(const QString& iURL, const QByteArray& iData, const THTTPConsumer& iConsumer);
  QByteArray Post(const QString& iURL, const QByteArray& iData);
  // POST of name=value fields as "application/x-www-form-urlencoded" (UTF-8); the decoded body.
  QString PostForm(const QString& iURL, const QStringList& iFields);
  // POST of a multipart/form-data body: one field per name and value, each sent as UTF-8 with the
  // part headers "text/plain; charset=UTF8" and "Content-Transfer-Encoding: binary"; the body.
  QByteArray PostMultipart(const QString& iURL, const QList<QPair<QString, QString>>& iFields);
  // POST of these parts, each with "Content-Transfer-Encoding: binary"; the body. A stream that
  // ends early or fails ends the transfer with EFileError "Error reading upload: %s". Work events
  // (wmWrite) count the bytes of the streamed parts, which are the request's content length here.
  QByteArray PostMultipart(const QString& iURL, const QList<THTTPFormPart>& iParts);
  // PUT of form fields: ContentType becomes "application/x-www-form-urlencoded" when it is empty or
  // an HTML type; without fields the PUT has no body.
  void Put(const QString& iURL, const std::optional<QStringList>& iFields, const THTTPConsumer& iConsumer);
  QString Put(const QString& iURL, const std::optional<QStringList>& iFields);
  // PUT of the bytes unchanged with ContentType.
  QString Put(const QString& iURL, const QByteArray& iData);
  // A request of any method, with the bytes as its body (with ContentType) or without a body; the
  // response body as received.
  QByteArray Send(const QByteArray& iMethod, const QString& iURL, const std::optional<QByteArray>& iBody);

  // "Mozilla/5.0 (compatible; Trevalon/major.minor.release.build)" with the program version.
  static QString DefaultUserAgent();

  // One-call operations: a client per call with the settings' read time-out and the user agent.
  // The synchronous ones raise; the asynchronous ones run on a thread of their own named
  // "HTTP GET <url>" or "HTTP POST <url>", wait iSleep milliseconds first, drop the result and hand
  // an error as "HTTP call to <url> failed: <error>" to iSettings.ReportError.
  // iCustomHeaders are name=value lines (see AddCustomHeaders).
  static QString GetSync(const TNetSettings& iSettings, const QString& iURL,
                         const QStringList& iCustomHeaders = {});
  static void GetAsync(const TNetSettings& iSettings, const QString& iURL, int iSleep = 0);
  static QString PostSync(const TNetSettings& iSettings, const QString& iURL, const QStringList& iFields);
  static void PostAsync(const TNetSettings& iSettings, const QString& iURL, const QStringList& iFields,
                        int iSleep = 0);
  static QString PostRawSync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                             const QString& iContentType);
  static void PostRawAsync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                           const QString& iContentType, int iSleep = 0);
  static QString PutRawSync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                            const QString& iContentType, const QStringList& iCustomHeaders = {});

protected:
  // Called at the start of every request, before any work event.
  virtual void DoTransferStart() {}
  // Called after every block of body bytes received (wmRead) or handed to the connection (wmWrite),
  // on the requesting thread; may throw to end the transfer.
  virtual void DoWork(TWorkMode iMode, qint64 iCount);
  qint64 RequestContentLength() const { return fRequestContentLength; }
  // -1 when the response has no length.
  qint64 ResponseContentLength() const;
  bool ResponseIsChunked() const;

private:
  // iForm: a multipart body instead of iBody (a curl_mime of this transfer's handle).
  void Perform(const QByteArray& iMethod, const QString& iURL, const QByteArray* iBody,
               const THTTPConsumer& iConsumer,
               const QList<THTTPFormPart>* iForm = nullptr);
  // Adds the parts to the transfer's multipart body, streamed ones reading while it goes out.
  void AddFormParts(TCurlTransfer& ioTransfer, curl_mime* ioMime, const QList<THTTPFormPart>& iParts);
  void PrepareRequest(TCurlTransfer& ioTransfer, const QString& iURL);
  void OnHeaderLine(const QByteArray& iLine);

  int fReadTimeout;
  bool fVerifyPeer = true;
  QString fUserAgent;
  QString fAccept;
  QString fContentType;
  QList<QPair<QByteArray, QByteArray>> fCustomHeaders;
  qint64 fRequestContentLength = -1;
  int fResponseCode = 0;
  QByteArray fResponseStatusLine;
  QList<QPair<QByteArray, QByteArray>> fResponseHeaders;
  QByteArray fErrorBody;
};
