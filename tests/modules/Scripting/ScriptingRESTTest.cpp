#include "TScriptingPlayoutTest.h"

#include "modules/REST/ERESTException.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/REST/TRESTScriptPlugin.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Net/TestServers.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Scripting/INotificationScript.h"
#include "Classes/Scripting/INotificationScriptList.h"
#include "Classes/Scripting/IScriptPlugin.h"

#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

namespace {

// The scripting module's REST plug-in over background scripts, in a playout with the REST module's
// script plug-in (the REST types and _RESTError).
class ScriptingREST : public TScriptingPlayoutTest {
protected:
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    fPlayout->GetFactory()->RegisterClass(IScriptPlugin::IID, TRESTScriptPlugin::ClassInfo().CreateAdapter(), 0);
  }
  // Starts the playout with the background scripts and makes the plug-in as the REST remote does.
  void Start(const QStringList& iScriptFiles) {
    Initialize(iScriptFiles);
    fPlayout->Startup();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fPlugin = Supports<IRESTPlugin>(
        fPlayout->GetFactory()->CreateObjectByClassID(IRESTPlugin::IID, QStringLiteral("Scripting")));
    ASSERT_TRUE(fPlugin);
  }
  TRESTRequest Request(const QString& iDocument, const QString& iParameters = {}) {
    TRESTRequest request;
    request.Method = QStringLiteral("GET");
    request.Document = iDocument;
    request.Parameters = fPlayout->GetFactory()->CreateStrings();
    request.Parameters->SetText(iParameters);
    request.AuthUserName = QStringLiteral("studio");
    return request;
  }
  // The JSON text of the answer, "(none)" when no script answered.
  QString Answer(const TRESTRequest& iRequest) {
    Ref<IPersistentStorage> response;
    fPlugin->HandleRequest(iRequest, response);
    return response ? response->AsJSon(false, true) : QStringLiteral("(none)");
  }
  Ref<INotificationScript> Entry(int iIndex) {
    const Ref<IScriptingModule> module = GetModule<IScriptingModule>(Ref<IInstanceData>(fPlayout), true);
    return Supports<INotificationScript>(module->GetNotificationScripts()->GetListItem(iIndex));
  }

  Ref<IRESTPlugin> fPlugin;
};

TEST_F(ScriptingREST, TheFirstScriptInListOrderThatAnswersWins) {
  const QString first = WriteTempFile(
      "first.trs",
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "begin\n"
      "  SystemLog('first asked for ' + Request.Document);\n"
      "  if Request.Document = '/first' then\n"
      "    Response := CreatePersistentString('first ' + Request.Parameters.GetValue('x'));\n"
      "end;\n");
  const QString second = WriteTempFile(
      "second.trs",
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "var Answer: IPersistentObject;\n"
      "begin\n"
      "  SystemLog('second asked for ' + Request.Document);\n"
      "  Answer := CreatePersistentObject;\n"
      "  Answer.SetString('by', 'second');\n"
      "  Answer.SetString('user', Request.AuthUserName);\n"
      "  Response := Answer;\n"
      "end;\n");
  const QString disabled = WriteTempFile(
      "disabled.trs",
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "begin SystemLog('disabled asked'); Response := CreatePersistentNull; end;\n");
  const QString broken = WriteTempFile("broken.trs", "procedure OnRESTRequest(; begin end;\n");
  Start({disabled, first, broken, second});
  Entry(0)->SetEnabled(false);
  ScriptLines();

  struct TCase {
    const char* Document;
    const char* Answer;
    QStringList Asked;
  } cases[] = {
      {"/first", R"("first 7")", {"first asked for /first"}},
      {"/other", R"({"by":"second","user":"studio"})", {"first asked for /other", "second asked for /other"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Document);
    EXPECT_EQ(Answer(Request(test.Document, "x=7")), test.Answer);
    EXPECT_EQ(ScriptLines(), test.Asked);
  }
}

TEST_F(ScriptingREST, ARawHandlerSetsStatusTypeAndBody) {
  const QString raw = WriteTempFile(
      "raw.trs",
      "procedure OnRESTRequestRaw(Request: TRawRESTRequest; var Response: TRawRESTResponse);\n"
      "begin\n"
      "  if Request.Document <> '/feed.xml' then exit;\n"
      "  Response.ResponseNo := 201;\n"
      "  Response.ContentType := ctXML;\n"
      "  Response.CharSet := 'UTF-8';\n"
      "  Response.Data := '<feed method=\"' + Request.Method + '\" id=\"' + Request.Parameters.GetValue('id') + '\"/>';\n"
      "  Response.Handled := True;\n"
      "end;\n");
  Start({raw});
  TRawRESTRequest request{QStringLiteral("POST"), QStringLiteral("/feed.xml"), fPlayout->GetFactory()->CreateStrings()};
  request.Parameters->AddValue(QStringLiteral("id"), QStringLiteral("42"));
  TRawRESTResponse response;
  fPlugin->HandleRequestRaw(request, response);
  EXPECT_TRUE(response.Handled);
  EXPECT_EQ(response.ResponseNo, 201);
  EXPECT_EQ(response.ContentType, "application/xml");
  EXPECT_EQ(response.CharSet, "UTF-8");
  EXPECT_EQ(response.Data, R"(<feed method="POST" id="42"/>)");

  TRawRESTResponse untouched;
  request.Document = QStringLiteral("/elsewhere");
  fPlugin->HandleRequestRaw(request, untouched);
  EXPECT_FALSE(untouched.Handled);
  EXPECT_EQ(untouched.ResponseNo, 200);
}

// _RESTError answers with its status, reason and body, whether the script raised it directly or
// from a routine; any other error of the script reaches the server as the script's run-time error.
TEST_F(ScriptingREST, RESTErrorKeepsItsStatusAndOtherErrorsStayErrors) {
  const QString file = WriteTempFile(
      "errors.trs",
      "procedure Refuse; begin _RESTError(403, 'Not for you', 'Ask the studio'); end;\n"
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "begin\n"
      "  if Request.Document = '/refused' then Refuse;\n"
      "  if Request.Document = '/gone' then _RESTError(410, 'Gone', '');\n"
      "  if Request.Document = '/broken' then raise Exception.Create('the script broke');\n"
      "end;\n");
  Start({file});
  struct TCase {
    const char* Document;
    int Code;
    const char* Message;
    const char* Content;
  } cases[] = {
      {"/refused", 403, "Not for you", "Ask the studio"},
      {"/gone", 410, "Gone", "Gone"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Document);
    try {
      Answer(Request(test.Document));
      ADD_FAILURE() << "no error";
    } catch (const ERESTException& error) {
      EXPECT_EQ(error.Code(), test.Code);
      EXPECT_EQ(error.Message(), test.Message);
      EXPECT_EQ(error.Content(), test.Content);
    }
  }
  try {
    Answer(Request("/broken"));
    ADD_FAILURE() << "no error";
  } catch (const ERESTException&) {
    ADD_FAILURE() << "an ordinary error became a REST answer";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains("the script broke")) << error.Message().toStdString();
  }
}

