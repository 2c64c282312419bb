/*
 * Tests logins and tokens against a SQLite store in a temporary folder, with time under the tests'
 * control. Requests are built by hand and passed to the manager without a network: an answer is a
 * refusal or an issued token, while no answer means the caller is authenticated and his name and
 * permissions are filled in. Managers may share one store file, each bound to the scope it was
 * opened with, so some tests open two to separate what belongs to the file from what belongs to a
 * scope. Statements run directly on the store check what was written or prepare a special state.
 */
#include "RESTTestUsers.h"

#include "support/TestFolders.h"

#include "Classes/Base/TClock.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "modules/REST/AuthPasswordHash.h"
#include "modules/REST/AuthRandom.h"
#include "modules/REST/TLoginThrottle.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TRESTRequestInfo.h"
#include "modules/REST/TRESTResponseInfo.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kAuthTestDay = 86'400'000;

QStringList QueryColumn(const Ref<ISQLConnection>& iConnection, const QString& iSQL) {
  QStringList result;
  const Ref<ISQLResultSet> rows = iConnection->PrepareStatement(iSQL)->ExecuteQueryPrepared();
  while (rows->Next()) result.append(rows->GetString(1));
  return result;
}

TRESTRequestInfo AuthRequest(const QString& iMethod, const QString& iDocument,
                             const QStringList& iParams = {}, const QString& iAddress = "10.0.0.1") {
  TRESTRequestInfo request;
  request.Method = iMethod;
  request.Document = iDocument;
  request.RemoteIP = iAddress;
  request.Params = MakeRef<TStringsAdapter>();
  for (const QString& line : iParams) request.Params->Add(line);
  return request;
}

// Works on its own copy of the request. A token travels the same way as a password: the user name
// is then kBearerUserName and the password is the token.
TRESTRequestInfo WithCredentials(TRESTRequestInfo iRequest, const QString& iUser, const QString& iPassword) {
  iRequest.AuthUsername = iUser;
  iRequest.AuthPassword = iPassword;
  return iRequest;
}

}  // namespace

// Each test has a store that does not exist until its first manager opens it, and a clock moved
// with Advance, so expiry and waiting times are checked exactly and without sleeping.
class AuthManager : public TTempFolderTest {
protected:
  QString StoreFile() const { return TempPath("auth.db"); }

  // The answer of the manager, with true when it answered (false: authenticated).
  struct TAnswer {
    bool Answered = false;
    TAuthInfo User;
    TRESTResponseInfo Response;
  };
  // Starts from an empty answer, so nothing of an earlier request shows through. With the prefix
  // /auth the token endpoint is /auth/token; iAllowed offers both kinds of credentials unless a
  // test narrows it.
  TAnswer Ask(TSimpleAuthManager& iManager, const TRESTRequestInfo& iRequest,
              TAuthTypes iAllowed = {atToken, atBasic}) {
    TAnswer answer;
    answer.Answered = iManager.HandleHTTPRequest(iRequest, answer.User, iAllowed, "/auth", answer.Response);
    return answer;
  }
  // Logs in through the token endpoint. The status check is an EXPECT because a function that
  // returns a value cannot use ASSERT; if the JSON has no access_token, the result is an empty
  // string.
  QString RequestToken(TSimpleAuthManager& iManager, const QString& iUser, const QString& iPassword) {
    const TAnswer answer =
        Ask(iManager, AuthRequest("POST", "/auth/token",
                                  {"grant_type=password", "username=" + iUser, "password=" + iPassword}));
    EXPECT_EQ(answer.Response.ResponseNo, 200) << qPrintable(answer.Response.ContentText);
    return JSONToPersistentStorage(answer.Response.ContentText)->AsObject()->FindString("access_token", {});
  }

  // Declared before fClockScope, which refers to it: members are destroyed in reverse order, so
  // the scope ends while the clock still exists.
  TTestClock fClock;
  TClockScope fClockScope{fClock};
};

TEST(AuthTokens, AreDrawnUniformlyFromTheFiftyEightCharacters) {
  const QString alphabet = "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  EXPECT_EQ(GenerateToken(16).size(), 16);
  EXPECT_EQ(GenerateToken(0), "");
  const QString sample = GenerateToken(58 * 400);
  QHash<QChar, int> counts;
  for (const QChar c : sample) {
    ASSERT_TRUE(alphabet.contains(c)) << int(c.unicode());
    ++counts[c];
  }
  ASSERT_EQ(counts.size(), 58);
  // 400 expected per character; a modulo bias towards the first characters would show here.
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    EXPECT_NEAR(it.value(), 400, 120) << int(it.key().unicode());
  EXPECT_NE(GenerateToken(16), GenerateToken(16));
}

