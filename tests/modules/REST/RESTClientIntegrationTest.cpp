/*
 * Runs REST calls over real loopback HTTP, with two fixtures for the two ends. In the first, one
 * instance is both sender and receiver: a command sent by RPC or by the REST action leaves over
 * HTTP, comes back in through the instance's own remote and shows up as an "EXECUTE" message,
 * which an observer records and the tests read and clear after each case. In the second, a
 * separate server process echoes what the client sent, so method, path, body and headers can be
 * compared literally.
 */
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Net/TestServers.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Serialization/ISerializable.h"
#include "modules/REST/GUI/TRESTModule.h"
#include "modules/REST/IRESTAction.h"
#include "modules/REST/SendRESTCommand.h"
#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/TRESTClient.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

// An instance with the REST module whose REST remote listens on loopback: the other instance that
// the RPC command, the REST action and REST clients talk to is this one.
class RESTClientIntegration : public TInstanceTest {
protected:
  // The order matters: the settings file must exist before the instance is initialized, the remote
  // must be active before its server can be asked for, and the user is added through that server's
  // own user store. The observer comes last, so what happens during start-up is not recorded.
  void SetUp() override {
    TInstanceTest::SetUp();
    // Port 0 lets the operating system pick a free port, so test runs don't collide; the port
    // really in use has to be read from BoundPort().
    WriteTempFile("config/remote.ini",
                  "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
    CreateInstance({&TRESTModule::ClassInfo()});
    fInstance->Initialize();
    const Ref<IRemoteController> controller = fInstance->GetRemoteController();
    ASSERT_EQ(controller->GetCount(), 1);
    fRemote = Supports<TRESTRemote>(controller->GetItem(0));
    ASSERT_TRUE(fRemote);
    controller->SetActive(true);
    ASSERT_TRUE(fRemote->Server() && fRemote->Server()->GetActive()) << qPrintable(LogLines().join('\n'));
    AddTestUser(fRemote->Server()->AuthManager(), "studio", "on air!", "ExecuteCommand");
    fCommands = std::make_unique<TRecordingObserver>(fInstance);
    Supports<IObservable>(controller)->AddObserver(fCommands->Handle());
  }
  // The observer and the reference to the remote both belong to the running instance, so they are
  // let go before the base class's TearDown.
  void TearDown() override {
    fCommands.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }

  // The remote's base URL with the user's credentials in it.
  QString BaseURL(const QString& iUser = "studio", const QString& iPassword = "on air!") const {
    // The setters take plain text and the full encoding escapes it on output: the blank in the
    // default password becomes "%20". The URL thus holds no blank of its own, which matters
    // because in an RPC command a blank ends the URL.
    QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(fRemote->Server()->BoundPort()));
    url.setUserName(iUser);
    url.setPassword(iPassword);
    return url.toString(QUrl::FullyEncoded);
  }
  // Logs in with the password as a form post, where "+" stands for the blank and "%21" for "!",
  // and returns the token from the JSON reply.
  QString Token() {
    const TTestHTTPReply reply = PerformTestRequest(
        FormPost(QStringLiteral("http://127.0.0.1:%1/auth/token").arg(fRemote->Server()->BoundPort()),
                 "grant_type=password&username=studio&password=on+air%21"));
    EXPECT_EQ(reply.Status, 200) << reply.Body.constData();
    return JSONBytesToPersistentStorage(reply.Body)->AsObject()->FindString("access_token", {});
  }
  // The commands executed since the last call, in order (each recorded once).
  QStringList Executed() {
    // Messages may still be under way when the sender returns; without this wait a command could
    // be missed here and turn up in the next case.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fCommands->Messages())
      if (message.MessageType == "EXECUTE") result.append(message.Data.value(0).toString());
    // Emptying the record is what makes the next call start afresh; without it each case would
    // also see the commands of the cases before.
    fCommands->Clear();
    return result;
  }

  Ref<TRESTRemote> fRemote;
  std::unique_ptr<TRecordingObserver> fCommands;
};

