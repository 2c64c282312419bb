/*
 * Keeps users, scopes and tokens in an SQLite file and decides whether an HTTP request may pass.
 * HandleHTTPRequest is the way in: it hands a token request to HandleTokenRequest, checks a
 * presented token with AuthToken or a password with AuthUserEx, and otherwise fills in the
 * refusal. Password attempts ask fThrottle first and report failures to it. The constructor
 * prepares the file, the schema and the fScopeID that the queries use. fDBLock guards the shared
 * connection and fTokenQuery; password hashing stays outside it.
 */
#include "modules/REST/TSimpleAuthManager.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "modules/REST/AuthPasswordHash.h"
#include "modules/REST/AuthRandom.h"
#include "modules/REST/AuthStoreSchema.h"
#include "modules/REST/TRESTRequestInfo.h"
#include "modules/REST/TRESTResponseInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cast makes the product 64-bit: 90 * 86,400,000 is 7,776,000,000, more than a 32-bit int
// holds.
constexpr std::int64_t kTokenLifetimeMSecs =
    std::int64_t{TSimpleAuthManager::kTokenLifetimeDays} * 86'400'000;
// A token's expiry is moved on at most once a day, so that using it costs no write most times.
constexpr std::int64_t kTokenRenewalStepMSecs = 86'400'000;

// Now on the process clock, in milliseconds since 1970 UTC.
std::int64_t AuthStoreNow() {
  return LocalDateTimeToUnixMSecs(Clock().Now());
}

// A time as the store writes times: UTC, like SQLite's CURRENT_TIMESTAMP.
QString AuthStoreTime(std::int64_t iUnixMSecs) {
  // Fixed width with the largest unit first, so comparing two such texts in SQL compares the
  // times; the query in AuthToken relies on it. Milliseconds are dropped.
  return QDateTime::fromMSecsSinceEpoch(iUnixMSecs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Creates the file for its owner alone, or takes the permissions of group and others from one
// that has them; true when it took some. SQLite gives its journal the file's permissions.
bool MakeStoreFileOwnersOnly(const QString& iDBFile) {
  const QByteArray path = QFile::encodeName(iDBFile);
  // Without O_TRUNC an existing store keeps its content. The mode 0600 counts for a file created
  // here, so an existing one needs the check below. O_NONBLOCK keeps the open from waiting should
  // the path be a FIFO.
  const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  if (descriptor < 0)
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iDBFile, qt_error_string(errno)}));
  struct stat status {};
  bool tightened = false;
  // 0077 are the bits of group and others: 0644 & 0077 is 0044, so the file is set to 0644 & 0700
  // = 0600. A file at 0600 gives 0 and is left as it is.
  if (::fstat(descriptor, &status) == 0 && (status.st_mode & 0077) != 0) {
    if (::fchmod(descriptor, status.st_mode & 0700) != 0) {
      // Saved first, because close() may overwrite errno.
      const int error = errno;
      ::close(descriptor);
      throw EFileError(FormatText(Translate("Cannot make file \"%s\" its owner's alone: %s"),
                                  {iDBFile, qt_error_string(error)}));
    }
    tightened = true;
  }
  ::close(descriptor);
  return tightened;
}

// Stores the digests of the tokens an older version kept in clear.
void DigestPlainTokens(const Ref<ISQLConnection>& iConnection) {
  // The prefix sha256: is taken as the mark of a digest, so a row with both values converted is
  // not found again. A NULL refresh token makes its comparison NULL, so such a row is found
  // through its token alone.
  const Ref<ISQLResultSet> rows = iConnection
                                      ->PrepareStatement(QStringLiteral(
                                          "SELECT id, token, refresh_token FROM auth_tokens WHERE token NOT "
                                          "LIKE 'sha256:%' OR refresh_token NOT LIKE 'sha256:%'"))
                                      ->ExecuteQueryPrepared();
  std::vector<std::tuple<int, QString, QString>> plain;
  // Collected first, so that the updates do not run while the query still steps through the same
  // table.
  while (rows->Next())
    plain.emplace_back(rows->GetInt(1), rows->GetString(2), rows->IsNull(3) ? QString() : rows->GetString(3));
  if (plain.empty()) return;
  const Ref<ISQLPreparedStatement> update = iConnection->PrepareStatement(
      QStringLiteral("UPDATE auth_tokens SET token=:token, refresh_token=:refresh_token WHERE id=:id"));
  // A row is found when either column was plain, so the other may be done already. Digesting it
  // twice would leave a value that no lookup matches. An empty value stays empty.
  const auto digested = [](const QString& iToken) {
    return iToken.isEmpty() || IsTokenDigest(iToken) ? iToken : TokenDigest(iToken);
  };
  // One transaction for the whole set: a failure rolls it back and is rethrown, so the constructor
  // fails and the next open starts again from the plain rows.
  iConnection->BeginTransaction();
  try {
    for (const auto& [id, token, refreshToken] : plain) {
      update->SetStringByName(QStringLiteral("token"), digested(token));
      update->SetStringByName(QStringLiteral("refresh_token"), digested(refreshToken));
      update->SetIntByName(QStringLiteral("id"), id);
      update->ExecuteUpdatePrepared();
    }
    iConnection->CommitTransaction();
  } catch (...) {
    iConnection->RollbackTransaction();
    throw;
  }
}

