/*
 * Drives the REST remote inside a test instance with real HTTP requests, from the configuration
 * file through login and plug-in dispatch to the command's effect. StartRemote has to come first
 * in a test, because the user store, the URLs, the login and the calls are reached through the
 * remote it finds. A test then adds users with a permission list, trades a password for a token
 * and sends that token with its requests. Two test plug-ins supply a shared path, failures and raw
 * output, and their class ids double as the permission names. The last test calls a plug-in
 * directly, without server or instance.
 */
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "modules/REST/ERESTException.h"
#include "modules/REST/TBaseRESTPlugin.h"
#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/GUI/TRESTModule.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

#include <thread>

namespace {

// Two plug-ins that serve the same path "/same" with their own names, and the other cases of the
// dispatch.
template <int N>
class TTestRESTPlugin : public TBaseRESTPlugin {
public:
  // Each N gets its own class name and id, "Test1" or "Test2", and the users below are permitted a
  // plug-in by that id.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestRESTPlugin, TBaseRESTPlugin>(
        QStringLiteral("TTestRESTPlugin%1").arg(N), {ClassIDAttribute(QStringLiteral("Test%1").arg(N))});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTestRESTPlugin(const Ref<IInstanceData>& iInstance) : TBaseRESTPlugin(iInstance) {
    AddEndpoint("GET", "/same", "", [](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
      // The number in the answer tells a test which of the two plug-ins served the shared path.
      return CreatePersistentString(QStringLiteral("plugin %1").arg(N));
    });
    // The second argument becomes the body and the third the reason in the status line; with an
    // empty body, as here, the reason text is sent as the body too.
    AddEndpoint("GET", "/conflict", "",
                [](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                  throw ERESTException(409, "", "Conflict");
                });
    // Written out unchanged, the line break in this reason would end the status line and make the
    // rest a header of its own.
    AddEndpoint("GET", "/inject", "",
                [](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                  throw ERESTException(400, "bad", "Bad value\r\nSet-Cookie: session=stolen");
                });
    // An ordinary exception carries no status, so the client gets 500 with the message as the
    // body.
    AddEndpoint("GET", "/fail", "", [](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
      throw Exception("Broken\r\nSet-Cookie: session=stolen");
    });
    // The group takes letters, digits and underscores only: "/echo/abc" hands "abc" to the handler
    // as item 1, while the hyphen in "/echo/a-b" keeps the path from matching.
    AddEndpoint("POST", "/echo/(\\w+)", "",
                [](const TRESTRequest& iRequest, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                  const Ref<IPersistentObject> answer = CreatePersistentObject();
                  answer->SetString("group", iMatch->GetItem(1));
                  answer->SetString("user", iRequest.AuthUserName);
                  // The key is left out when no document was uploaded, so such an answer holds
                  // just the group and the user.
                  if (iRequest.UploadDocument) answer->SetValue("document", iRequest.UploadDocument);
                  return answer;
                });
  }

  // Setting Handled claims the request. For other paths the response stays untouched, so the
  // request remains open for the endpoints.
  void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) override {
    if (iRequest.Document == "/raw") {
      oResponse.ContentType = "text/csv";
      oResponse.Data = QStringLiteral("a;ä");
      oResponse.Handled = true;
    }
  }
};

class TRESTTestPluginModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // Plug-in 1 is declared before plug-in 2, and the test of the shared path relies on this
    // order.
    static const auto info = TInstanceObjectClass::Declare<TRESTTestPluginModule, TModule>(
        "TRESTTestPluginModule",
        {ClassIDAttribute("RESTTestPlugins"),
         ProvidesClassAttribute(IRESTPlugin::IID, TTestRESTPlugin<1>::ClassInfo(), 0),
         ProvidesClassAttribute(IRESTPlugin::IID, TTestRESTPlugin<2>::ClassInfo(), 0)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

// The REST remote of a running instance with the REST module, configured in "remote.ini" like a
// station's, on loopback.
class RESTRemoteIntegration : public TInstanceTest {
protected:
  // The ini file has to exist before the instance is created and initialized. A test that needs a
  // prepared auth.db must also write it before this call.
  void StartRemote() {
    WriteTempFile("config/remote.ini",
                  "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
    CreateInstance({&TRESTModule::ClassInfo(), &TRESTTestPluginModule::ClassInfo()});
    fInstance->Initialize();
    const Ref<IRemoteController> controller = fInstance->GetRemoteController();
    ASSERT_EQ(controller->GetCount(), 1);
    fRemote = Supports<TRESTRemote>(controller->GetItem(0));
    ASSERT_TRUE(fRemote);
    // The call returns no result, so success is read from the server's own state; if that is
    // inactive, the log lines give the reason.
    controller->SetActive(true);
    ASSERT_TRUE(fRemote->Server() && fRemote->Server()->GetActive()) << qPrintable(LogLines().join('\n'));
  }
  void TearDown() override {
    // Releases the test's reference to the remote before the base class takes the instance down.
    fRemote = {};
    TInstanceTest::TearDown();
  }

  // This is the running server's own manager, so a user added through it can log in at once
  // without a restart.
  TSimpleAuthManager& Store() { return fRemote->Server()->AuthManager(); }
  // The configured port is 0, so the address has to use the port the server was really given.
  QString URL(const QString& iPath) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(fRemote->Server()->BoundPort()).arg(iPath);
  }
  // The credentials are percent-encoded because they stand in a form body, where a plus or an
  // ampersand would change their meaning: "on air!" is sent as "on%20air%21".
  QString Login(const QString& iUser, const QString& iPassword) {
    const TTestHTTPReply reply = PerformTestRequest(
        FormPost(URL("/auth/token"), "grant_type=password&username=" + QUrl::toPercentEncoding(iUser) +
                                         "&password=" + QUrl::toPercentEncoding(iPassword)));
    EXPECT_EQ(reply.Status, 200) << reply.Body.constData() << qPrintable(reply.Error);
    EXPECT_TRUE(reply.Header("Content-Type").startsWith("application/json"));
    return JSONBytesToPersistentStorage(reply.Body)->AsObject()->FindString("access_token", {});
  }
  TTestHTTPReply Call(const QByteArray& iMethod, const QString& iPath, const QString& iToken,
                      const QByteArray& iBody = {}, const QByteArray& iContentType = {}) {
    TTestHTTPRequest request;
    request.Method = iMethod;
    request.URL = URL(iPath);
    request.Headers = {BearerHeader(iToken)};
    // The content type decides how the body is read: as form parameters for /execute, or as an
    // uploaded JSON document for /echo.
    if (!iContentType.isEmpty()) request.Headers.append("Content-Type: " + iContentType);
    request.Body = iBody;
    return PerformTestRequest(request);
  }

  Ref<TRESTRemote> fRemote;
};

TEST_F(RESTRemoteIntegration, ATokenFromTheEndpointOpensTheStatusAndRunsCommands) {
  StartRemote();
  AddTestUser(Store(), "studio", "on air!", "GeneralRead,ExecuteCommand");
  // The observer is attached before the command is sent, otherwise its EXECUTE messages would be
  // missed.
  TRecordingObserver commands(fInstance);
  Supports<IObservable>(fInstance->GetRemoteController())->AddObserver(commands.Handle());

  const QString token = Login("studio", "on air!");
  ASSERT_EQ(token.size(), 16);
  TTestHTTPReply onAir = Call("GET", "/status/onair", token);
  EXPECT_EQ(onAir.Status, 200);
  EXPECT_TRUE(onAir.Header("Content-Type").startsWith("application/json"));
  EXPECT_EQ(onAir.Body.trimmed(), "false");

  // The body decodes to "ON AIR;SYSTEMLOG from the web", and the semicolon splits it into the two
  // commands expected below.
  const TTestHTTPReply executed = Call("POST", "/execute", token, "command=ON+AIR%3BSYSTEMLOG+from+the+web",
                                       "application/x-www-form-urlencoded");
  EXPECT_EQ(executed.Status, 200);
  EXPECT_EQ(executed.Body.trimmed(), "\"ok\"");
  // The HTTP answer can arrive while messages are still on their way to the observer, so the
  // recorded list is read only once they have settled.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> executes;
  for (const TRecordedMessage& message : commands.Messages())
    if (message.MessageType == "EXECUTE") executes.push_back(message.Data.value(0).toString());
  EXPECT_EQ(executes, (std::vector<QString>{"ON AIR", "SYSTEMLOG from the web"}));
  EXPECT_TRUE(LogLines().contains("Info:from the web"));
  // The same request answered "false" before the command, so this shows that ON AIR really changed
  // the state.
  EXPECT_EQ(Call("GET", "/status/onair", token).Body.trimmed(), "true");

  fInstance->SetRuntimeData("Show", "Morning Märchen");
  EXPECT_EQ(Call("GET", "/runtimedata/Show", token).Body.trimmed(), "\"Morning M\\u00e4rchen\"");
  // An unknown name is no error and gives an empty string, whereas a path without a name matches
  // no endpoint and gives 404.
  EXPECT_EQ(Call("GET", "/runtimedata/Unknown", token).Body.trimmed(), "\"\"");
  EXPECT_EQ(Call("GET", "/runtimedata/", token).Status, 404);
  const TTestHTTPReply report = Call("GET", "/bugreport", token);
  EXPECT_EQ(report.Status, 200);
  EXPECT_TRUE(report.Header("Content-Type").startsWith("text/plain"));
  EXPECT_TRUE(report.Body.contains("Modules: REST, RESTTestPlugins")) << report.Body.constData();

  const TTestHTTPReply wrong = Call("GET", "/status/onair", "NotTheRightToken");
  EXPECT_EQ(wrong.Status, 401);
  // The realm is the name of the authentication scope, so renaming the scope changes what clients
  // see here.
  EXPECT_EQ(wrong.Header("WWW-Authenticate"), "Basic realm=\"RESTRemote\"");
}

TEST_F(RESTRemoteIntegration, APauseInACommandHoldsOnlyItsOwnRequest) {
  StartRemote();
  AddTestUser(Store(), "studio", "pw", "GeneralRead,ExecuteCommand");
  const QString token = Login("studio", "pw");
  // Other parts of the instance may already be waiting on the test clock, so the pause is
  // recognized by one waiter more than now.
  const int waiting = fClock.WaiterCount();
  TTestHTTPReply paused;
  // The call blocks until the pause is over, so it needs its own thread; the test thread has to
  // stay free to send a second request and move the clock.
  std::thread caller([&] {
    paused = Call("POST", "/execute", token, "command=SLEEP+5000%3BSYSTEMLOG+after+the+pause",
                  "application/x-www-form-urlencoded");
  });
  // The clock may move only after SLEEP has begun to wait on it; an earlier advance would not
  // count towards the pause, and the request would hang.
  ASSERT_TRUE(fClock.AwaitWaiters(waiting + 1));
  EXPECT_EQ(Call("GET", "/status/onair", token).Status, 200);
  EXPECT_FALSE(LogLines().contains("Info:after the pause"));
  fClock.Advance(5000);
  // The reply is written by the other thread and must not be read before the join.
  caller.join();
  EXPECT_EQ(paused.Body.trimmed(), "\"ok\"");
  EXPECT_TRUE(LogLines().contains("Info:after the pause"));
}

TEST_F(RESTRemoteIntegration, PluginsAnswerInFactoryOrderAndOnlyToUsersPermittedThem) {
  StartRemote();
  AddTestUser(Store(), "both", "pw", "Test1,Test2");
  // The spaces around the name check that entries of the permission list are trimmed before they
  // are compared.
  AddTestUser(Store(), "second", "pw", " Test2 ");
  AddTestUser(Store(), "none", "pw", "");
  const QString both = Login("both", "pw");
  EXPECT_EQ(Call("GET", "/same", both).Body.trimmed(), "\"plugin 1\"");
  EXPECT_EQ(Call("GET", "/same", Login("second", "pw")).Body.trimmed(), "\"plugin 2\"");
  const QString none = Login("none", "pw");
  for (const QString path : {"/same", "/status/onair", "/raw"}) {
    // A path the user has no permission for gives the same 404 and text as a path that does not
    // exist, not a 403.
    const TTestHTTPReply refused = Call("GET", path, none);
    EXPECT_EQ(refused.Status, 404) << qPrintable(path);
    EXPECT_EQ(refused.StatusLine, "HTTP/1.1 404 Not found");
    EXPECT_EQ(refused.Body, "The requested resource was not found");
  }
  // The user's own core plug-ins are missing from his list: not found either.
  EXPECT_EQ(Call("GET", "/status/onair", both).Status, 404);

  const TTestHTTPReply raw = Call("GET", "/raw", both);
  EXPECT_EQ(raw.Status, 200);
  // The plug-in set only "text/csv"; the character set is added on the way out, and the body is
  // encoded to match.
  EXPECT_EQ(raw.Header("Content-Type"), "text/csv; charset=UTF-8");
  EXPECT_EQ(QString::fromUtf8(raw.Body), QStringLiteral("a;ä"));

  const TTestHTTPReply echoed = Call("POST", "/echo/abc", both, R"({"title": "Jingle"})", "application/json");
  // The keys come out in alphabetical order, although the handler set group and user before the
  // document.
  EXPECT_EQ(JSONBytesToPersistentStorage(echoed.Body)->AsJSon(),
            R"({"document":{"title":"Jingle"},"group":"abc","user":"both"})");
  // A body that is declared as JSON but cannot be parsed ends as 500, not as 400.
  EXPECT_EQ(Call("POST", "/echo/abc", both, "{not json", "application/json").Status, 500);
  EXPECT_EQ(Call("POST", "/echo/a-b", both, "x", "text/plain").Status, 404);
}

TEST_F(RESTRemoteIntegration, PluginErrorsChooseTheirStatusAndCannotInjectHeaders) {
  StartRemote();
  AddTestUser(Store(), "both", "pw", "Test1");
  const QString token = Login("both", "pw");
  const TTestHTTPReply conflict = Call("GET", "/conflict", token);
  EXPECT_EQ(conflict.StatusLine, "HTTP/1.1 409 Conflict");
  EXPECT_EQ(conflict.Body, "Conflict");

  const TTestHTTPReply injected = Call("GET", "/inject", token);
  // Only the two line break characters are removed, so "Bad value" and "Set-Cookie" run together
  // in one harmless status line.
  EXPECT_EQ(injected.StatusLine, "HTTP/1.1 400 Bad valueSet-Cookie: session=stolen");
  EXPECT_EQ(injected.Header("Set-Cookie"), "");
  EXPECT_EQ(injected.Body, "bad");

  const TTestHTTPReply failed = Call("GET", "/fail", token);
  EXPECT_EQ(failed.Status, 500);
  EXPECT_EQ(failed.Header("Set-Cookie"), "");
  // In the body a line break is ordinary text, so the message arrives unchanged.
  EXPECT_EQ(failed.Body, "Broken\r\nSet-Cookie: session=stolen");
}

TEST_F(RESTRemoteIntegration, AStoreOfTheOlderFormLogsInOverHTTPAndItsHashIsUpgraded) {
  // "auth.db" as older versions left it: their schema and a salted MD5 password.
  {
    // The database is written before StartRemote, so nothing else has created the folder yet.
    QDir().mkpath(TempPath("config"));
    // The connection lives only in this block, so the old database is closed before the remote
    // opens it.
    const Ref<ISQLConnection> old =
        CreateSQLConnection("DriverID=SQLite;Database=" + TempPath("config/auth.db"));
    // The old form is the MD5 of the salt followed directly by the password, as upper-case hex
    // digits.
    const QString legacyHash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("s4LtS4Lt") + "Funkhaus", QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    // The order matters: a table comes after those it refers to. In the fresh tables the scope and
    // the user each get id 1, which the last statement uses to link them.
    for (const QString& statement :
         {QString(
              "CREATE TABLE auth_scopes (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL UNIQUE, "
              "description VARCHAR)"),
          QString(
              "CREATE TABLE auth_users (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL UNIQUE, "
              "description VARCHAR, pw_salt VARCHAR NOT NULL, pw_hash VARCHAR NOT NULL)"),
          QString("CREATE TABLE auth_user_scopes (user_id INT NOT NULL REFERENCES auth_users, scope_id INT "
                  "NOT NULL "
                  "REFERENCES auth_scopes, permissions VARCHAR, PRIMARY KEY (user_id, scope_id))"),
          QString("CREATE TABLE auth_tokens (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INT NOT NULL "
                  "REFERENCES "
                  "auth_users, scope_id INT NOT NULL REFERENCES auth_scopes, token VARCHAR NOT NULL, "
                  "refresh_token "
                  "VARCHAR, auth_code VARCHAR, permissions VARCHAR, created TIMESTAMP NOT NULL DEFAULT "
                  "CURRENT_TIMESTAMP, expires TIMESTAMP, FOREIGN KEY (user_id, scope_id) REFERENCES "
                  "auth_user_scopes(user_id, scope_id))"),
          QString("INSERT INTO auth_scopes (name) VALUES ('RESTRemote')"),
          QString("INSERT INTO auth_users (name, pw_salt, pw_hash) VALUES ('desk', 's4LtS4Lt', '%1')")
              .arg(legacyHash),
          QString(
              "INSERT INTO auth_user_scopes (user_id, scope_id, permissions) VALUES (1, 1, 'GeneralRead')")})
      old->PrepareStatement(statement)->ExecuteUpdatePrepared();
  }
  StartRemote();
  const QString token = Login("desk", "Funkhaus");
  EXPECT_EQ(Call("GET", "/status/onair", token).Status, 200);
  // The part up to the first colon is skipped; what follows names the new algorithm, so the login
  // itself has replaced the MD5 hash.
  EXPECT_TRUE(StoredPasswordHash(Store(), "desk").section(':', 1).startsWith("pbkdf2-sha256$"));
  // The second login is checked against the new hash, which shows that the upgrade kept the
  // password valid.
  EXPECT_EQ(Login("desk", "Funkhaus").size(), 16);
}

TEST(RESTPluginEndpoints, MatchTheMethodWithLetterCaseAndTheWholePath) {
  // Matching endpoints needs no instance, so an empty reference is enough here.
  const Ref<TTestRESTPlugin<1>> plugin = MakeRef<TTestRESTPlugin<1>>(Ref<IInstanceData>());
  struct TCase {
    QString Method;
    QString Document;
    bool Answered;
  };
  // The two longer paths add text after and before a valid one, so the pattern has to cover the
  // path from start to end; the lower-case method shows that letter case counts.
  for (const TCase& c : {TCase{"POST", "/echo/abc", true}, TCase{"post", "/echo/abc", false},
                         TCase{"POST", "/echo/abc/def", false}, TCase{"POST", "/x/echo/abc", false},
                         TCase{"GET", "/echo/abc", false}}) {
    TRESTRequest request{c.Method, c.Document, MakeRef<TStringsAdapter>(), {}, 7, "alice", "Test1"};
    Ref<IPersistentStorage> answer;
    // A request that matches no endpoint is not an error: the call returns and leaves the answer
    // empty.
    plugin->HandleRequest(request, answer);
    EXPECT_EQ(bool(answer), c.Answered) << qPrintable(c.Method + ' ' + c.Document);
    if (answer) {
      EXPECT_EQ(answer->AsJSon(), R"({"group":"abc","user":"alice"})");
    }
  }
}
