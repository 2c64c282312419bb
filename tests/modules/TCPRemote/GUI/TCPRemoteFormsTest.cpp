/*
 * Checks the configuration dialogs of the TCP client and server remotes and the page that lists
 * remotes. The dialog tests create a remote, open its form, edit the widgets, run the OK handler
 * and read the remote's configuration back. The page test goes the whole way instead: a modal
 * dialog is answered, the remote joins the instance's controller, and saving writes it to the
 * configuration.
 */
#include "ModalAnswer.h"

#include "modules/CoreGUI/ConfigPages/TRemotesConfigPageForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/TCPRemote/GUI/TTCPClientRemoteConfigForm.h"
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"
#include "modules/TCPRemote/GUI/TTCPServerRemoteConfigForm.h"
#include "modules/TCPRemote/TTCPClientRemote.h"
#include "modules/TCPRemote/TTCPServerRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

class TCPRemoteFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    // The core GUI module is loaded as well because the page used in the last test belongs to it.
    CreateInstance({&TCoreGUIModule::ClassInfo(), &TTCPRemoteModule::ClassInfo()})->Initialize();
  }

  // The name of the dialog class registered for a remote. Without an adapter the result is an
  // empty string, so the comparison fails with a message instead of dereferencing null.
  QString DialogFor(const Ref<IInterface>& iRemote) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, iRemote);
    return adapter ? dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name() : QString();
  }
};

TEST_F(TCPRemoteFormsGui, TheClientDialogShowsAndStoresItsSettings) {
  const Ref<TTCPClientRemote> remote = MakeRef<TTCPClientRemote>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(DialogFor(remote), "TTCPClientRemoteConfigForm");
  remote->SetHost("studio-b");
  const std::unique_ptr<TBaseConfigForm> settings(
      TTCPClientRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TTCPClientRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Configure TCP/IP Client");
  EXPECT_EQ(form.edHost->text(), "studio-b");
  // No port was set on the new remote, so this is the client's default; the server below starts
  // with 9302.
  EXPECT_EQ(form.edPort->value(), 9303);
  EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
  form.edPort->setValue(9400);
  // The password has characters outside ASCII on purpose: its 5 characters are 7 bytes in UTF-8,
  // so storing it in a one-byte encoding would give a different base64 text.
  form.edPassword->setText("Grüße");
  form.edCommandPrefix->setText("STUDIO");
  form.cbDummyMode->setChecked(true);
  form.btnOkClick();
  const Ref<IConfigValues> stored = remote->GetConfig();
  // The fallback 0 differs from the expected port, so a missing key fails as well as a wrong
  // value.
  EXPECT_EQ(stored->ReadInteger("Port", 0), 9400);
  EXPECT_EQ(stored->ReadString("Password", {}), "base64:" + QStringLiteral("Grüße").toUtf8().toBase64());
  EXPECT_EQ(stored->ReadString("CommandPrefix", {}), "STUDIO");
  EXPECT_TRUE(stored->ReadOnOff("DummyMode", false));
}

TEST_F(TCPRemoteFormsGui, TheServerDialogShowsAndStoresItsSettings) {
  const Ref<TTCPServerRemote> remote = MakeRef<TTCPServerRemote>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(DialogFor(remote), "TTCPServerRemoteConfigForm");
  const std::unique_ptr<TBaseConfigForm> settings(
      TTCPServerRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TTCPServerRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Configure TCP/IP Server");
  EXPECT_EQ(form.edPort->value(), 9302);
  EXPECT_EQ(form.edPassword->echoMode(), QLineEdit::Password);
  // Two addresses in one field, which must come back as the same single string.
  form.edBindIP->setText("127.0.0.1; 10.0.0.5");
  form.edPassword->setText("secret");
  form.edCommandPrefix->setText("STUDIO");
  form.btnOkClick();
  const Ref<IConfigValues> stored = remote->GetConfig();
  EXPECT_EQ(stored->ReadString("BindIP", {}), "127.0.0.1; 10.0.0.5");
  EXPECT_EQ(stored->ReadString("Password", {}), "base64:" + QByteArray("secret").toBase64());
  EXPECT_EQ(stored->ReadString("CommandPrefix", {}), "STUDIO");
}

// The page "Remote Control" adds a server through its dialog, runs it and stores it.
TEST_F(TCPRemoteFormsGui, TheRemoteListAddsAServerThroughItsDialog) {
  const std::unique_ptr<TBaseConfigPageForm> page(
      TRemotesConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  auto& remotes = dynamic_cast<TRemotesConfigPageForm&>(*page);
  // The answer has to be set up before AddItem, which opens the dialog modally and does not return
  // until it is closed.
  AnswerNextModal([&](QWidget* iDialog) {
    auto& form = dynamic_cast<TTCPServerRemoteConfigForm&>(*iDialog);
    form.edBindIP->setText("127.0.0.1");
    // With port 0 the system chooses a free port when the server starts listening, so the test
    // does not depend on a fixed one.
    form.edPort->setValue(0);
    form.edPassword->setText("pw");
    ClickButton(iDialog, "OK");
  });
  remotes.AddItem(MakeRef<TTCPServerRemote>(Ref<IInstanceData>(fInstance)));
  ASSERT_EQ(fInstance->GetRemoteController()->GetCount(), 1);
  // Saving turns the list into numbered sections, so the first and only remote is read back from
  // "Remote0".
  remotes.SavePermanently();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  EXPECT_EQ(config->ReadString("remote", "Remote0", "Type", ""), "TCPServer");
  EXPECT_EQ(config->ReadString("remote", "Remote0", "BindIP", ""), "127.0.0.1");
  EXPECT_EQ(config->ReadString("remote", "Remote0", "Password", ""), "base64:" + QByteArray("pw").toBase64());
}