// The key under which failed logins are counted: a user at an address, so that neither a wrong
// guess at another user nor one from another client behind the same proxy locks anyone out.
void SetAuthTextResponse(TRESTResponseInfo& oResponse, int iStatus, const QString& iContent,
                         const QString& iReason = {}) {
  oResponse.ResponseNo = iStatus;
  oResponse.ResponseText = iReason;
  oResponse.ContentType = QStringLiteral("text/plain");
  oResponse.ContentText = iContent;
}

}  // namespace

// The order matters: whether the file is new is asked before MakeStoreFileOwnersOnly creates it,
// the permissions are set before SQLite opens it, and the schema is ensured before the statements
// below use its tables.
TSimpleAuthManager::TSimpleAuthManager(const QString& iDBFile, const QString& iScope)
    : fDBFile(iDBFile), fScope(iScope), fDBFileWasNew(!QFileInfo::exists(iDBFile)) {
  fDBFileWasTightened = MakeStoreFileOwnersOnly(fDBFile);
  fConnection = CreateDBConnection();
  EnsureAuthStoreSchema(fConnection);
  DigestPlainTokens(fConnection);
  // Inserted if absent, then read back by name, so that one path gives fScopeID for a known scope
  // and for a new one.
  const Ref<ISQLPreparedStatement> insert = fConnection->PrepareStatement(
      QStringLiteral("INSERT OR IGNORE INTO auth_scopes (name) VALUES (:name)"));
  insert->SetStringByName(QStringLiteral("name"), fScope);
  insert->ExecuteUpdatePrepared();
  const Ref<ISQLPreparedStatement> select =
      fConnection->PrepareStatement(QStringLiteral("SELECT id FROM auth_scopes WHERE name=:name"));
  select->SetStringByName(QStringLiteral("name"), fScope);
  const Ref<ISQLResultSet> scope = select->ExecuteQueryPrepared();
  if (!scope->First())
    throw Exception(FormatText(Translate("Cannot add the scope \"%s\" to the user store"), {fScope}));
  fScopeID = scope->GetInt(1);
  // Tokens issued without expiry (by older versions) expire like new ones from now on.
  const Ref<ISQLPreparedStatement> date = fConnection->PrepareStatement(
      QStringLiteral("UPDATE auth_tokens SET expires=:expires WHERE expires IS NULL"));
  // Applies to the tokens of all scopes in the file, not just those of fScope. The 90 days count
  // from this moment.
  date->SetStringByName(QStringLiteral("expires"), AuthStoreTime(AuthStoreNow() + kTokenLifetimeMSecs));
  date->ExecuteUpdatePrepared();
}

TSimpleAuthManager::~TSimpleAuthManager() = default;

// Makes a separate connection at each call; fDBLock guards the one in fConnection and does not
// cover others handed out here.
Ref<ISQLConnection> TSimpleAuthManager::CreateDBConnection() const {
  // Synchronous "normal" rather than "off": a power cut must not damage the store.
  return CreateSQLConnection(
      QStringLiteral("Database=%1;Synchronous=normal;SharedCache=False;LockingMode=Normal;"
                     "DateTimeFormat=String;StringFormat=Unicode;DriverID=SQLite")
          .arg(fDBFile));
}