TEST(AuthPasswords, NewHashesArePBKDF2AndOldMD5HashesStillVerify) {
  // The hash text has three parts joined by $: the scheme, the iteration count and the key in
  // Base64. With the count in the text, a stored hash is checked with the iterations it was made
  // with.
  const TPasswordHash hash = HashPassword(QStringLiteral("sécret"));
  EXPECT_EQ(hash.Salt.size(), kAuthSaltLength);
  EXPECT_TRUE(hash.Hash.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)));
  EXPECT_TRUE(VerifyPassword(QStringLiteral("sécret"), hash));
  EXPECT_FALSE(VerifyPassword(QStringLiteral("secret"), hash));
  EXPECT_FALSE(PasswordHashIsOutdated(hash));
  EXPECT_NE(HashPassword(QStringLiteral("sécret")).Hash, hash.Hash);

  // The older form: MD5 of salt and password (UTF-8), upper-case hexadecimal.
  const TPasswordHash legacy{
      "abcdefgh", QString::fromLatin1(QCryptographicHash::hash(QStringLiteral("abcdefghsécret").toUtf8(),
                                                               QCryptographicHash::Md5)
                                          .toHex()
                                          .toUpper())};
  EXPECT_TRUE(VerifyPassword(QStringLiteral("sécret"), legacy));
  EXPECT_FALSE(VerifyPassword(QStringLiteral("secret"), legacy));
  // The hexadecimal text is compared as it stands, so the same digest in small letters does not
  // match.
  EXPECT_FALSE(VerifyPassword(QStringLiteral("sécret"), {legacy.Salt, legacy.Hash.toLower()}));
  EXPECT_TRUE(PasswordHashIsOutdated(legacy));

  // Damaged texts must be refused without an exception: zero iterations, a key that is not Base64,
  // a count too large for 32 bits, an empty text, and one without a scheme.
  for (const QString& malformed : {QString("pbkdf2-sha256$0$AAAA"), QString("pbkdf2-sha256$1000$not base64!"),
                                   QString("pbkdf2-sha256$99999999999$AAAA"), QString(""), QString("plain")})
    EXPECT_FALSE(VerifyPassword(QStringLiteral("sécret"), {hash.Salt, malformed})) << qPrintable(malformed);
}

// A compare that stopped short of the end, or started late, would let through every hash or token
// that differs from the right one only there.
TEST_F(AuthManager, AStoredHashOrATokenOneByteOffIsRefusedWhereverThatByteIs) {
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "pw", "GeneralRead");
  const QString token = RequestToken(manager, "alice", "pw");
  const TPasswordHash pbkdf2 = HashPassword(QStringLiteral("pw"));
  // Section 2, counted from 0, is the key. It is altered as raw bytes and encoded again, so that
  // each wrong key is still valid Base64.
  const QByteArray pbkdf2Key = QByteArray::fromBase64(pbkdf2.Hash.section(QLatin1Char('$'), 2).toLatin1());
  const QByteArray md5Hex = QCryptographicHash::hash("saltpw", QCryptographicHash::Md5).toHex().toUpper();

  // Each form: its right bytes, and whether the right password or token is accepted against them.
  struct TStoredForm {
    const char* Name;
    QByteArray Right;
    std::function<bool(const QByteArray&)> Accepts;
    // Must return a byte different from the one given, or the altered text would be the right one
    // and be accepted. For the hash text an A becomes B and anything else A, which keeps it
    // hexadecimal; for the key, flipping the lowest bit gives another byte whatever it was.
    std::function<char(char)> OtherByte;  // a different byte the form may hold at that place
  } forms[] = {
      {"MD5 hash (hexadecimal text)", md5Hex,
       [](const QByteArray& iHex) {
         return VerifyPassword("pw", {"salt", QString::fromLatin1(iHex)});
       },
       [](char iByte) { return iByte == 'A' ? 'B' : 'A'; }},
      {"PBKDF2 key", pbkdf2Key,
       [&](const QByteArray& iKey) {
         return VerifyPassword("pw", {pbkdf2.Salt, pbkdf2.Hash.section(QLatin1Char('$'), 0, 1) + '$' +
                                                       QString::fromLatin1(iKey.toBase64())});
       },
       [](char iByte) { return static_cast<char>(iByte ^ 0x01); }},
      {"token", token.toLatin1(),
       [&](const QByteArray& iToken) {
         TAuthInfo user;
         return manager.AuthToken(QString::fromLatin1(iToken), user);
       },
       [](char iByte) { return iByte == 'a' ? 'b' : 'a'; }},
  };
  for (const TStoredForm& form : forms) {
    SCOPED_TRACE(form.Name);
    // An empty token or a key that failed to decode would leave no bytes to alter. With 16 or
    // more, the three positions differ: 0, 8 and 15 for a token of 16 characters.
    ASSERT_GE(form.Right.size(), 16);
    // The untouched bytes have to pass first: otherwise a refusal below could come from a wrongly
    // built hash and would prove nothing about the altered byte.
    EXPECT_TRUE(form.Accepts(form.Right));
    for (const qsizetype position : {qsizetype{0}, form.Right.size() / 2, form.Right.size() - 1}) {
      QByteArray wrong = form.Right;
      wrong[position] = form.OtherByte(wrong[position]);
      EXPECT_FALSE(form.Accepts(wrong)) << "byte " << position;
    }
    // A comparison over the shorter length would accept a text that is merely the beginning of the
    // right one.
    EXPECT_FALSE(form.Accepts(form.Right.chopped(1))) << "one byte short";
  }
}

