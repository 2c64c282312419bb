#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "modules/REST/SimpleAuthTypes.h"
#include "modules/REST/TRESTConnectionLimits.h"
#include "modules/REST/TRESTRequestInfo.h"
#include "modules/REST/TRESTResponseInfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class IInstanceData;
class TRESTListener;
class TTrevalonAuthManager;

// Where and how a REST server listens. The owner keeps these settings and hands them over before
// activating the server.
struct TRESTServerSettings {
  TRESTServerMode ServerMode = smHTTP;
  // Plain HTTP port and TLS port; 0 lets the system choose a free port.
  int Port = 0;
  int SSLPort = 0;
  // PEM files; an empty root certificate file means the certificate file.
  QString SSLCertificateFile;
  QString SSLKeyFile;
  QString SSLRootCertificateFile;
  // The local IPv4 address the listeners bind; every local address when empty.
  QString BindAddress;
  TRESTConnectionLimits Limits;
};

// The program's HTTP and HTTPS server: plain, TLS (1.2 or newer) or both listeners; every request
// of every method is authenticated by the auth manager of the server's scope (which answers the
// token endpoint "/auth/token" and refusals itself) and handed to the owner; escaped errors become
// status 500; every request gives one access-log line, also one that the HTTP library answered itself. Each
// connection is served on a thread of its own ("REST <port>"), several at once: the events are called there.
class TBaseRESTServer {
public:
  using TLogRequestEvent = std::function<void(const QString& iMessage)>;
  using TLogErrorEvent = std::function<void(const QString& iMessage)>;
  using TProcessRequestAuthenticatedEvent = std::function<void(
      TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse)>;

  // iScope names the scope in the user store that the server's users must hold; it is also the
  // realm of the Basic challenge. Opens the store (raises its errors).
  TBaseRESTServer(const Ref<IInstanceData>& iInstance, const QString& iScope);
  ~TBaseRESTServer();
  TBaseRESTServer(const TBaseRESTServer&) = delete;
  TBaseRESTServer& operator=(const TBaseRESTServer&) = delete;

  // Events are set before the server is activated; each may stay empty.
  void SetOnLogRequest(TLogRequestEvent iEvent) { fOnLogRequest = std::move(iEvent); }
  // Receives the content of every answer with status 500.
  void SetOnLogError(TLogErrorEvent iEvent) { fOnLogError = std::move(iEvent); }
  void SetOnProcessRequestAuthenticated(TProcessRequestAuthenticatedEvent iEvent) {
    fOnProcessRequestAuthenticated = std::move(iEvent);
  }
  // Picks the requests whose body the owner reads itself, in pieces through ioRequest.ReadBody once
  // the request is authenticated, instead of receiving it whole under the general limit
  // (TRESTListener::kMaxBodyBytes). Taken over at the next activation.
  void SetStreamedBodyLimit(TRESTStreamedBodyLimit iLimit) { fStreamedBodyLimit = std::move(iLimit); }

  // Taken over at the next activation.
  void SetSettings(const TRESTServerSettings& iSettings);
  TRESTServerSettings Settings() const;

  // True opens the listeners of the settings (closing open ones first); raises ERangeError for a
  // port outside 0 to 65535 and ERESTServerError when a port cannot be bound or the TLS files
  // cannot be used, leaving the server inactive. False closes them (waiting for the requests
  // in progress).
  void SetActive(bool iActive);
  bool GetActive() const;
  // The ports the active listeners are bound to; 0 for a listener that is not open.
  int BoundPort() const;
  int BoundSSLPort() const;
  // Whether a connection to this local port of the active server runs TLS.
  bool IsSSLPort(int iPort) const;

  const QString& Scope() const { return fScope; }
  TTrevalonAuthManager& AuthManager() { return *fAuthManager; }
  // "Trevalon/<major>.<minor>.<release>", the Server header.
  QString ServerSoftware() const;

  // The handling of one request, as every connection runs it: decodes the parameters and the
  // credentials, authenticates, calls the owner, maps escaped errors to 500 and logs the request.
  void HandleRequest(TRESTRequestInfo& ioRequest, TRESTResponseInfo& oResponse);

private:
  void Deactivate();
  // One access-log line; iUserName is empty for a request that was not authenticated.
  void LogRequest(const TRESTRequestInfo& iRequest, const QString& iUserName, int iStatus);

  const Ref<IInstanceData> fInstance;
  const QString fScope;
  const std::unique_ptr<TTrevalonAuthManager> fAuthManager;
  TLogRequestEvent fOnLogRequest;
  TLogErrorEvent fOnLogError;
  TProcessRequestAuthenticatedEvent fOnProcessRequestAuthenticated;
  TRESTStreamedBodyLimit fStreamedBodyLimit;

  mutable std::mutex fMutex;
  TRESTServerSettings fSettings;
  std::unique_ptr<TRESTListener> fPlainListener;
  std::unique_ptr<TRESTListener> fTLSListener;
  int fBoundPort = 0;
  int fBoundSSLPort = 0;
};