// Reads the stored hash under the lock and verifies it after the lock is released. An unknown
// name, a user without the scope and a wrong password all give false, and oAuthInfo is written
// only on success.
bool TSimpleAuthManager::AuthUserEx(const QString& iUser, const QString& iPassword, TAuthInfo& oAuthInfo) {
  std::uint32_t userID = 0;
  TPasswordHash stored;
  QString permissions;
  {
    std::lock_guard lock(fDBLock);
    // The join drops a user who lacks this scope, so he looks the same here as an unknown name.
    const Ref<ISQLPreparedStatement> select = fConnection->PrepareStatement(QStringLiteral(
        "SELECT au.id, au.pw_salt, au.pw_hash, us.permissions FROM auth_users au JOIN auth_user_scopes us "
        "ON us.user_id=au.id AND us.scope_id=:scope_id WHERE au.name=:name"));
    select->SetIntByName(QStringLiteral("scope_id"), fScopeID);
    select->SetStringByName(QStringLiteral("name"), iUser);
    const Ref<ISQLResultSet> row = select->ExecuteQueryPrepared();
    if (!row->First()) {
      // Outside the lock, as for a user who exists.
      userID = 0;
    } else {
      userID = static_cast<std::uint32_t>(row->GetInt(1));
      stored = {row->GetString(2), row->GetString(3)};
      permissions = row->GetString(4);
    }
  }
  if (userID == 0) {
    // As long as for a user who exists: the time tells nobody which names do.
    VerifyPasswordOfNoUser(iPassword);
    return false;
  }
  {}
  // Hashing takes a while by design; other requests need not wait for it.
  if (!VerifyPassword(iPassword, stored)) return false;
  // A new hash needs the password itself, which is at hand here and has just been proved right.
  if (PasswordHashIsOutdated(stored)) ReplacePasswordHash(userID, stored.Hash, iPassword);
  oAuthInfo = {userID, iUser, permissions};
  return true;
}

void TSimpleAuthManager::ReplacePasswordHash(std::uint32_t iUserID, const QString& iOldHash,
                                             const QString& iPassword) {
  // Hashed before the lock is taken, since it is slow.
  const TPasswordHash hash = HashPassword(iPassword);
  std::lock_guard lock(fDBLock);
  // Only while the old hash stands: a password changed meanwhile stays.
  const Ref<ISQLPreparedStatement> update = fConnection->PrepareStatement(QStringLiteral(
      "UPDATE auth_users SET pw_salt=:pw_salt, pw_hash=:pw_hash WHERE id=:id AND pw_hash=:old_hash"));
  // Salt and hash change in one statement, so no reader meets a new salt with an old hash. If two
  // logins renew at once, the second no longer finds the old hash and changes no row; the first
  // result stands and fits the same password.
  update->SetStringByName(QStringLiteral("pw_salt"), hash.Salt);
  update->SetStringByName(QStringLiteral("pw_hash"), hash.Hash);
  update->SetIntByName(QStringLiteral("id"), static_cast<int>(iUserID));
  update->SetStringByName(QStringLiteral("old_hash"), iOldHash);
  update->ExecuteUpdatePrepared();
}