TEST_F(AuthManager, ANewStoreGetsEveryTableAndIndexAndEachScopeItsRow) {
  {
    // The inner block ends this manager and its connection before the file is opened again, so the
    // second part finds an existing store, as a later start would.
    TSimpleAuthManager remote(StoreFile(), "RESTRemote");
    EXPECT_TRUE(remote.DBFileWasNew());
    const Ref<ISQLConnection> connection = remote.CreateDBConnection();
    EXPECT_EQ(QueryColumn(connection,
                          "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'auth%' "
                          "ORDER BY name"),
              QStringList({"auth_clients", "auth_scopes", "auth_sessions", "auth_tokens", "auth_user_scopes",
                           "auth_users"}));
    EXPECT_EQ(QueryColumn(connection,
                          "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'auth%idx' "
                          "ORDER BY name")
                  .size(),
              7);
  }
  TSimpleAuthManager server(StoreFile(), "DBServer_TrevalonDB:1");
  // Opening the file under a second name adds a row for that scope, while opening it again as
  // RESTRemote finds its row already there: three openings, two rows.
  TSimpleAuthManager remoteAgain(StoreFile(), "RESTRemote");
  EXPECT_FALSE(server.DBFileWasNew());
  EXPECT_EQ(QueryColumn(server.CreateDBConnection(), "SELECT name FROM auth_scopes ORDER BY id"),
            QStringList({"RESTRemote", "DBServer_TrevalonDB:1"}));
  EXPECT_NE(server.ScopeID(), remoteAgain.ScopeID());
}

TEST_F(AuthManager, TheTokenEndpointIssuesTokensOnlyForThePasswordGrant) {
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "wonder land", "GeneralRead,ExecuteCommand");

  const TAnswer issued = Ask(
      manager,
      AuthRequest("POST", "/auth/token", {"grant_type=password", "username=alice", "password=wonder land"}));
  ASSERT_TRUE(issued.Answered);
  ASSERT_EQ(issued.Response.ResponseNo, 200);
  EXPECT_EQ(issued.Response.ContentType, "application/json");
  const Ref<IPersistentObject> json = JSONToPersistentStorage(issued.Response.ContentText)->AsObject();
  EXPECT_EQ(json->FindString("access_token", {}).size(), 16);
  EXPECT_EQ(json->FindString("refresh_token", {}).size(), 16);
  EXPECT_EQ(json->FindString("token_type", {}), "bearer");
  // The lifetime is told in seconds: 90 * 86400 = 7776000, the same ninety days after which an
  // unused token stops working.
  EXPECT_EQ(json->FindInteger("expires_in", 0), 90 * 86400);

  const TAnswer withToken =
      Ask(manager, WithCredentials(AuthRequest("GET", "/status/onair"), TSimpleAuthManager::kBearerUserName,
                                   json->FindString("access_token", {})));
  EXPECT_FALSE(withToken.Answered);
  EXPECT_EQ(withToken.User.UserName, "alice");
  EXPECT_EQ(withToken.User.Permissions, "GeneralRead,ExecuteCommand");

  struct TCase {
    QStringList Params;
    int Status;
    QString Content;
  };
  // A missing grant type is answered like an unsupported one, even with the right password. A
  // wrong password and an unknown name get the same status and text, so the answer does not tell
  // which names exist.
  for (const TCase& c :
       {TCase{{"grant_type=refresh_token", "refresh_token=x"}, 400, "unsupported_grant_type"},
        TCase{{"username=alice", "password=wonder land"}, 400, "unsupported_grant_type"},
        TCase{{"grant_type=password", "username=alice", "password=wrong"}, 403, "Access denied"},
        TCase{{"grant_type=password", "username=nobody", "password=x"}, 403, "Access denied"}}) {
    const TAnswer refused = Ask(manager, AuthRequest("POST", "/auth/token", c.Params, "10.0.0.7"));
    EXPECT_TRUE(refused.Answered);
    EXPECT_EQ(refused.Response.ResponseNo, c.Status) << qPrintable(c.Params.join('&'));
    EXPECT_TRUE(refused.Response.ContentText.contains(c.Content)) << qPrintable(refused.Response.ContentText);
  }
}

