/*
 * Runs up to two listeners, one plain and one TLS, that hand their requests to the same
 * HandleRequest. On the connection's thread it decodes credentials and parameters, asks the auth
 * manager, calls the owner's event and logs the result. fMutex guards the settings, the listeners
 * and the bound ports; the event functions are read without it and must therefore be set before
 * activation. HandleRequest does not take fMutex, so a close can hold it while waiting for
 * requests in progress.
 */
#include "modules/REST/TBaseRESTServer.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "modules/REST/RESTAccessLog.h"
#include "modules/REST/RESTRequestParams.h"
#include "modules/REST/TRESTListener.h"
#include "modules/REST/TRESTTLSContext.h"
#include "modules/REST/TTrevalonAuthManager.h"

namespace {

constexpr const char kRESTServerAuthPathPrefix[] = "/auth";
constexpr const char kRESTServerAnyAddress[] = "0.0.0.0";

void CheckRESTServerPort(int iPort) {
  if (iPort < 0 || iPort > 65535)
    throw ERangeError(FormatText(Translate("Port number out of range: %d"), {iPort}));
}

// The credentials of an Authorization header: a token after the scheme written exactly "Bearer"
// travels as the password of the user "$$$BEARER$$$"; Basic credentials are decoded.
void ParseAuthorization(TRESTRequestInfo& ioRequest) {
  const QByteArray header = ioRequest.Header("Authorization").trimmed();
  const qsizetype space = header.indexOf(' ');
  // Without a blank there is a scheme but no credentials, and the request keeps the user name and
  // password it came with.
  if (space <= 0) return;
  const QByteArray scheme = header.left(space);
  const QByteArray credentials = header.mid(space + 1).trimmed();
  if (scheme == "Bearer") {
    ioRequest.AuthUsername = QString::fromLatin1(TSimpleAuthManager::kBearerUserName);
    ioRequest.AuthPassword = QString::fromUtf8(credentials);
  } else if (scheme.compare("Basic", Qt::CaseInsensitive) == 0) {
    const QByteArray decoded = QByteArray::fromBase64(credentials);
    // Only the first colon separates, so a password may contain more of them: "user:a:b" gives the
    // user "user" and the password "a:b".
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0) return;
    ioRequest.AuthUsername = QString::fromUtf8(decoded.left(colon));
    ioRequest.AuthPassword = QString::fromUtf8(decoded.mid(colon + 1));
  }
}

}  // namespace

TBaseRESTServer::TBaseRESTServer(const Ref<IInstanceData>& iInstance, const QString& iScope)
    : fInstance(iInstance),
      fScope(iScope),
      fAuthManager(std::make_unique<TTrevalonAuthManager>(iInstance, iScope)) {}

TBaseRESTServer::~TBaseRESTServer() {
  // The listeners go before the auth manager their threads use.
  std::lock_guard lock(fMutex);
  Deactivate();
}

void TBaseRESTServer::SetSettings(const TRESTServerSettings& iSettings) {
  std::lock_guard lock(fMutex);
  fSettings = iSettings;
}

TRESTServerSettings TBaseRESTServer::Settings() const {
  std::lock_guard lock(fMutex);
  return fSettings;
}

QString TBaseRESTServer::ServerSoftware() const {
  return QStringLiteral("Trevalon/%1").arg(FormatProgramVersion(true, false));
}

void TBaseRESTServer::SetActive(bool iActive) {
  std::lock_guard lock(fMutex);
  // Closing first frees the ports, so a restart can bind the same ones again, and the new
  // listeners are built from the current settings.
  Deactivate();
  if (!iActive) return;
  const bool plain = fSettings.ServerMode == smHTTP || fSettings.ServerMode == smBoth;
  const bool tls = fSettings.ServerMode == smHTTPS || fSettings.ServerMode == smBoth;
  // Both ports are checked before either listener opens, so a bad TLS port does not leave a plain
  // listener running.
  if (plain) CheckRESTServerPort(fSettings.Port);
  if (tls) CheckRESTServerPort(fSettings.SSLPort);
  const QString address =
      fSettings.BindAddress.isEmpty() ? QString::fromLatin1(kRESTServerAnyAddress) : fSettings.BindAddress;
  // Both lambdas capture this and run on connection threads, so the listeners must be gone before
  // the members they use are destroyed.
  const auto handler = [this](TRESTRequestInfo& ioRequest, TRESTResponseInfo& oResponse) {
    HandleRequest(ioRequest, oResponse);
  };
  // Replies that the HTTP library makes itself do not pass through HandleRequest; this callback
  // gives them their log line, without a user name.
  const auto libraryResponse = [this](const TRESTRequestInfo& iRequest, int iStatus) {
    LogRequest(iRequest, QString(), iStatus);
  };
  try {
    if (plain) {
      fPlainListener = std::make_unique<TRESTListener>(nullptr, ServerSoftware(), fSettings.Limits, handler,
                                                       libraryResponse, fStreamedBodyLimit);
      // Start returns the port actually bound, which differs from the setting when that is 0.
      fBoundPort = fPlainListener->Start(address, fSettings.Port);
    }
    if (tls) {
      auto context = std::make_shared<TRESTTLSContext>(fSettings.SSLCertificateFile, fSettings.SSLKeyFile,
                                                       fSettings.SSLRootCertificateFile);
      fTLSListener = std::make_unique<TRESTListener>(std::move(context), ServerSoftware(), fSettings.Limits,
                                                     handler, libraryResponse, fStreamedBodyLimit);
      fBoundSSLPort = fTLSListener->Start(address, fSettings.SSLPort);
    }
  } catch (...) {
    // When the TLS part fails after the plain listener has started, this closes the plain one and
    // clears its port before the error goes on to the caller.
    Deactivate();
    throw;
  }
}

