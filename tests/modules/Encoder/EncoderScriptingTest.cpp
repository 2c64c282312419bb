/*
 * Drives the encoder by script, by notification script and by action list, then reads the outcome
 * from the encoder's own getters. Run and LoadActions bind what they build to the fixture's
 * instance, so its effects land on fEncoder. Messages are delivered later than the call that
 * causes them, so the tests wait until they are idle before they check recorded messages or the
 * results of actions. The last fixture has no encoder and expects the action to raise.
 */
#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderSwitchInputAction.h"
#include "modules/Encoder/TEncoderActions.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"

#include <gtest/gtest.h>

// Scripts and action lists drive the encoder of an instance with one test connection.
class EncoderScripting : public TEncoderTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override { AddTestConnection(iConfig); }

  // Splits the text into the script's lines, then compiles before executing. The script object
  // ends with the call, so a test can only look at what it left behind in the encoder.
  void Run(const QString& iText) {
    TTrevalonScript script(Ref<IInstanceData>(fInstance), nullptr);
    script.Script() = iText.split(QLatin1Char('\n'));
    script.Compile();
    script.Execute();
  }
  // The loader is given the root element, not the document. The temporary document lives until the
  // end of that statement, which covers the whole load.
  Ref<IActionList> LoadActions(const QString& iXML) {
    const Ref<IActionList> list = CreateActionList(Ref<IInstanceData>(fInstance));
    list->LoadFromXML(CreateXMLDocFromXML(iXML)->GetDocumentElement());
    return list;
  }
};