TEST_F(AuthManager, UsersReachOnlyTheScopesTheyHold) {
  // Both managers use one file, so alice exists for both, but AddTestUser gives her permissions
  // only in the scope of the manager it is passed.
  TSimpleAuthManager remote(StoreFile(), "RESTRemote");
  TSimpleAuthManager server(StoreFile(), "DBServer_TrevalonDB:1");
  AddTestUser(remote, "alice", "pw", "GeneralRead");
  const QString token = RequestToken(remote, "alice", "pw");

  TAuthInfo user;
  EXPECT_FALSE(server.AuthUserEx("alice", "pw", user));
  EXPECT_FALSE(server.AuthToken(token, user));
  EXPECT_EQ(Ask(server,
                AuthRequest("POST", "/auth/token", {"grant_type=password", "username=alice", "password=pw"}))
                .Response.ResponseNo,
            403);
  const TAnswer basic = Ask(server, WithCredentials(AuthRequest("GET", "/api/v1/config"), "alice", "pw"));
  EXPECT_EQ(basic.Response.ResponseNo, 401);
  EXPECT_EQ(basic.Response.AuthRealm, "DBServer_TrevalonDB:1");
  EXPECT_TRUE(remote.AuthUserEx("alice", "pw", user));

  // Without credentials: the Basic challenge, or 403 where Basic is not offered.
  EXPECT_EQ(Ask(remote, AuthRequest("GET", "/status/onair")).Response.ResponseNo, 401);
  EXPECT_EQ(Ask(remote, AuthRequest("GET", "/status/onair"), {atToken}).Response.ResponseNo, 403);
}