// The caller must hold fMutex. It is not recursive, so taking it here again would deadlock.
// Resetting an empty pointer does nothing, so this may also run on a closed server.
void TBaseRESTServer::Deactivate() {
  fPlainListener.reset();
  fTLSListener.reset();
  fBoundPort = 0;
  fBoundSSLPort = 0;
}

bool TBaseRESTServer::GetActive() const {
  std::lock_guard lock(fMutex);
  return fPlainListener || fTLSListener;
}

int TBaseRESTServer::BoundPort() const {
  std::lock_guard lock(fMutex);
  return fBoundPort;
}

int TBaseRESTServer::BoundSSLPort() const {
  std::lock_guard lock(fMutex);
  return fBoundSSLPort;
}

bool TBaseRESTServer::IsSSLPort(int iPort) const {
  std::lock_guard lock(fMutex);
  // The listener test matters for port 0: a closed TLS listener has the bound port 0, which would
  // otherwise match.
  return fTLSListener && iPort == fBoundSSLPort;
}

void TBaseRESTServer::HandleRequest(TRESTRequestInfo& ioRequest, TRESTResponseInfo& oResponse) {
  TAuthInfo authInfo;
  bool authenticated = false;
  try {
    ParseAuthorization(ioRequest);
    const QByteArray contentType = ioRequest.ContentType();
    // The query alone supplies the parameters unless the body is a form. Then the body comes
    // first: body "a=1" and query "b=2" give "a=1&b=2". Without a query no "&" is added.
    QByteArray parameterText = ioRequest.Query;
    if (HasMediaType(contentType, "application/x-www-form-urlencoded"))
      parameterText = ioRequest.Query.isEmpty() ? ioRequest.Body : ioRequest.Body + '&' + ioRequest.Query;
    ioRequest.Params = ParseRequestParams(parameterText, contentType);
    // True means that the auth manager has answered the request itself, so the owner is not
    // called. The flag is set before the event runs, so a request whose handler throws is still
    // logged under its user.
    if (!fAuthManager->HandleHTTPRequest(ioRequest, authInfo, {atToken, atBasic},
                                         QString::fromLatin1(kRESTServerAuthPathPrefix), oResponse)) {
      authenticated = true;
      if (fOnProcessRequestAuthenticated) fOnProcessRequestAuthenticated(ioRequest, authInfo, oResponse);
    }
  } catch (const Exception& error) {
    // Starts from a fresh response, so nothing that was set before the throw remains in the error
    // reply.
    oResponse = TRESTResponseInfo();
    oResponse.ResponseNo = 500;
    oResponse.ContentText = error.Message();
  } catch (const std::exception& error) {
    oResponse = TRESTResponseInfo();
    oResponse.ResponseNo = 500;
    oResponse.ContentText = QString::fromUtf8(error.what());
  }

  // Stands after the catch blocks so that the line carries the final status, 500 included. It is
  // outside the try, so an exception from a log event goes on to the caller.
  LogRequest(ioRequest, authenticated ? authInfo.UserName : QString(), oResponse.ResponseNo);
  // Tests the status rather than a caught error, so a 500 that the owner set without throwing is
  // reported too.
  if (oResponse.ResponseNo == 500 && fOnLogError) fOnLogError(oResponse.ContentText);
}

void TBaseRESTServer::LogRequest(const TRESTRequestInfo& iRequest, const QString& iUserName, int iStatus) {
  if (!fOnLogRequest) return;
  TRESTAccessLogEntry entry;
  entry.RemoteIP = iRequest.RemoteIP;
  entry.UserName = iUserName;
  entry.Time = Clock().Now();
  // Derived from entry.Time instead of a second clock reading, so the offset belongs to the very
  // time that is logged.
  entry.UTCOffsetSeconds = LocalUTCOffsetSeconds(LocalDateTimeToUnixMSecs(entry.Time));
  entry.RequestLine = iRequest.RequestLine;
  entry.Status = iStatus;
  entry.UserAgent = iRequest.UserAgent();
  fOnLogRequest(FormatAccessLogLine(entry));
}