// The function Encoder, the connection list's first item, the types and the constants' numbers.
TEST_F(EncoderScripting, AScriptReachesTheEncoderAndItsFirstConnection) {
  Run(QStringLiteral(R"(begin
  Encoder.GetConnections.GetItem(0).SetCustomCaption('first ' + IntToStr(cdECMetadata) + ' ' +
    IntToStr(DefaultEncoderOptions) + ' ' + IntToStr(MixerOutputs));
  Encoder.SetInputEnabled(eiLine, true);
  if Encoder.GetConnections.GetItem(0).GetState = ecsDisconnected then Encoder.SetDuckLevel(-12);
end.)"));
  // The caption carries the constants out of the script as digits: cdECMetadata is 32772,
  // DefaultEncoderOptions 7 and MixerOutputs 3.
  EXPECT_EQ(fEncoder->GetConnections()->GetItem(0)->GetCustomCaption(), "first 32772 7 3");
  EXPECT_TRUE(fEncoder->GetInputEnabled(eiLine));
  // The level is set only inside the script's if, so -12 also proves that GetState compared equal
  // to ecsDisconnected there.
  EXPECT_EQ(fEncoder->GetDuckLevel(), -12);
}

// The event procedure runs once for each real switch of an input, with the input and its state; a
// script without it is given nothing.
TEST_F(EncoderScripting, OnEncoderInputToggleRunsOncePerRealChange) {
  TTrevalonNotificationScript withEvent(Ref<IInstanceData>(fInstance), 0);
  // The duck level serves as a counter that tells the two directions apart: switching the line
  // input on takes off 1, switching it off takes off 10. Other inputs change nothing.
  withEvent.Script() = QStringList{
      "procedure OnEncoderInputToggle(Input: TEncoderInput; NewState: Boolean);",
      "begin",
      "  if (Input = eiLine) and NewState then Encoder.SetDuckLevel(Encoder.GetDuckLevel - 1)",
      "  else if Input = eiLine then Encoder.SetDuckLevel(Encoder.GetDuckLevel - 10);",
      "end;",
      " begin end."};
  withEvent.Compile();
  TTrevalonNotificationScript withoutEvent(Ref<IInstanceData>(fInstance), 0);
  withoutEvent.Script() = QStringList{"procedure OnLoad; begin end;", " begin end."};
  withoutEvent.Compile();
  // The subscription can be asked for only after Compile, since it depends on the procedure the
  // script contains.
  EXPECT_TRUE(withEvent.SubscribedMessages()->IndexOf(kEncoderInputToggle) >= 0);

  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  // The observer must be in place before the first switch, as the scripts are fed from its record.
  fEncoder->AddObserver(observer.Handle());
  fEncoder->SetDuckLevel(0);
  fEncoder->SetInputEnabled(eiLine, true);
  // Already on, so this call must send no message.
  fEncoder->SetInputEnabled(eiLine, true);
  fEncoder->SetInputEnabled(eiLine, false);
  // Messages still on their way have to reach the observer before it is removed.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  fEncoder->RemoveObserver(observer.Handle());
  // Replays the record to both scripts by hand. The observer is already gone, so nothing the
  // scripts do to the encoder can add to the list being walked.
  for (const TRecordedMessage& message : observer.Messages())
    for (TTrevalonNotificationScript* script : {&withEvent, &withoutEvent})
      for (const Ref<INotificationScriptPlugin>& plugin : script->NotificationScriptPlugins())
        plugin->ProcessMessage(MakeRef<TBaseMessage>(message.MessageType, message.Data, message.Sender));
  // 0 - 1 - 10 = -11. A message for the repeated switch would have made it -12.
  EXPECT_EQ(fEncoder->GetDuckLevel(), -11);
}

// Lists saved with the older per-input actions load as switch actions and are saved as such; each
// action does its one thing to the encoder.
TEST_F(EncoderScripting, ActionListsSwitchTheEncoderAndTranslateOldActions) {
  const Ref<IActionList> list = LoadActions(QStringLiteral(R"(<ActionList>
      <Action Class="EncoderLiveFeedEnable"/>
      <Action Class="EncoderLineInputDisable"/>
      <Action Class="EncoderSwitchInput"/>
      <Action Class="EncodeLocalOutputEnable"/>
      <Action Class="EncoderConnect"/>
    </ActionList>)"));
  ASSERT_EQ(list->GetCount(), 5);
  struct TSwitch {
    TEncoderInput Input;
    bool NewState;
  };
  // What the first three items must load as, in list order. The third has no attributes and gets
  // its values from the defaults.
  const TSwitch switches[] = {{eiMic, true}, {eiLine, false}, {eiMic, true}};
  for (int i = 0; i < 3; ++i) {
    const Ref<IEncoderSwitchInputAction> action = Supports<IEncoderSwitchInputAction>(list->GetItem(i));
    ASSERT_TRUE(action) << i;
    EXPECT_EQ(action->GetInput(), switches[i].Input) << i;
    EXPECT_EQ(action->GetNewState(), switches[i].NewState) << i;
  }
  const QString saved = list->GetXML();
  // Mic and on are the defaults, which a saved action leaves out.
  EXPECT_EQ(saved.count(QLatin1String(R"(<Action Class="EncoderSwitchInput"/>)")), 2) << saved.toStdString();
  // Loading must fill in the same defaults that saving left out, or a saved list would change its
  // meaning.
  const Ref<IEncoderSwitchInputAction> reloaded = Supports<IEncoderSwitchInputAction>(LoadActions(saved)->GetItem(0));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->GetInput(), eiMic);
  EXPECT_TRUE(reloaded->GetNewState());
  // Line and off both differ from the defaults, so both attributes are written.
  EXPECT_TRUE(saved.contains(QLatin1String(R"(<Action Class="EncoderSwitchInput" Input="Line" NewState="off"/>)")));
  EXPECT_TRUE(saved.contains(QLatin1String(R"(<Action Class="EncodeLocalOutputEnable"/>)")));

  // Starts the local output and the line input opposite to what the list sets, so the checks below
  // cannot pass on the initial state.
  fEncoder->SetLocalOutputEnabled(false);
  fEncoder->SetInputEnabled(eiLine, true);
  list->Execute(0, 0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(fEncoder->GetInputEnabled(eiMic));
  EXPECT_FALSE(fEncoder->GetInputEnabled(eiLine));
  EXPECT_TRUE(fEncoder->GetLocalOutputEnabled());
  EXPECT_EQ(fEncoder->GetState(), esConnected);

  LoadActions(QStringLiteral(R"(<ActionList><Action Class="EncoderLocalOutputDisable"/>
      <Action Class="EncoderDisconnect"/></ActionList>)"))
      ->Execute(0, 0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(fEncoder->GetLocalOutputEnabled());
  EXPECT_EQ(fEncoder->GetState(), esDisconnected);
}

// Without audio the module has no encoder: an action says so instead of doing nothing.
class EncoderScriptingWithoutAudio : public EncoderScripting {
protected:
  TInstanceConfigParts InstanceConfigParts() override { return {}; }
  // SetUp and TearDown both go past TEncoderTest to TAudioEngineTest, since there is no encoder
  // here; change them as a pair.
  void SetUp() override { TAudioEngineTest::SetUp(); }
  void TearDown() override { TAudioEngineTest::TearDown(); }
};

TEST_F(EncoderScriptingWithoutAudio, AnActionWithoutEncoderRaises) {
  // Creating the action succeeds without an encoder; the exception is expected from Execute.
  const auto action = MakeRef<TEncoderConnectAction>(Ref<IInstanceData>(fInstance));
  try {
    action->Execute(0, 0);
    // Reached only if Execute returns without raising.
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Encoder not available");
  }
}