// Looks the token up by its digest, fills oAuthInfo and moves the expiry on when due. The lock is
// held throughout, because the threads share fTokenQuery and the values bound to it.
bool TSimpleAuthManager::AuthToken(const QString& iToken, TAuthInfo& oAuthInfo) {
  std::lock_guard lock(fDBLock);
  // Every request with a token runs it: prepared once.
  if (!fTokenQuery)
    fTokenQuery = fConnection->PrepareStatement(QStringLiteral(
        "SELECT at.permissions, us.permissions, au.id, au.name, at.id, "
        "(at.expires IS NULL OR at.expires < :renew_before), at.token FROM auth_tokens at "
        "JOIN auth_user_scopes us ON us.user_id=at.user_id AND us.scope_id=at.scope_id "
        "JOIN auth_users au ON au.id=at.user_id "
        "WHERE at.token=:token AND at.scope_id=:scope_id AND (at.expires IS NULL OR at.expires > :now)"));
  const Ref<ISQLPreparedStatement>& select = fTokenQuery;
  // Looked up by its digest: how long the lookup takes can tell at most how much of a digest
  // matched, which says nothing of a token.
  const QString digest = TokenDigest(iToken);
  select->SetStringByName(QStringLiteral("token"), digest);
  select->SetIntByName(QStringLiteral("scope_id"), fScopeID);
  const std::int64_t now = AuthStoreNow();
  select->SetStringByName(QStringLiteral("now"), AuthStoreTime(now));
  // The limit is now + 89 days. A token issued at day 0 expires at day 90: used at day 0.5, the
  // limit is day 89.5 and nothing is written; used at day 1.5, it is day 90.5 and the expiry moves
  // to day 91.5.
  select->SetStringByName(QStringLiteral("renew_before"),
                          AuthStoreTime(now + kTokenLifetimeMSecs - kTokenRenewalStepMSecs));
  const Ref<ISQLResultSet> row = select->ExecuteQueryPrepared();
  if (!row->First() || !SameTokenDigest(row->GetString(7), digest)) return false;
  // Permissions set on the token itself take precedence; NULL there means that those of the user's
  // scope apply. IssueToken does not set that column.
  oAuthInfo.Permissions = row->IsNull(1) ? row->GetString(2) : row->GetString(1);
  oAuthInfo.UserID = static_cast<std::uint32_t>(row->GetInt(3));
  oAuthInfo.UserName = row->GetString(4);
  if (row->GetInt(6) != 0) {
    const Ref<ISQLPreparedStatement> renew =
        fConnection->PrepareStatement(QStringLiteral("UPDATE auth_tokens SET expires=:expires WHERE id=:id"));
    renew->SetStringByName(QStringLiteral("expires"), AuthStoreTime(now + kTokenLifetimeMSecs));
    renew->SetIntByName(QStringLiteral("id"), row->GetInt(5));
    renew->ExecuteUpdatePrepared();
  }
  return true;
}

// The plain tokens leave only through the return value; the store gets their digests and cannot
// give them back. Each call adds a row, so tokens issued earlier to the user stay as they are.
TIssuedToken TSimpleAuthManager::IssueToken(std::uint32_t iUserID) {
  const TIssuedToken token{GenerateToken(kAuthTokenLength), GenerateToken(kAuthTokenLength)};
  std::lock_guard lock(fDBLock);
  const Ref<ISQLPreparedStatement> insert = fConnection->PrepareStatement(
      QStringLiteral("INSERT INTO auth_tokens (user_id, scope_id, token, refresh_token, created, expires) "
                     "VALUES (:user_id, :scope_id, :token, :refresh_token, :created, :expires)"));
  insert->SetIntByName(QStringLiteral("user_id"), static_cast<int>(iUserID));
  insert->SetIntByName(QStringLiteral("scope_id"), fScopeID);
  insert->SetStringByName(QStringLiteral("token"), TokenDigest(token.AccessToken));
  insert->SetStringByName(QStringLiteral("refresh_token"), TokenDigest(token.RefreshToken));
  const std::int64_t now = AuthStoreNow();
  insert->SetStringByName(QStringLiteral("created"), AuthStoreTime(now));
  insert->SetStringByName(QStringLiteral("expires"), AuthStoreTime(now + kTokenLifetimeMSecs));
  insert->ExecuteUpdatePrepared();
  return token;
}

void TSimpleAuthManager::ReportStoreError(const QString&) {}

bool TSimpleAuthManager::MayTryLogin(const QString& iUser, const QString& iAddress,
                                     TRESTResponseInfo& oResponse) {
  const std::int64_t wait = fThrottle.RetryAfter(iUser, iAddress);
  if (wait <= 0) return true;
  SetAuthTextResponse(oResponse, 429, Translate("Too many failed logins, try again later"));
  // Retry-After counts whole seconds, so the milliseconds are rounded up: 1500 gives (1500 + 999)
  // / 1000 = 2, and 1 gives 1. Rounding down would invite a retry that is still too early.
  oResponse.CustomHeaders.append({"Retry-After", QString::number((wait + 999) / 1000)});
  return false;
}