// "RPC <base URL> <command>" posts the command to that remote's "/execute"; the base URL alone is no
// RPC command; an unreachable remote is logged and the instance goes on.
TEST_F(RESTClientIntegration, TheRPCCommandSendsTheRestToTheRemoteAtTheURL) {
  // Relies on nothing listening on port 1 of the loopback address, so that connecting fails.
  const QString dead = QStringLiteral("http://127.0.0.1:1");
  // Sender and receiver are the same instance, so an RPC that arrives is recorded twice, first
  // whole and then as the bare command. The second case shows that extra blanks around the URL are
  // dropped while those inside the command survive. With a wrong password or a dead port only the
  // RPC itself is recorded.
  struct TCase {
    QString Command;
    QStringList Executed;  // the command itself first, then what reached the remote
    QString Logged;        // an error line, or empty
  } cases[] = {
      {"RPC " + BaseURL() + " PLAYER 1-1 START", {"RPC " + BaseURL() + " PLAYER 1-1 START", "PLAYER 1-1 START"}, {}},
      {"RPC  " + BaseURL() + "   SYSTEMLOG two  blanks",
       {"RPC  " + BaseURL() + "   SYSTEMLOG two  blanks", "SYSTEMLOG two  blanks"}, {}},
      {"RPC " + BaseURL(), {"RPC " + BaseURL()}, {}},
      {"RPC " + dead + " PLAYER 1-1 START", {"RPC " + dead + " PLAYER 1-1 START"},
       "Error:Error executing REST command to " + dead + ": "},
      {"RPC " + BaseURL("studio", "wrong") + " PLAYER 1-1 START",
       {"RPC " + BaseURL("studio", "wrong") + " PLAYER 1-1 START"},
       "Error:Error executing REST command to " + BaseURL("studio", "wrong") + ": HTTP/1.1 401"},
  };
  // Number of log lines already checked. The log keeps growing over the cases, so each one looks
  // only at the lines from this index on; otherwise an earlier error would fail a later case.
  qsizetype seen = 0;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Command.toStdString());
    fInstance->GetRemoteController()->ExecuteCommand(test.Command);
    EXPECT_EQ(Executed(), test.Executed);
    const QStringList log = LogLines();
    const QStringList errors = log.mid(seen).filter(QRegularExpression("^Error:"));
    seen = log.size();
    if (test.Logged.isEmpty())
      EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    else
      EXPECT_TRUE(errors.size() == 1 && errors[0].startsWith(test.Logged)) << qPrintable(errors.join('\n'));
  }
}

// The action builds the remote's URL from its settings; a token takes the place of user and password.
TEST_F(RESTClientIntegration, TheRESTActionSendsItsCommandWithATokenOrAPassword) {
  const int port = fRemote->Server()->BoundPort();
  // Token() runs once, while this table is built. The second case pairs it with a wrong password,
  // so it can only pass if the token is what gets sent.
  struct TCase {
    const char* Name;
    QString User, Password, Token;
    bool Reaches;
  } cases[] = {
      {"password", "studio", "on air!", "", true},
      {"token over a wrong password", "studio", "wrong", Token(), true},
      {"wrong password", "studio", "wrong", "", false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // A new action for each case, so no setting carries over from the one before.
    const Ref<IRESTExecuteCommandAction> action = Supports<IRESTExecuteCommandAction>(
        fInstance->GetFactory()->CreateObjectByClassID(IAction::IID, QStringLiteral("RESTExecuteCommand")));
    ASSERT_TRUE(action);
    const Ref<ISerializable> settings = Supports<ISerializable>(action);
    settings->SetField("Host", "127.0.0.1");
    settings->SetField("Port", port);
    settings->SetField("User", test.User);
    settings->SetField("Password", test.Password);
    settings->SetField("Token", test.Token);
    settings->SetField("Command", "JINGLE 7");
    EXPECT_EQ(action->GetCaption(), "Execute command via REST (JINGLE 7)");
    // Executing the action is not itself a command, so unlike with RPC a success records one
    // entry. A refusal reaches the caller as an exception, where the RPC command only logs it.
    if (test.Reaches) {
      action->Execute(-1, 0);
      EXPECT_EQ(Executed(), QStringList{"JINGLE 7"});
    } else {
      EXPECT_THROW(action->Execute(-1, 0), Exception);
      EXPECT_EQ(Executed(), QStringList{});
    }
  }
}

// The client against a loopback server that echoes each request as JSON.
class RESTClientRequests : public TInstanceTest {
protected:
  // The client needs just an instance and its factory, so no modules are loaded.
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({});
    ASSERT_TRUE(fServer.Start(QStringLiteral("http_server.py"), {}));
  }
  Ref<IStrings> Lines(const QString& iText) {
    const Ref<IStrings> lines = fInstance->GetFactory()->CreateStrings();
    lines->SetText(iText);
    return lines;
  }
  // The header's value in the echo, empty when the request had none.
  static QString EchoedHeader(const Ref<IPersistentObject>& iEcho, const QString& iName) {
    // The echo holds the headers as an array of [name, value] pairs. Names are compared without
    // regard to case, as HTTP demands, and the first match wins.
    const Ref<IPersistentArray> headers = iEcho->GetValue("headers")->AsArray();
    for (int i = 0; i < headers->GetCount(); ++i) {
      const Ref<IPersistentArray> pair = headers->GetItem(i)->AsArray();
      if (pair->GetItem(0)->AsString()->GetValue().compare(iName, Qt::CaseInsensitive) == 0)
        return pair->GetItem(1)->AsString()->GetValue();
    }
    return {};
  }

  TServerProcess fServer;
};

