/*
 * Calls the encoder's REST endpoints through EndpointAnswer and compares the answers with state
 * the tests set on the connections themselves. SetUp fetches both configured connections from the
 * encoder and builds the plugin on the same instance, so a change made on a connection shows in
 * the next answer. A path or method without an endpoint gives an empty string, while errors come
 * out as exceptions. The last fixture builds an instance without audio and expects a refusal.
 */
#include "TEncoderTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TEncoderModule.h"
#include "modules/Encoder/TEncoderRESTPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "modules/REST/ERESTException.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

// Two connections of the test kind: the first with 10 listeners, the second switched off, named
// "Backup", with 5.
class EncoderRESTPlugin : public TEncoderTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    AddTestConnection(iConfig);
    // Only the first element names std::pair: the loop's element type is deduced from it, and the
    // plain braces after it convert to that type.
    for (const auto& [key, value] : {std::pair{"Type", "TestConnection"}, {"CustomCaption", "Backup"}, {"Enabled", "off"}})
      iConfig.WriteString("encoder", "Connection1", key, value);
  }
  void SetUp() override {
    TEncoderTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    const Ref<IEncoderConnectionList> connections = fEncoder->GetConnections();
    ASSERT_EQ(connections->GetCount(), 2);
    fFirst = Supports<TTestEncoderConnection>(connections->GetItem(0));
    fSecond = Supports<TTestEncoderConnection>(connections->GetItem(1));
    fFirst->SetListenerCount(10);
    fSecond->SetListenerCount(5);
    fPlugin = MakeRef<TEncoderRESTPlugin>(Ref<IInstanceData>(fInstance));
  }
  // The references are dropped before the base class takes the instance down, so the fixture holds
  // neither plugin nor connections past that point.
  void TearDown() override {
    fPlugin = nullptr;
    fFirst = fSecond = nullptr;
    TEncoderTest::TearDown();
  }

  // Held as the test class rather than the interface, to reach SetListenerCount, ChangeState and
  // the recorded titles.
  Ref<TTestEncoderConnection> fFirst, fSecond;
  Ref<TEncoderRESTPlugin> fPlugin;
};

TEST_F(EncoderRESTPlugin, TheEndpointsAnswerWithTheirJSON) {
  // 2.5 seconds pass with no source playing, which /encoder/silence answers as the whole number 2.
  Play(2500);
  struct TCase {
    QString Method, Path, Answer;
  };
  // The total counts the switched-off connection too: 10 + 5 = 15.
  for (const TCase& c : std::vector<TCase>{
           {"GET", "/encoder/summary",
            R"({"Connections":[{"Name":"Test connection","Enabled":true,"Connected":false,"Listeners":10},)"
            R"({"Name":"Backup","Enabled":false,"Connected":false,"Listeners":5}],"Connected":false,"Listeners":15})"},
           {"GET", "/encoder/connected", "false"},
           {"GET", "/encoder/listeners", "15"},
           {"GET", "/encoder/silence", "2"},
           {"GET", "/encoder/connection/1/summary",
            R"({"Name":"Backup","Enabled":false,"Connected":false,"Listeners":5})"},
           {"GET", "/encoder/connection/0/name", R"("Test connection")"},
           {"GET", "/encoder/connection/1/name", R"("Backup")"},
           {"GET", "/encoder/connection/1/enabled", "false"},
           {"GET", "/encoder/connection/0/connected", "false"},
           {"GET", "/encoder/connection/0/listeners", "10"},
           // Paths and methods no endpoint has: the remote answers 404.
           {"GET", "/encoder/connection/x/name", ""},
           {"GET", "/encoder/connection/0/name/", ""},
           {"GET", "/encoder/streamtitle", ""},
           {"POST", "/encoder/summary", ""},
       }) {
    // As JSON values: the object model writes an object's members by name.
    const QString answer = EndpointAnswer(*fPlugin, c.Method, c.Path);
    // QJsonDocument takes an array or object at the top level, so a bare 15 or false is wrapped
    // first: 15 becomes [15], and an empty answer becomes [].
    EXPECT_EQ(QJsonDocument::fromJson(("[" + answer + "]").toUtf8()),
              QJsonDocument::fromJson(("[" + c.Answer + "]").toUtf8()))
        << c.Path.toStdString() << ": " << answer.toStdString();
    // An answer of blanks would also parse as an empty array, so emptiness is compared on the
    // strings.
    EXPECT_EQ(answer.isEmpty(), c.Answer.isEmpty()) << c.Path.toStdString();
  }
  Execute("ENCODER CONNECT");
  // One connected item is enough for the encoder's answer to turn true; the second is left alone.
  fFirst->ChangeState(ecsConnected);
  EXPECT_EQ(EndpointAnswer(*fPlugin, "GET", "/encoder/connected"), "true");
  EXPECT_EQ(EndpointAnswer(*fPlugin, "GET", "/encoder/connection/0/connected"), "true");
}

// An index beyond the list is the list's index error, which the remote answers with 500; a number
// beyond the integers too, never the first connection.
TEST_F(EncoderRESTPlugin, AnIndexBeyondTheListIsAnError) {
  // Index 2 is the first past a list of two. 4294967296 is 2 to the power of 32, whose low 32 bits
  // are 0, so a conversion that cut it short would pick connection 0.
  for (const char* path : {"/encoder/connection/2/name", "/encoder/connection/4294967296/name"})
    EXPECT_THROW(EndpointAnswer(*fPlugin, "GET", path), Exception) << path;
}

TEST_F(EncoderRESTPlugin, TheStreamTitleGoesToEveryConnection) {
  struct TCase {
    QString Parameters;
    QString Title;
    bool Immediately;
  };
  // Parameters come one to a line. The value 1 sets the flag, the word true does not. The case
  // without parameters runs after News, so its empty title shows that the old one was overwritten.
  for (const TCase& c : std::vector<TCase>{{"title=Morning Show\nimmediately=1", "Morning Show", true},
                                           {"title=News\nimmediately=true", "News", false},
                                           {"", "", false}}) {
    EXPECT_EQ(EndpointAnswer(*fPlugin, "POST", "/encoder/streamtitle", c.Parameters), R"("ok")");
    for (const Ref<TTestEncoderConnection>& connection : {fFirst, fSecond}) {
      EXPECT_EQ(connection->fTitle, c.Title);
      EXPECT_EQ(connection->fTitleImmediately, c.Immediately);
    }
  }
}

// Without audio the module makes no encoder, and the endpoints say so.
class EncoderRESTPluginWithoutAudio : public TInstanceTest {};

TEST_F(EncoderRESTPluginWithoutAudio, EveryEndpointAnswers503) {
  CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TEncoderModule::ClassInfo()}, {});
  fInstance->Initialize();
  // The plugin can be built without an encoder; the refusal comes when an endpoint is called.
  const Ref<TEncoderRESTPlugin> plugin = MakeRef<TEncoderRESTPlugin>(Ref<IInstanceData>(fInstance));
  for (const char* path : {"/encoder/summary", "/encoder/connected", "/encoder/connection/0/name"}) {
    try {
      // Called by class name because this fixture does not derive from TEncoderTest.
      TEncoderTest::EndpointAnswer(*plugin, "GET", path);
      ADD_FAILURE() << path;
    } catch (const ERESTException& error) {
      EXPECT_EQ(error.Code(), 503);
      EXPECT_EQ(error.Message(), "Encoder not available");
    }
  }
}
