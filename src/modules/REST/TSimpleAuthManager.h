#pragma once

#include "Classes/Base/Ref.h"
#include "modules/REST/SimpleAuthTypes.h"
#include "modules/REST/TLoginThrottle.h"

#include <QString>

#include <cstdint>
#include <mutex>

class ISQLConnection;
class ISQLPreparedStatement;
struct TRESTRequestInfo;
struct TRESTResponseInfo;

// A token pair issued to a user for the manager's scope.
struct TIssuedToken {
  QString AccessToken;
  QString RefreshToken;
};

// The user and token store of the program's HTTP servers (an SQLite file) for one scope (one
// service), and the authentication of HTTP requests against it. Users hold scopes with a
// service-specific permission text; tokens are issued per user and scope and expire
// kTokenLifetimeDays after their last use and are kept as digests only. Failed password logins are
// throttled per user and client address. The file is for its owner alone (0600).
// Thread-safe: the HTTP threads of a server share one connection under the manager's lock; other
// managers (other servers, the administration) open connections of their own to the same file.
class TSimpleAuthManager {
public:
  static constexpr const char* kBearerUserName = "$$$BEARER$$$";
  static constexpr int kTokenLifetimeDays = 90;

  // Opens the store (creating the file and its tables when new, 0600; a file others may read is
  // made the owner's alone), adds the scope when missing and replaces tokens kept in clear by their
  // digests. Raises the SQL layer's errors.
  TSimpleAuthManager(const QString& iDBFile, const QString& iScope);
  virtual ~TSimpleAuthManager();
  TSimpleAuthManager(const TSimpleAuthManager&) = delete;
  TSimpleAuthManager& operator=(const TSimpleAuthManager&) = delete;

  const QString& DBFile() const { return fDBFile; }
  const QString& Scope() const { return fScope; }
  int ScopeID() const { return fScopeID; }
  bool DBFileWasNew() const { return fDBFileWasNew; }
  // Whether the open took read or write permissions on the file from its group and others.
  bool DBFileWasTightened() const { return fDBFileWasTightened; }
  // A new connection to the store.
  Ref<ISQLConnection> CreateDBConnection() const;

  // Whether the user exists, holds the scope and the password matches; oAuthInfo names him then
  // (with the user name as given). A hash of an older form is replaced at this login.
  bool AuthUserEx(const QString& iUser, const QString& iPassword, TAuthInfo& oAuthInfo);
  // Whether the token is one of this scope's, not expired, and its user still holds the scope.
  bool AuthToken(const QString& iToken, TAuthInfo& oAuthInfo);
  // A new token pair for a user who holds the scope.
  TIssuedToken IssueToken(std::uint32_t iUserID);

  // Authenticates a request or answers it: the token endpoint (POST iAuthPathPrefix + "/token"),
  // refusals (401 with the scope as Basic realm, 403, 429 for an address with too many failed
  // logins) and errors (500) are answered here, and the result is true. False when the request
  // is authenticated; oAuthInfo names the user then.
  bool HandleHTTPRequest(const TRESTRequestInfo& iRequest, TAuthInfo& oAuthInfo, TAuthTypes iAllowedAuthTypes,
                         const QString& iAuthPathPrefix, TRESTResponseInfo& oResponse);

protected:
  // An error of the store while a request was authenticated; the client hears only "Internal
  // server error".
  virtual void ReportStoreError(const QString& iText);

private:
  void HandleTokenRequest(const TRESTRequestInfo& iRequest, TRESTResponseInfo& oResponse);
  // False (with the answer set) when the address must wait.
  bool MayTryLogin(const QString& iUser, const QString& iAddress, TRESTResponseInfo& oResponse);
  void ReplacePasswordHash(std::uint32_t iUserID, const QString& iOldHash, const QString& iPassword);

  const QString fDBFile;
  const QString fScope;
  const bool fDBFileWasNew;
  bool fDBFileWasTightened = false;
  std::mutex fDBLock;
  Ref<ISQLConnection> fConnection;
  Ref<ISQLPreparedStatement> fTokenQuery;
  int fScopeID = 0;
  TLoginThrottle fThrottle;
};
