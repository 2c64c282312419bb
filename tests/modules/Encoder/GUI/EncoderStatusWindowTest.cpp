/*
 * Checks the encoder's status window, its option dialog and the dialog of the action that switches
 * an input. The fixture lets the base class build the encoder from three configured connections,
 * then creates the window on the same instance. The tests change the encoder by command, by setter
 * or by clicking, and compare the widgets with the encoder's state. A change made outside the
 * window reaches it as a message, so those tests wait for the messages to run out before they
 * look. The dialogs are found through the adapter of the object they edit, as opposed to being
 * constructed directly.
 */
#include "TEncoderTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/GUI/TEncoderGUIModule.h"
#include "modules/Encoder/GUI/TEncoderStatusToolWindowConfigForm.h"
#include "modules/Encoder/GUI/TEncoderStatusToolWindowForm.h"
#include "modules/Encoder/GUI/TEncoderSwitchInputActionConfigForm.h"
#include "modules/Encoder/IEncoderConfigPage.h"
#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TEncoderActions.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TToolWindowList.h"
#include "GUI/TALButton.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

// The status window on the real encoder of an instance on the no-audio output, with three
// connections of the test kind whose states and listener counts the test sets: the third is
// disabled.
class EncoderStatusWindowGui : public TEncoderTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TEncoderGUIModule::ClassInfo()};
  }
  void ConfigureInstance(IConfiguration& iConfig) override {
    AddTestConnection(iConfig);
    // The captions are the names by which the window's tooltip lists the connections.
    iConfig.WriteString("encoder", "Connection0", "CustomCaption", "North");
    iConfig.WriteString("encoder", "Connection1", "Type", "TestConnection");
    iConfig.WriteString("encoder", "Connection1", "CustomCaption", "South");
    iConfig.WriteString("encoder", "Connection2", "Type", "TestConnection");
    iConfig.WriteString("encoder", "Connection2", "CustomCaption", "Spare");
    iConfig.WriteOnOff("encoder", "Connection2", "Enabled", false);
  }
  void SetUp() override {
    TEncoderTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // window would be built on an instance that may not be there.
    if (HasFatalFailure()) return;
    fWindow = std::make_unique<TEncoderStatusToolWindowForm>(nullptr, Ref<IInstanceData>(fInstance));
    fWindow->resize(300, fWindow->GetPreferredHeight());
  }
  void TearDown() override {
    // The window uses the instance and its encoder, so it is destroyed before the base class tears
    // down.
    fWindow.reset();
    TEncoderTest::TearDown();
  }
  // Gives the connection as its test class, whose setters let a test dictate state and listener
  // count.
  Ref<TTestEncoderConnection> Connection(int iIndex) {
    return Supports<TTestEncoderConnection>(fEncoder->GetConnections()->GetItem(iIndex));
  }
  // The face colour of a button as painted, away from its border and caption.
  static QColor Face(TALButton& iButton) {
    // The fixed size keeps pixel (3, 3) on the face whatever the layout did. grab() renders the
    // button even though the window is never shown.
    iButton.resize(80, 30);
    return iButton.grab().toImage().pixelColor(3, 3);
  }

  std::unique_ptr<TEncoderStatusToolWindowForm> fWindow;
};

TEST_F(EncoderStatusWindowGui, TheStateCountsEnabledConnectionsAndTheirListeners) {
  struct TCase {
    const char* Name;
    bool Connect;
    bool Enabled[3];
    TEncoderConnectionState States[3];
    int Listeners[3];
    QString Text;
    QString Button;
    QString Hint;
  };
  // In the first case the third connection is connected with 5 listeners but disabled, so the text
  // says 1/2 and 7, not 2/3 and 12. A connection in error still counts towards the total, which
  // gives 0/2. With none enabled the text is "No connections", yet the button still offers
  // "Disconnect" because the encoder itself is connected.
  const TCase cases[] = {
      {"one of two online", true, {true, true, false}, {ecsConnected, ecsConnecting, ecsConnected}, {7, 0, 5},
       "Connecting... (1/2) - Listeners: 7", "Disconnect",
       "North - connected - 7 listeners\nSouth - connecting...\nSpare - disabled"},
      {"both online", true, {true, true, false}, {ecsConnected, ecsConnected, ecsConnected}, {7, 3, 5},
       "Online (2/2) - Listeners: 10", "Disconnect",
       "North - connected - 7 listeners\nSouth - connected - 3 listeners\nSpare - disabled"},
      {"none enabled", true, {false, false, false}, {ecsConnected, ecsError, ecsConnected}, {7, 0, 5},
       "No connections", "Disconnect", "North - disabled\nSouth - disabled\nSpare - disabled"},
      {"an error", true, {true, true, false}, {ecsError, ecsDisconnected, ecsConnected}, {0, 0, 5},
       "Connecting... (0/2) - Listeners: 0", "Disconnect",
       "North - Error\nSouth - disconnected\nSpare - disabled"},
      {"disconnected", false, {true, true, false}, {ecsDisconnected, ecsDisconnected, ecsDisconnected}, {0, 0, 0},
       "Offline", "Connect", "North - disconnected\nSouth - disconnected\nSpare - disabled"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The command comes before the setters, so whatever it does to the connections is overwritten
    // by the values of the case. All three connections are set each time because the cases share
    // one window and encoder.
    Execute(c.Connect ? "ENCODER CONNECT" : "ENCODER DISCONNECT");
    for (int i = 0; i < 3; ++i) {
      const Ref<TTestEncoderConnection> connection = Connection(i);
      connection->SetEnabled(c.Enabled[i]);
      connection->ChangeState(c.States[i]);
      connection->SetListenerCount(c.Listeners[i]);
    }
    // The window hears the encoder's change message, nothing else.
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fWindow->lblState->text(), c.Text);
    EXPECT_EQ(fWindow->btnConnect->text(), c.Button);
    EXPECT_EQ(fWindow->pnlMiddle->toolTip(), c.Hint);
    // The meter follows the encoder's own state, not the connections: with none enabled it is
    // still lit.
    EXPECT_EQ(fWindow->fPeakmeter->Muted(), !c.Connect);
  }
}