TEST_F(AuthManager, AStoreOfTheOlderFormOpensAndItsMD5PasswordIsRehashedAtLogin) {
  // The store as older versions create it, with a password hash of their form.
  {
    const Ref<ISQLConnection> old = CreateSQLConnection("DriverID=SQLite;Database=" + StoreFile());
    // The salt Xy7kP2qa followed by the password München 1, hashed as UTF-8. The INSERT for bob
    // stores the same salt beside it; the two must agree or his login fails.
    const QString legacyHash = QString::fromLatin1(
        QCryptographicHash::hash(QStringLiteral("Xy7kP2qaMünchen 1").toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    // The order matters, since rows refer to earlier ones: in an empty store the first scope and
    // the first user get id 1, which the last two inserts use. The token gets no expires value.
    // Only the INSERT for bob contains %1, so the replacement leaves the other statements as they
    // are.
    for (const char* statement :
         {"CREATE TABLE auth_scopes (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL UNIQUE, "
          "description VARCHAR)",
          "CREATE TABLE auth_clients (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL UNIQUE, "
          "identifier "
          "VARCHAR NOT NULL UNIQUE, secret VARCHAR, redirect_url VARCHAR)",
          "CREATE TABLE auth_users (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL UNIQUE, "
          "description "
          "VARCHAR, pw_salt VARCHAR NOT NULL, pw_hash VARCHAR NOT NULL)",
          "CREATE TABLE auth_user_scopes (user_id INT NOT NULL REFERENCES auth_users, scope_id INT NOT NULL "
          "REFERENCES auth_scopes, permissions VARCHAR, PRIMARY KEY (user_id, scope_id))",
          "CREATE TABLE auth_tokens (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INT NOT NULL REFERENCES "
          "auth_users, scope_id INT NOT NULL REFERENCES auth_scopes, token VARCHAR NOT NULL, refresh_token "
          "VARCHAR, "
          "auth_code VARCHAR, permissions VARCHAR, created TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
          "expires "
          "TIMESTAMP, FOREIGN KEY (user_id, scope_id) REFERENCES auth_user_scopes(user_id, scope_id))",
          "CREATE TABLE auth_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INT NOT NULL REFERENCES "
          "auth_users, scope_id INT NOT NULL REFERENCES auth_scopes, sid VARCHAR NOT NULL, expires "
          "TIMESTAMP, data "
          "VARCHAR, FOREIGN KEY (user_id, scope_id) REFERENCES auth_user_scopes(user_id, scope_id))",
          "INSERT INTO auth_scopes (name) VALUES ('RESTRemote')",
          "INSERT INTO auth_users (name, description, pw_salt, pw_hash) VALUES ('bob', 'old', 'Xy7kP2qa', "
          "'%1')",
          "INSERT INTO auth_user_scopes (user_id, scope_id, permissions) VALUES (1, 1, 'GeneralRead')",
          "INSERT INTO auth_tokens (user_id, scope_id, token, refresh_token) VALUES (1, 1, "
          "'OldTokenOldToken', 'r')"})
      old->PrepareStatement(QString::fromLatin1(statement).replace("%1", legacyHash))
          ->ExecuteUpdatePrepared();
  }
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  EXPECT_FALSE(manager.DBFileWasNew());
  TAuthInfo user;
  EXPECT_FALSE(manager.AuthUserEx("bob", "München 2", user));
  // StoredPasswordHash gives salt and hash joined by a colon. The salt is still the inserted one,
  // so the wrong password has not caused a rehash.
  EXPECT_EQ(StoredPasswordHash(manager, "bob").section(':', 0, 0), "Xy7kP2qa");

  ASSERT_TRUE(manager.AuthUserEx("bob", "München 1", user));
  EXPECT_EQ(user.Permissions, "GeneralRead");
  // The first successful login replaces the hash, because only then is the clear password at hand
  // and known to be right. The second login finds the current form and leaves it alone; hashing
  // again would take a new salt and give another text.
  const QString upgraded = StoredPasswordHash(manager, "bob");
  EXPECT_TRUE(upgraded.section(':', 1).startsWith("pbkdf2-sha256$")) << qPrintable(upgraded);
  EXPECT_TRUE(manager.AuthUserEx("bob", "München 1", user));
  EXPECT_EQ(StoredPasswordHash(manager, "bob"), upgraded);

  // Its token, issued without expiry and kept in clear, is kept as a digest now: the token works,
  // the file's text does not, and it expires like new ones.
  const QStringList stored = QueryColumn(manager.CreateDBConnection(), "SELECT token FROM auth_tokens");
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0], TokenDigest("OldTokenOldToken"));
  EXPECT_FALSE(manager.AuthToken(stored[0], user));
  EXPECT_TRUE(manager.AuthToken("OldTokenOldToken", user));
  fClock.Advance(91 * kAuthTestDay);
  EXPECT_FALSE(manager.AuthToken("OldTokenOldToken", user));
}

TEST_F(AuthManager, TokensExpireNinetyDaysAfterTheirLastUse) {
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "pw", "GeneralRead");
  const QString token = RequestToken(manager, "alice", "pw");
  TAuthInfo user;
  // Three uses, each 89 days after the one before, reach day 267. A token that lived ninety days
  // from its issue would already fail at the second use, on day 178.
  for (int use = 0; use < 3; ++use) {
    fClock.Advance(89 * kAuthTestDay);
    EXPECT_TRUE(manager.AuthToken(token, user)) << use;
  }
  fClock.Advance(91 * kAuthTestDay);
  EXPECT_FALSE(manager.AuthToken(token, user));
  EXPECT_FALSE(manager.AuthToken("", user));
}

