/*
 * Tests the configuration dialog of the action that executes a command on another instance over
 * REST. Setup starts an instance with a REST server on loopback and a user allowed to execute
 * commands, then creates the action. A test opens the dialog through Configure, which fills the
 * widgets and presses OK, and then reads the stored fields back or runs the action. An executed
 * command is seen by an observer on the remote controller of the same instance. Dialogs are modal,
 * so each answer is prepared before the click or call that opens its dialog.
 */
#include "ModalAnswer.h"
#include "RESTTestUsers.h"

#include "modules/REST/GUI/TRESTExecuteCommandActionConfigForm.h"
#include "modules/REST/GUI/TRESTModule.h"
#include "modules/REST/IRESTAction.h"
#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Serialization/ISerializable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The REST action's dialog on an instance whose REST remote listens on loopback: the other
// instance the action reaches is this one.
class RESTActionFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // Must be written before the instance is initialized, which reads it. Port=0 lets the system
    // choose a free port; Port() returns the one actually bound.
    WriteTempFile("config/remote.ini",
                  "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
    CreateInstance({&TRESTModule::ClassInfo()})->Initialize();
    const Ref<IRemoteController> controller = fInstance->GetRemoteController();
    ASSERT_EQ(controller->GetCount(), 1);
    fRemote = Supports<TRESTRemote>(controller->GetItem(0));
    ASSERT_TRUE(fRemote);
    controller->SetActive(true);
    ASSERT_TRUE(fRemote->Server() && fRemote->Server()->GetActive());
    AddTestUser(fRemote->Server()->AuthManager(), "studio", "on air!", "ExecuteCommand");
    fCommands = std::make_unique<TRecordingObserver>(fInstance);
    Supports<IObservable>(controller)->AddObserver(fCommands->Handle());
    fAction = Supports<IRESTExecuteCommandAction>(
        fInstance->GetFactory()->CreateObjectByClassID(IAction::IID, QStringLiteral("RESTExecuteCommand")));
    ASSERT_TRUE(fAction);
  }
  // Releases the action, the observer and the remote before the base class takes down the instance
  // they belong to.
  void TearDown() override {
    fAction = {};
    fCommands.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }

  // Opens the action's dialog as an action list does; iWork fills it, then OK closes it.
  void Configure(const std::function<void(TRESTExecuteCommandActionConfigForm&)>& iWork) {
    bool found = false;
    // Prepared first, because the call that opens the dialog returns only once it is closed. OK is
    // pressed even on a dialog of another class; otherwise the test would hang instead of failing.
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TRESTExecuteCommandActionConfigForm*>(iDialog);
      found = form != nullptr;
      if (form) iWork(*form);
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(fAction), nullptr));
    EXPECT_TRUE(found) << "the action has a dialog of another class";
  }
  // Reads the field through the action's serialization, so it shows what would be saved and not
  // what a dialog holds.
  QVariant Field(const QString& iName) const { return Supports<ISerializable>(fAction)->GetField(iName); }
  int Port() const { return fRemote->Server()->BoundPort(); }
  // The commands the remote controller executed since the last call.
  QStringList Executed() {
    // Messages may arrive after the call that causes them, so the queue has to run empty before
    // the list is read. Clearing it afterwards keeps the commands of one call out of the next.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fCommands->Messages())
      if (message.MessageType == "EXECUTE") result.append(message.Data.value(0).toString());
    fCommands->Clear();
    return result;
  }

  Ref<TRESTRemote> fRemote;
  std::unique_ptr<TRecordingObserver> fCommands;
  Ref<IRESTExecuteCommandAction> fAction;
};