TEST_F(EncoderStatusWindowGui, ConnectDisconnectsAndTheStateTextOpensTheEncoderPage) {
  // The click is followed by checks without a wait, so encoder, caption and meter must all have
  // changed when click() returns.
  fWindow->btnConnect->click();
  EXPECT_EQ(fEncoder->GetState(), esConnected);
  EXPECT_EQ(fWindow->btnConnect->text(), "Disconnect");
  EXPECT_FALSE(fWindow->fPeakmeter->Muted());
  fWindow->btnConnect->click();
  EXPECT_EQ(fEncoder->GetState(), esDisconnected);
  EXPECT_EQ(fWindow->lblState->text(), "Offline");
  EXPECT_TRUE(fWindow->fPeakmeter->Muted());

  std::vector<TGUID> pages;
  // The callback stands in for opening the control panel and records the page asked for. It holds
  // pages by reference, so it must not be called once the test has ended.
  fWindow->SetOnRunControlPanel([&pages](QObject*, const TGUID& iPage) { pages.push_back(iPage); });
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers the double click before it returns, so the list can be read at once.
  // Comparing it with a one-element vector also catches a second call.
  QApplication::sendEvent(fWindow->lblState, &click);
  EXPECT_EQ(pages, std::vector<TGUID>{IEncoderConfigPage::IID});
}

// MIC and LINE switch the live inputs and show the input's state in the skin's colours, also when
// the input was switched elsewhere.
TEST_F(EncoderStatusWindowGui, TheInputButtonsSwitchTheLiveInputsAndShowTheirState) {
  const QColor active(231, 76, 60);
  struct TCase {
    TALButton* Button;
    TEncoderInput Input;
  };
  for (const TCase& c : {TCase{fWindow->btnMic, eiMic}, TCase{fWindow->btnLine, eiLine}}) {
    SCOPED_TRACE(c.Button->objectName().toStdString());
    // The click toggles, so the input has to start off for the click to turn it on.
    ASSERT_FALSE(fEncoder->GetInputEnabled(c.Input));
    EXPECT_NE(Face(*c.Button), active);
    c.Button->click();
    EXPECT_TRUE(fEncoder->GetInputEnabled(c.Input));
    EXPECT_EQ(Face(*c.Button), active);
    EXPECT_EQ(c.Button->FontSettings().Color, clWhite);
    // Switches the input off behind the window's back. Unlike the click, this is seen only after
    // the encoder's message has been handled, hence the wait.
    fEncoder->SetInputEnabled(c.Input, false);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_NE(Face(*c.Button), active);
  }
}