// The REST server's thread and the script's own queue thread both call into the script: a request
// that comes while the script handles a long event waits until the event has returned, so that the
// script never runs two of its procedures at once.
TEST_F(ScriptingREST, ARequestDuringALongEventWaitsForItsEnd) {
  const QString file = WriteTempFile(
      "busy.trs",
      "procedure OnExecuteCommand(Command: string);\n"
      "begin\n"
      "  if Command <> 'LONG' then exit;\n"
      "  SystemLog('event begins');\n"
      "  while GetRuntimeData('Release') <> 'yes' do\n"
      "    if GetRuntimeData('Answered') = 'yes' then begin SystemLog('request ran inside the event'); exit; end;\n"
      "  SystemLog('event ends');\n"
      "end;\n"
      "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);\n"
      "begin\n"
      "  SetRuntimeData('Answered', 'yes');\n"
      "  SystemLog('request answered');\n"
      "  Response := CreatePersistentBoolean(True);\n"
      "end;\n");
  QDir().mkpath(TempPath("playout/config"));
  fPlayout->GetConfig()->WriteInteger("scripting", "NotificationScripts", "ScriptEventTimeout", 0);
  WatchSystemLog();
  Start({file});
  fPlayout->GetRemoteController()->ExecuteCommand(QStringLiteral("LONG"));
  ASSERT_TRUE(WaitForSystemLogLine(QStringLiteral("event begins")));

  std::promise<void> requestStarted;
  std::future<QString> answer = std::async(std::launch::async, [&] {
    requestStarted.set_value();
    return Answer(Request(QStringLiteral("/status")));
  });
  requestStarted.get_future().wait();
  // Absent a lock the request would run beside the event now; the event would see its mark. With
  // it, the request has no answer while the event runs, however long it is given.
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  fPlayout->SetRuntimeData(QStringLiteral("Release"), QStringLiteral("yes"));
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(answer.get(), "true");
  // The logger files the lines on its own thread, so the request's may come after its answer; every
  // line is in before the recorder's lines go out of scope.
  EXPECT_TRUE(WaitForSystemLogLine(QStringLiteral("request answered")));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(WatchedSystemLog().filter(QRegularExpression("^(event|request)")),
            QStringList({"event begins", "event ends", "request answered"}));
}

// Scripts talk to other REST servers with clients of their own: the token goes as a bearer
// token, the reply's JSON comes back as the value tree, and a failure raises to the script.
TEST_F(ScriptingREST, ScriptsCallRESTServersThroughClients) {
  Initialize();
  TServerProcess http;
  ASSERT_TRUE(http.Start(QStringLiteral("http_server.py"), {}));
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() =
      QStringLiteral(
          "var Client: IRESTClient; Echo, Upload: IPersistentObject; Headers, Pair: IPersistentArray; i: integer;\n"
          "begin\n"
          "  Client := CreateRESTClientWithToken('%1', 't0ken');\n"
          "  Echo := Client.Get('/echo', nil).AsObject;\n"
          "  SystemLog(Echo.FindString('method', '') + ' ' + Echo.FindString('path', ''));\n"
          "  Headers := Echo.GetValue('headers').AsArray;\n"
          "  for i := 0 to Headers.GetCount - 1 do begin\n"
          "    Pair := Headers.GetItem(i).AsArray;\n"
          "    if Pair.GetItem(0).AsString.GetValue = 'Authorization' then SystemLog(Pair.GetItem(1).AsString.GetValue);\n"
          "  end;\n"
          "  Upload := CreatePersistentObject;\n"
          "  Upload.SetString('title', 'Top 10');\n"
          "  Echo := Client.PostJSON('/echo', Upload).AsObject;\n"
          "  SystemLog(Echo.FindString('method', '') + ' ' + JSONToPersistentStorage(Echo.FindString('body', '')).AsObject.FindString('title', ''));\n"
          "  try\n"
          "    Echo := CreateRESTClientWithCredentials('%1', 'alice', 'wrong').Get('/private', nil).AsObject;\n"
          "  except\n"
          "    on E: Exception do SystemLog('refused: ' + E.Message);\n"
          "  end;\n"
          "end.")
          .arg(http.URL(""))
          .split('\n');
  script.Compile();
  script.Execute();
  EXPECT_EQ(ScriptLines(), QStringList({"GET /echo", "Bearer t0ken", "POST Top 10", "refused: HTTP/1.1 401 Unauthorized"}));
}

}  // namespace