TEST_F(RESTActionFormsGui, EveryFieldRoundTripsAndTheCommandListIsOffered) {
  Configure([&](TRESTExecuteCommandActionConfigForm& ioForm) {
    EXPECT_EQ(ioForm.edPort->value(), 9300);
    const Ref<IStrings> commands = fInstance->GetCommandList();
    ASSERT_GT(commands->GetCount(), 0);
    ASSERT_EQ(ioForm.cbCommand->count(), commands->GetCount());
    for (int i = 0; i < commands->GetCount(); ++i) EXPECT_EQ(ioForm.cbCommand->itemText(i), commands->GetItem(i));
    ioForm.edHost->setText("studio.example");
    ioForm.edPort->setValue(9443);
    ioForm.cbUseSSL->setChecked(true);
    ioForm.edPath->setText("/remote");
    ioForm.edUser->setText("studio");
    ioForm.edPassword->setText("on air!");
    ioForm.edToken->setText("");
    ioForm.cbCommand->setCurrentText("PLAYER 1-1 START");
  });
  const std::pair<const char*, QVariant> stored[] = {
      {"Host", "studio.example"}, {"Port", 9443},          {"UseSSL", true},
      {"Path", "/remote"},        {"User", "studio"},       {"Password", "on air!"},
      {"Token", ""},              {"Command", "PLAYER 1-1 START"},
  };
  // Compared as text, so the port matches whether it is kept as a number or a string.
  for (const auto& [name, value] : stored) EXPECT_EQ(Field(name).toString(), value.toString()) << name;
  // The second dialog is a new one filled from the action, which shows that the stored values also
  // find their way back into the widgets.
  Configure([&](TRESTExecuteCommandActionConfigForm& ioForm) {
    EXPECT_EQ(ioForm.edHost->text(), "studio.example");
    EXPECT_EQ(ioForm.edPort->value(), 9443);
    EXPECT_TRUE(ioForm.cbUseSSL->isChecked());
    EXPECT_EQ(ioForm.edPassword->text(), "on air!");
    EXPECT_EQ(ioForm.cbCommand->currentText(), "PLAYER 1-1 START");
  });
}

// However the path is typed, it is stored with one leading slash and no trailing one, and the
// sign-in goes to the server's token URL below it.
TEST_F(RESTActionFormsGui, ThePathIsStoredWithOneLeadingSlash) {
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"/db", "/db"}, {"db", "/db"}, {"/db/", "/db"}};
  // Named, not a structured binding: the lambda below captures them, which clang 14 cannot.
  for (const auto& entry : cases) {
    const char* const typed = entry.first;
    const char* const path = entry.second;
    SCOPED_TRACE(typed);
    Configure([&](TRESTExecuteCommandActionConfigForm& ioForm) {
      ioForm.edHost->setText("127.0.0.1");
      ioForm.edPort->setValue(9300);
      ioForm.edPath->setText(typed);
      // Checked before OK, so the URL must already correct the path as typed: both db and /db/
      // lead to /db/auth/token.
      EXPECT_EQ(ioForm.TokenURL(), QString("http://127.0.0.1:9300%1/auth/token").arg(path));
    });
    EXPECT_EQ(Field("Path").toString(), path);
  }
}

// "Sign In..." puts the token in the field and clears the password it replaces; the saved action
// then reaches the remote with the token. A refused login changes nothing.
TEST_F(RESTActionFormsGui, SignInFillsTheTokenAndClearsThePassword) {
  Configure([&](TRESTExecuteCommandActionConfigForm& ioForm) {
    ioForm.edHost->setText("127.0.0.1");
    ioForm.edPort->setValue(Port());
    ioForm.edUser->setText("studio");
    ioForm.edPassword->setText("typed before");
    ioForm.cbCommand->setCurrentText("JINGLE 7");

    QString refused;
    // The refusal opens a second dialog on top of this one, so its answer is prepared in here,
    // before OK sends the wrong password.
    AnswerNextModal([&](QWidget* iSignIn) {
      iSignIn->findChild<QLineEdit*>("edUser")->setText("studio");
      iSignIn->findChild<QLineEdit*>("edPassword")->setText("wrong");
      AnswerNextModal([&](QWidget* iError) {
        refused = DialogText(iError);
        ClickButton(iError, "OK");
      });
      ClickButton(iSignIn, "OK");
    });
    ioForm.btnSignIn->click();
    EXPECT_TRUE(refused.contains("403")) << refused.toStdString();
    EXPECT_EQ(ioForm.edToken->text(), "");
    EXPECT_EQ(ioForm.edPassword->text(), "typed before");

    AnswerNextModal([](QWidget* iSignIn) {
      iSignIn->findChild<QLineEdit*>("edUser")->setText("studio");
      iSignIn->findChild<QLineEdit*>("edPassword")->setText("on air!");
      ClickButton(iSignIn, "OK");
    });
    ioForm.btnSignIn->click();
    EXPECT_FALSE(ioForm.edToken->text().isEmpty());
    EXPECT_EQ(ioForm.edPassword->text(), "");
    EXPECT_EQ(ioForm.edUser->text(), "studio");
  });
  EXPECT_EQ(Field("Password").toString(), "");
  EXPECT_FALSE(Field("Token").toString().isEmpty());
  // The saved action has no password any more, so the command can only have been accepted because
  // of the token.
  fAction->Execute(-1, 0);
  EXPECT_EQ(Executed(), QStringList{"JINGLE 7"});
}

}  // namespace