// Trades a user name and password for a token pair. The throttle is asked before the password is
// checked, so a client held back costs no hashing.
void TSimpleAuthManager::HandleTokenRequest(const TRESTRequestInfo& iRequest, TRESTResponseInfo& oResponse) {
  if (iRequest.Param(QStringLiteral("grant_type")) != QLatin1String("password")) {
    oResponse.ResponseNo = 400;
    oResponse.ResponseText = QStringLiteral("Invalid grant_type");
    oResponse.ContentType = QStringLiteral("application/json");
    oResponse.ContentText = CreatePersistentObject()
                                ->SetString(QStringLiteral("error"), QStringLiteral("unsupported_grant_type"))
                                ->AsJSon(true);
    return;
  }
  const QString userName = iRequest.Param(QStringLiteral("username"));
  if (!MayTryLogin(userName, iRequest.RemoteIP, oResponse)) return;
  TAuthInfo user;
  if (!AuthUserEx(userName, iRequest.Param(QStringLiteral("password")), user)) {
    // Recorded under the same user and address that MayTryLogin asked about; with other values the
    // wait would not apply to the next attempt.
    fThrottle.RecordFailure(userName, iRequest.RemoteIP);
    SetAuthTextResponse(oResponse, 403, QStringLiteral("Access denied"));
    return;
  }
  const TIssuedToken token = IssueToken(user.UserID);
  oResponse.ResponseNo = 200;
  oResponse.ContentType = QStringLiteral("application/json");
  oResponse.ContentText = CreatePersistentObject()
                              ->SetString(QStringLiteral("access_token"), token.AccessToken)
                              ->SetString(QStringLiteral("refresh_token"), token.RefreshToken)
                              ->SetString(QStringLiteral("token_type"), QStringLiteral("bearer"))
                              ->SetInteger(QStringLiteral("expires_in"), kTokenLifetimeMSecs / 1000)
                              ->AsJSon(true);
}

bool TSimpleAuthManager::HandleHTTPRequest(const TRESTRequestInfo& iRequest, TAuthInfo& oAuthInfo,
                                           TAuthTypes iAllowedAuthTypes, const QString& iAuthPathPrefix,
                                           TRESTResponseInfo& oResponse) {
  try {
    // Comes before the check of credentials, because a client asking for its first token has none
    // in the header yet.
    if (iRequest.Method == QLatin1String("POST") &&
        iRequest.Document == iAuthPathPrefix + QStringLiteral("/token")) {
      HandleTokenRequest(iRequest, oResponse);
      return true;
    }
    // A token arrives as a login under the reserved name kBearerUserName, with the token as the
    // password. Such a request is not tried as a password login, even where atToken is not
    // allowed; it falls through to the refusal.
    const bool bearer = iRequest.AuthUsername == QLatin1String(kBearerUserName);
    const bool tokenPresented = bearer && iAllowedAuthTypes.Contains(atToken);
    const bool passwordPresented =
        !bearer && !iRequest.AuthUsername.isEmpty() && iAllowedAuthTypes.Contains(atBasic);
    // A token is no login attempt: too long to guess, it is neither counted nor held back.
    if (tokenPresented && AuthToken(iRequest.AuthPassword, oAuthInfo)) return false;
    // A failed login goes on to the refusal below, as does a request without credentials, but only
    // the failed login is counted.
    if (passwordPresented) {
      if (!MayTryLogin(iRequest.AuthUsername, iRequest.RemoteIP, oResponse)) return true;
      if (AuthUserEx(iRequest.AuthUsername, iRequest.AuthPassword, oAuthInfo)) return false;
      fThrottle.RecordFailure(iRequest.AuthUsername, iRequest.RemoteIP);
    }
    // Where Basic is allowed, the answer is 401 with a realm, which makes a browser ask for a
    // login; otherwise it is 403.
    if (iAllowedAuthTypes.Contains(atBasic)) {
      SetAuthTextResponse(oResponse, 401, QStringLiteral("Unauthorized"));
      oResponse.AuthRealm = fScope;
    } else {
      SetAuthTextResponse(oResponse, 403, QStringLiteral("Access denied"));
    }
  } catch (const Exception& error) {
    // The details are for the station, not for a client who has not proved who he is.
    ReportStoreError(error.Message());
    // The method then returns true, so a request whose check broke off is answered and not let
    // through.
    SetAuthTextResponse(oResponse, 500, QStringLiteral("Internal server error"),
                        QStringLiteral("Internal server error"));
  } catch (const std::exception& error) {
    ReportStoreError(QString::fromUtf8(error.what()));
    SetAuthTextResponse(oResponse, 500, QStringLiteral("Internal server error"),
                        QStringLiteral("Internal server error"));
  }
  return true;
}