TEST_F(RESTClientRequests, ParametersGoInTheQueryOrTheBodyAndDocumentsAsJSON) {
  const Ref<TRESTClient> client = MakeRef<TRESTClient>(fInstance, fServer.URL(""), QString(), QString());
  const Ref<IPersistentObject> upload = CreatePersistentObject();
  upload->SetString("title", "Grüße");
  // Each call is wrapped in a function so that it runs inside the loop, under its own trace. The
  // parameters are one per line: in "q=a b&c" the blank becomes "+" and "&" becomes "%26", so the
  // value can't split the query; a line without "=" is sent as a bare name with its blank as
  // "%20"; "ö=ü" is escaped as UTF-8 bytes.
  struct TCase {
    const char* Name;
    std::function<Ref<IPersistentStorage>()> Call;
    const char* Method;
    QString Path;
    QString Body;
    QString ContentType;
  } cases[] = {
      {"Get", [&] { return client->Get("/echo", Lines("q=a b&c\nlone line\nö=ü")); }, "GET",
       "/echo?q=a+b%26c&lone%20line&%C3%B6=%C3%BC", "", ""},
      {"Get without parameters", [&] { return client->Get("/echo", {}); }, "GET", "/echo", "", ""},
      {"Delete", [&] { return client->Delete("/echo", Lines("id=7")); }, "DELETE", "/echo?id=7", "", ""},
      {"Post", [&] { return client->Post("/echo", Lines("title=Top 10\nby=me")); }, "POST", "/echo",
       "title=Top+10&by=me", "application/x-www-form-urlencoded"},
      {"Put", [&] { return client->Put("/echo", Lines("x=1")); }, "PUT", "/echo", "x=1",
       "application/x-www-form-urlencoded"},
      {"PostJSON", [&] { return client->PostJSON("/echo", upload); }, "POST", "/echo",
       upload->AsJSon(true, true), "application/json"},
      {"PutJSON", [&] { return client->PutJSON("/echo", upload); }, "PUT", "/echo", upload->AsJSon(true, true),
       "application/json"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<IPersistentObject> echo = test.Call()->AsObject();
    EXPECT_EQ(echo->FindString("method", {}), test.Method);
    EXPECT_EQ(echo->FindString("path", {}), test.Path);
    EXPECT_EQ(echo->FindString("body", {}), test.Body);
    // For GET and DELETE the expected value is empty: without a body no content type is sent.
    EXPECT_EQ(EchoedHeader(echo, "Content-Type"), test.ContentType);
    EXPECT_TRUE(EchoedHeader(echo, "User-Agent").contains("Trevalon"));
  }
  EXPECT_EQ(upload->AsJSon(true, true).contains("\\u00fc"), true) << "the upload is escaped JSON";
  // Caught by hand rather than with EXPECT_THROW because the message is compared too.
  try {
    client->PerformRequest("PATCH", "/echo", {}, {});
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid method");
  }
}

// Only a JSON reply is parsed, whatever parameters its media type carries; an error status raises.
TEST_F(RESTClientRequests, OnlyJSONRepliesAreParsedAndErrorsRaise) {
  const Ref<TRESTClient> client = MakeRef<TRESTClient>(fInstance, fServer.URL(""), QString(), QString());
  // The "as" parameter makes the server answer with that media type. "application/jsonp" shows
  // that a matching beginning is not enough, and a reply that isn't JSON gives a null value
  // instead of an error.
  struct TCase {
    const char* Type;
    TPersistentType Parsed;
  } cases[] = {
      {"application/json", ptObject},
      {"application/json; charset=UTF-8", ptObject},
      {"Application/JSON", ptObject},
      {"text/plain", ptNull},
      {"application/jsonp", ptNull},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Type);
    EXPECT_EQ(client->Get("/echo", Lines(QStringLiteral("as=") + test.Type))->GetType(), test.Parsed);
  }
  EXPECT_THROW(client->Get("/nothing/here", {}), Exception);
}

TEST_F(RESTClientRequests, CredentialsGoAsBasicOrAsBearerToken) {
  const Ref<TRESTClient> basic = MakeRef<TRESTClient>(fInstance, fServer.URL(""), "alice", "s3cret");
  // The null type is the success here: the request was let in, and its text reply is not parsed.
  EXPECT_EQ(basic->Get("/private", {})->GetType(), ptNull);  // "welcome" as text/plain
  EXPECT_THROW(MakeRef<TRESTClient>(fInstance, fServer.URL(""), "alice", "wrong")->Get("/private", {}), Exception);
  // This special user name turns the password into a Base64-coded token, which the client decodes
  // before putting it in the header.
  const Ref<TRESTClient> bearer = MakeRef<TRESTClient>(fInstance, fServer.URL(""), "___BEARER___",
                                                       QString::fromLatin1(QByteArray("t0ken").toBase64()));
  EXPECT_EQ(EchoedHeader(bearer->Get("/echo", {})->AsObject(), "Authorization"), "Bearer t0ken");
}