TEST_F(EncoderStatusWindowGui, TheOptionsDecideTheButtonsAndTheHeight) {
  EXPECT_EQ(fWindow->Options(), (TStreamingToolWindowOptions{stwoShowMicButton, stwoShowLineButton}));
  // The height with both buttons is the reference for the cases below.
  const int withButtons = fWindow->GetPreferredHeight();
  struct TCase {
    TStreamingToolWindowOptions Options;
    bool Mic;
    bool Line;
  };
  const TCase cases[] = {
      {{stwoShowMicButton, stwoShowLineButton}, true, true},
      {{stwoShowMicButton}, true, false},
      {{stwoShowLineButton}, false, true},
      {{}, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(TStreamingToolWindowOptions::ToString(c.Options).toStdString());
    fWindow->SetOptions(c.Options);
    // isHidden() tells whether the button itself was hidden. isVisible() would be false
    // throughout, as the window is never shown.
    EXPECT_EQ(!fWindow->btnMic->isHidden(), c.Mic);
    EXPECT_EQ(!fWindow->btnLine->isHidden(), c.Line);
    EXPECT_EQ(fWindow->pnlButtons->isHidden(), !c.Mic && !c.Line);
    // The buttons share one row, so either of them alone keeps the full height; only the empty set
    // changes it.
    EXPECT_EQ(fWindow->GetPreferredHeight() == withButtons, c.Mic || c.Line);
    // The default passed is the opposite of the expected value, so a key that was not written
    // fails the check. With the button on, the default is off, and only a stored "on" can give
    // true.
    EXPECT_EQ(fWindow->GetConfig()->ReadOnOff("ShowMicButton", !c.Mic), c.Mic);
    EXPECT_EQ(fWindow->GetConfig()->ReadOnOff("ShowLineButton", !c.Line), c.Line);
  }
  // The meter stays lit offline with the option.
  fWindow->SetOptions({stwoAlwaysShowLevel});
  // The encoder was never connected in this test, so only the option can keep the meter lit.
  EXPECT_FALSE(fWindow->fPeakmeter->Muted());
}

// A station configured before the window was renamed keeps it: the older type creates it, its
// missing keys are off, and the dialog edits its options.
TEST_F(EncoderStatusWindowGui, AnOlderSectionCreatesTheWindowAndTheDialogEditsItsOptions) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "BassStreamingStatus");
  // Only this key is written. A window created without a section starts with both buttons, so the
  // missing microphone key has to be read as off here.
  config->WriteOnOff("screenobjects", "ScreenObject0", "ShowLineButton", true);
  const auto list = MakeRef<TToolWindowList>(Ref<IInstanceData>(fInstance));
  list->SetConfig(config->ReadMultiSectionValues("screenobjects", "ScreenObject"));
  ASSERT_EQ(list->GetCount(), 1);
  const Ref<IToolWindow> entry = Supports<IToolWindow>(list->GetListItem(0));
  auto* window = dynamic_cast<TEncoderStatusToolWindowForm*>(entry->GetForm());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Options(), TStreamingToolWindowOptions{stwoShowLineButton});

  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fInstance), entry);
  ASSERT_TRUE(adapter);
  // A cast to a reference throws on a wrong type, so an adapter of another kind fails the test
  // here.
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  std::unique_ptr<TEncoderStatusToolWindowConfigForm> dialog(dynamic_cast<TEncoderStatusToolWindowConfigForm*>(
      dialogClass.CreateDialog(nullptr, nullptr, entry, Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->pcMain->tabText(0), "Options");
  ASSERT_EQ(dialog->clbOptions->count(), 3);
  EXPECT_EQ(dialog->clbOptions->item(2)->text(), "Show audio level when offline");
  EXPECT_EQ(dialog->clbOptions->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(dialog->clbOptions->item(1)->checkState(), Qt::Checked);
  // Both boxes are swapped, so the result differs from the loaded options in each of them.
  dialog->clbOptions->item(0)->setCheckState(Qt::Checked);
  dialog->clbOptions->item(1)->setCheckState(Qt::Unchecked);
  dialog->Save();
  // The window that is already open must take the options over from Save(), without being created
  // again.
  EXPECT_EQ(window->Options(), TStreamingToolWindowOptions{stwoShowMicButton});
  EXPECT_FALSE(window->btnMic->isHidden());
  EXPECT_TRUE(window->btnLine->isHidden());
}

TEST_F(EncoderStatusWindowGui, TheSwitchActionDialogRoundTripsInputAndState) {
  const auto action = MakeRef<TEncoderSwitchInputAction>(Ref<IInstanceData>(fInstance));
  // Line and off are the starting values; the dialog must show them first, and both are changed
  // below so that a Save() without effect is noticed.
  action->SetInput(eiLine);
  action->SetNewState(false);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fInstance), action);
  ASSERT_TRUE(adapter);
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  std::unique_ptr<TEncoderSwitchInputActionConfigForm> dialog(dynamic_cast<TEncoderSwitchInputActionConfigForm*>(
      dialogClass.CreateDialog(nullptr, nullptr, action, Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->pcMain->tabText(0), "Settings");
  ASSERT_EQ(dialog->cbInput->count(), kEncoderInputCount);
  EXPECT_EQ(dialog->cbInput->currentText(), "Line Input");
  EXPECT_TRUE(dialog->rbOff->isChecked());
  EXPECT_FALSE(dialog->rbOn->isChecked());
  // The enum value is used as the row, so the entries of the box must stay in the order of
  // TEncoderInput.
  dialog->cbInput->setCurrentIndex(eiAux);
  dialog->rbOn->setChecked(true);
  dialog->Save();
  EXPECT_EQ(action->GetInput(), eiAux);
  EXPECT_TRUE(action->GetNewState());
}