// Failed logins count per user and address, so that behind a proxy nobody locks out anyone else;
// a token is no login attempt, neither counted nor held back.
TEST_F(AuthManager, AUserWithTooManyFailedLoginsFromAnAddressWaitsAMinuteThere) {
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "pw", "GeneralRead");
  AddTestUser(manager, "bob", "pw", "GeneralRead");
  const QString token = RequestToken(manager, "alice", "pw");
  const TRESTRequestInfo right = WithCredentials(AuthRequest("GET", "/status/onair"), "alice", "pw");
  const TRESTRequestInfo wrong = WithCredentials(AuthRequest("GET", "/status/onair"), "alice", "guess");
  const TRESTRequestInfo badToken =
      WithCredentials(AuthRequest("GET", "/status/onair"), TSimpleAuthManager::kBearerUserName, "guess");
  // Ten refused tokens are twice the number of wrong passwords that makes a user wait, and the
  // right password is still accepted after them.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Ask(manager, badToken).Response.ResponseNo, 401);
  EXPECT_FALSE(Ask(manager, right).Answered);
  // The fifth wrong password is still answered 401; the wait shows from the next attempt on.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask(manager, wrong).Response.ResponseNo, 401);

  // Even the right password waits now, and so does the token endpoint; the user's token, other
  // users at this address and the user at other addresses do not.
  EXPECT_FALSE(Ask(manager, WithCredentials(AuthRequest("GET", "/status/onair"),
                                            TSimpleAuthManager::kBearerUserName, token))
                   .Answered);
  EXPECT_FALSE(Ask(manager, WithCredentials(AuthRequest("GET", "/status/onair"), "bob", "pw")).Answered);
  const TAnswer throttled = Ask(manager, right);
  EXPECT_EQ(throttled.Response.ResponseNo, 429);
  ASSERT_EQ(throttled.Response.CustomHeaders.size(), 1);
  EXPECT_EQ(throttled.Response.CustomHeaders[0].first, "Retry-After");
  // The wait is told in seconds. The clock has not moved since the failures, so the full minute is
  // left.
  EXPECT_EQ(throttled.Response.CustomHeaders[0].second, "60");
  EXPECT_EQ(Ask(manager,
                AuthRequest("POST", "/auth/token", {"grant_type=password", "username=alice", "password=pw"}))
                .Response.ResponseNo,
            429);
  TRESTRequestInfo elsewhere = right;
  elsewhere.RemoteIP = "10.0.0.2";
  EXPECT_FALSE(Ask(manager, elsewhere).Answered);
  // A request without credentials is no login attempt: it still gets the challenge.
  EXPECT_EQ(Ask(manager, AuthRequest("GET", "/status/onair")).Response.ResponseNo, 401);

  // 59 seconds are not enough, 60 are. The attempt refused in between must not count as another
  // failure, or the wait would start over and the last request would be refused too.
  fClock.Advance(59'000);
  EXPECT_EQ(Ask(manager, right).Response.ResponseNo, 429);
  fClock.Advance(1'000);
  EXPECT_FALSE(Ask(manager, right).Answered);
}

// What an unauthenticated client leaves behind is bounded whatever it sends: a name is kept as a
// digest (so a megabyte name costs what "alice" costs, and still counts as itself), and failures
// older than the window are forgotten with the next failure of anyone, not only when the table fills.
TEST_F(AuthManager, FailedLoginsKeepADigestOfTheNameAndAreForgottenAfterTheWindow) {
  TLoginThrottle throttle;
  const QString huge(1024 * 1024, 'x');
  // Only the last of the 1048576 characters differs, so a digest of a shortened name would confuse
  // the two.
  const QString hugeOther = QString(huge).replace(huge.size() - 1, 1, "y");
  for (int i = 0; i < TLoginThrottle::kMaxFailures; ++i) throttle.RecordFailure(huge, "10.0.0.1");
  EXPECT_EQ(throttle.RetryAfter(huge, "10.0.0.1"), TLoginThrottle::kWindowMSecs);
  EXPECT_EQ(throttle.RetryAfter(hugeOther, "10.0.0.1"), 0);
  EXPECT_EQ(throttle.RetryAfter(huge, "10.0.0.2"), 0);
  // A name with a NUL or a line end is no other name's prefix.
  EXPECT_EQ(throttle.RetryAfter(huge + QChar(0), "10.0.0.1"), 0);

  const QString long64k = huge.left(64 * 1024);
  // The number i is part of the name, so 500 names make 500 keys although only 200 addresses
  // occur; with the key of the huge name that is 501.
  for (int i = 0; i < 500; ++i)
    throttle.RecordFailure(long64k + QString::number(i), "127.0.0." + QString::number(i % 200));
  EXPECT_EQ(throttle.KeyCount(), 501);
  // Exactly one window later the old failures no longer count, and the next failure removes all
  // 501 keys and leaves only the one for bob.
  fClock.Advance(TLoginThrottle::kWindowMSecs);
  throttle.RecordFailure("bob", "10.0.0.3");
  EXPECT_EQ(throttle.KeyCount(), 1);
  EXPECT_EQ(throttle.RetryAfter(huge, "10.0.0.1"), 0);
}

// The store holds secrets: it is its owner's alone, a file that others could read is made so, and
// no token can be read from it.
TEST_F(AuthManager, TheStoreIsItsOwnersAloneAndKeepsOnlyDigestsOfTokens) {
  struct TCase {
    const char* Name;
    int ModeBefore;  // -1: no file
    // Expected only where access had to be taken away from an existing file; a new store gets its
    // mode without being reported as tightened.
    bool Tightened;
  } cases[] = {{"a new store", -1, false},
               {"a store others may read", 0644, true},
               {"a store of its owner's", 0600, false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QFile::remove(StoreFile());
    if (test.ModeBefore >= 0) {
      // The temporary manager creates a valid store and is gone at the end of the statement, so
      // the mode is changed between two managers and the next one meets it on opening.
      TSimpleAuthManager(StoreFile(), "RESTRemote");
      ASSERT_EQ(chmod(QFile::encodeName(StoreFile()).constData(), static_cast<mode_t>(test.ModeBefore)), 0);
    }
    TSimpleAuthManager manager(StoreFile(), "RESTRemote");
    EXPECT_EQ(manager.DBFileWasTightened(), test.Tightened);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(StoreFile()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  }

  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "pw", "GeneralRead");
  const QString token = RequestToken(manager, "alice", "pw");
  const QStringList stored = QueryColumn(manager.CreateDBConnection(), "SELECT token FROM auth_tokens");
  ASSERT_EQ(stored.size(), 1);
  EXPECT_FALSE(stored[0].contains(token));
  TAuthInfo user;
  EXPECT_FALSE(manager.AuthToken(stored[0], user));
  EXPECT_TRUE(manager.AuthToken(token, user));
}

// An error of the store reaches the station's log; a client who has not proved who he is hears no
// more than that something went wrong.
TEST_F(AuthManager, StoreErrorsAreAPlainInternalServerErrorToTheClient) {
  // Collects what the manager reports, so that the text meant for the log can be compared with the
  // text the client gets.
  struct TReportingManager : TSimpleAuthManager {
    using TSimpleAuthManager::TSimpleAuthManager;
    void ReportStoreError(const QString& iText) override { Reported.append(iText); }
    QStringList Reported;
  } manager(StoreFile(), "RESTRemote");
  AddTestUser(manager, "alice", "pw", "GeneralRead");
  // Users and scopes stay, so the password is still accepted and the token request fails only when
  // the token is to be written; the other request fails when its token is looked up.
  manager.CreateDBConnection()->PrepareStatement("DROP TABLE auth_tokens")->ExecuteUpdatePrepared();
  for (const TRESTRequestInfo& request :
       {WithCredentials(AuthRequest("GET", "/status/onair"), TSimpleAuthManager::kBearerUserName, "token"),
        AuthRequest("POST", "/auth/token", {"grant_type=password", "username=alice", "password=pw"})}) {
    const TAnswer answer = Ask(manager, request);
    EXPECT_EQ(answer.Response.ResponseNo, 500);
    EXPECT_EQ(answer.Response.ContentText, "Internal server error");
    EXPECT_FALSE(answer.Response.ContentText.contains("auth_tokens"));
  }
  ASSERT_EQ(manager.Reported.size(), 2);
  EXPECT_TRUE(manager.Reported[0].contains("auth_tokens")) << qPrintable(manager.Reported[0]);
}

TEST_F(AuthManager, TheAdministrationKeepsUsersTheirScopesAndTheirTokens) {
  TSimpleAuthManager remote(StoreFile(), "RESTRemote");
  TSimpleAuthManager server(StoreFile(), "DBServer_TrevalonDB:1");
  // Each administration works in the scope of its manager: users and their descriptions are common
  // to the store, while permissions and tokens belong to the scope.
  TSimpleAuthAdministration remoteUsers(remote);
  TSimpleAuthAdministration serverUsers(server);
  // An ID of 0 stands for a new user, who needs both a name and a password. Loading an ID that no
  // user has throws as well.
  EXPECT_THROW(remoteUsers.SaveUser({0, "", "", true, ""}, "pw"), EMessage);
  EXPECT_THROW(remoteUsers.SaveUser({0, "alice", "", true, ""}, ""), EMessage);
  EXPECT_THROW(remoteUsers.LoadUser(999), Exception);

  const int alice = remoteUsers.SaveUser({0, "alice", "Studio 1", true, "GeneralRead"}, "first");
  remoteUsers.SaveUser({0, "bob", "", false, ""}, "pw");
  TAuthInfo user;
  EXPECT_TRUE(remote.AuthUserEx("alice", "first", user));
  EXPECT_EQ(user.Permissions, "GeneralRead");
  QStringList listed;
  // Listed from the other scope, both users appear with their descriptions but as out, because
  // alice holds only RESTRemote and bob holds no scope.
  for (const auto& entry : serverUsers.LoadUsers())
    listed.append(
        QStringLiteral("%1:%2:%3").arg(entry.Name, entry.HasScope ? "in" : "out", entry.Description));
  EXPECT_EQ(listed, QStringList({"alice:out:Studio 1", "bob:out:"}));

  // Another description without a password keeps the password; a new one replaces it.
  remoteUsers.SaveUser({alice, "alice", "Studio 2", true, "GeneralRead,ExecuteCommand"}, "");
  EXPECT_TRUE(remote.AuthUserEx("alice", "first", user));
  EXPECT_EQ(user.Permissions, "GeneralRead,ExecuteCommand");
  remoteUsers.SaveUser(remoteUsers.LoadUser(alice), "second");
  EXPECT_FALSE(remote.AuthUserEx("alice", "first", user));
  EXPECT_TRUE(remote.AuthUserEx("alice", "second", user));
  EXPECT_EQ(remoteUsers.LoadUser(alice).Description, "Studio 2");

  serverUsers.SaveUser({alice, "alice", "Studio 2", true, "Admin"}, "");
  // With the save above alice holds both scopes. This token of the server's scope is there to show
  // that changes in the other scope leave it alone.
  const QString kept = serverUsers.AddToken(alice).AccessToken;
  const QString first = remoteUsers.AddToken(alice).AccessToken;
  const QString second = remoteUsers.AddToken(alice).AccessToken;
  // Only tokens of the administration's own scope are listed, two and not three, the first issued
  // first.
  auto tokens = remoteUsers.LoadTokens(alice);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].Token, TokenDigest(first));
  // The creation time follows the test clock; a timestamp set by SQLite itself would carry the
  // real date.
  EXPECT_TRUE(tokens[0].Created.startsWith("2024-01-1")) << qPrintable(tokens[0].Created);
  EXPECT_FALSE(tokens[0].Expires.isEmpty());
  remoteUsers.DeleteToken(tokens[0].ID);
  EXPECT_FALSE(remote.AuthToken(first, user));
  EXPECT_TRUE(remote.AuthToken(second, user));

  // Revoking the scope takes the user's tokens of that scope only.
  remoteUsers.SaveUser({alice, "alice", "Studio 2", false, ""}, "");
  EXPECT_FALSE(remote.AuthToken(second, user));
  EXPECT_FALSE(remote.AuthUserEx("alice", "second", user));
  EXPECT_TRUE(server.AuthToken(kept, user));

  // Unlike revoking a scope, deleting removes the user from the whole store, and his remaining
  // token stops working.
  serverUsers.DeleteUser(alice);
  EXPECT_FALSE(server.AuthToken(kept, user));
  ASSERT_EQ(serverUsers.LoadUsers().size(), 1u);
  EXPECT_EQ(serverUsers.LoadUsers()[0].Name, "bob");
}

TEST_F(AuthManager, ATokenWithPermissionsOfItsOwnOverridesTheUsers) {
  TSimpleAuthManager manager(StoreFile(), "RESTRemote");
  const int user = AddTestUser(manager, "alice", "pw", "GeneralRead,ExecuteCommand");
  const QString token = manager.IssueToken(static_cast<std::uint32_t>(user)).AccessToken;
  // The permissions are written directly into the token's row, which is found by the digest
  // because the token itself is not stored.
  const auto restrict = manager.CreateDBConnection()->PrepareStatement(
      "UPDATE auth_tokens SET permissions='GeneralRead' WHERE token=:token");
  restrict->SetStringByName("token", TokenDigest(token));
  restrict->ExecuteUpdatePrepared();
  TAuthInfo info;
  ASSERT_TRUE(manager.AuthToken(token, info));
  EXPECT_EQ(info.Permissions, "GeneralRead");
  ASSERT_TRUE(manager.AuthUserEx("alice", "pw", info));
  EXPECT_EQ(info.Permissions, "GeneralRead,ExecuteCommand");
}
