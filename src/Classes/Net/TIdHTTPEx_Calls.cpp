// The one-call operations of the HTTP client: a client per call, and a thread per asynchronous call.
#include "Classes/Net/TIdHTTPEx.h"

#include "Classes/Net/NetTools.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TAsyncThread.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <openssl/crypto.h>

#include <exception>

namespace {

// Runs iCall on a thread of its own named "<iVerb> <url>" after iSleep milliseconds and reports what
// it throws. The thread owns copies of everything it uses, so callers may go away at once.
void HTTPCallRunAsync(const char* iVerb, const TNetSettings& iSettings, const QString& iURL, int iSleep,
                      std::function<void()> iCall) {
  const QString loggableURL = URLForLog(iURL);
  TAsyncThread::Run(
      [loggableURL, report = iSettings.ReportError, iSleep, call = std::move(iCall)] {
        QString error;
        try {
          if (iSleep > 0) Clock().Sleep(static_cast<std::uint32_t>(iSleep));
          call();
          OPENSSL_thread_stop();
          return;
        } catch (const Exception& e) {
          error = e.Message();
        } catch (const std::exception& e) {
          error = QString::fromUtf8(e.what());
        } catch (...) {
          error = QStringLiteral("unknown error");
        }
        // The TLS library's state of this thread (its error queue) goes now, before anyone hears of
        // the end: freed only as the thread ends, it outlived a process that ended on hearing it.
        OPENSSL_thread_stop();
        if (!report) return;
        try {
          report(FormatText(Translate("HTTP call to %s failed: %s"), {loggableURL, error}));
        } catch (...) {
          // A failing report must not end the process through the thread's entry point.
        }
      },
      QStringLiteral("%1 %2").arg(QLatin1String(iVerb), loggableURL));
}

}  // namespace

QString TIdHTTPEx::GetSync(const TNetSettings& iSettings, const QString& iURL,
                           const QStringList& iCustomHeaders) {
  TIdHTTPEx client(iSettings);
  client.AddCustomHeaders(iCustomHeaders);
  return client.GetText(iURL);
}

void TIdHTTPEx::GetAsync(const TNetSettings& iSettings, const QString& iURL, int iSleep) {
  HTTPCallRunAsync("HTTP GET", iSettings, iURL, iSleep, [iSettings, iURL] { GetSync(iSettings, iURL); });
}

QString TIdHTTPEx::PostSync(const TNetSettings& iSettings, const QString& iURL, const QStringList& iFields) {
  TIdHTTPEx client(iSettings);
  return client.PostForm(iURL, iFields);
}

void TIdHTTPEx::PostAsync(const TNetSettings& iSettings, const QString& iURL, const QStringList& iFields,
                          int iSleep) {
  HTTPCallRunAsync("HTTP POST", iSettings, iURL, iSleep,
                   [iSettings, iURL, iFields] { PostSync(iSettings, iURL, iFields); });
}

QString TIdHTTPEx::PostRawSync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                               const QString& iContentType) {
  TIdHTTPEx client(iSettings);
  client.SetContentType(iContentType);
  const QByteArray body = client.Post(iURL, iData);
  return DecodeResponseText(body, client.ResponseHeader("Content-Type"));
}

void TIdHTTPEx::PostRawAsync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                             const QString& iContentType, int iSleep) {
  HTTPCallRunAsync("HTTP POST", iSettings, iURL, iSleep, [iSettings, iURL, iData, iContentType] {
    PostRawSync(iSettings, iURL, iData, iContentType);
  });
}

QString TIdHTTPEx::PutRawSync(const TNetSettings& iSettings, const QString& iURL, const QByteArray& iData,
                              const QString& iContentType, const QStringList& iCustomHeaders) {
  TIdHTTPEx client(iSettings);
  client.SetContentType(iContentType);
  client.AddCustomHeaders(iCustomHeaders);
  return client.Put(iURL, iData);
}
