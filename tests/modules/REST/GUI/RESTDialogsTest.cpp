#include "ModalAnswer.h"
#include "RESTTestUsers.h"

#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/CoreGUI/ConfigPages/TRemotesConfigPageForm.h"
#include "modules/REST/GUI/TRESTModule.h"
#include "modules/REST/GUI/TRESTRemoteConfigForm.h"
#include "modules/REST/GUI/TSelectItemsForm.h"
#include "modules/REST/GUI/TSimpleAuthConfigForm.h"
#include "modules/REST/GUI/TSimpleAuthConfigUserForm.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("Pässwort 1");

}  // namespace

// The REST module's dialogs on an instance's user store "auth.db", scope "RESTRemote", as a user
// works them: what they store is read back from the file.
class RESTDialogsGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // The program's start-up makes the configuration folder, where the store lives.
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TCoreGUIModule::ClassInfo(), &TRESTModule::ClassInfo()})->Initialize();
    fManager = std::make_unique<TTrevalonAuthManager>(Ref<IInstanceData>(fInstance), TRESTRemote::kScope);
  }
  void TearDown() override {
    fManager.reset();
    TInstanceTest::TearDown();
  }

  // The store's users by name as "name|description|permissions", the permissions "-" for a user
  // without the scope "RESTRemote".
  QStringList StoredUsers() {
    const auto select = fManager->CreateDBConnection()->PrepareStatement(
        "SELECT u.name, u.description, us.scope_id, us.permissions FROM auth_users u LEFT JOIN "
        "auth_user_scopes us "
        "ON us.user_id=u.id AND us.scope_id=:scope_id ORDER BY u.name");
    select->SetIntByName("scope_id", fManager->ScopeID());
    const auto rows = select->ExecuteQueryPrepared();
    QStringList users;
    while (rows->Next())
      users.append(rows->GetString(1) + '|' + rows->GetString(2) + '|' +
                   (rows->IsNull(3) ? QStringLiteral("-") : rows->GetString(4)));
    return users;
  }
  int StoredTokenCount(int iUserID, int iScopeID) {
    const auto select = fManager->CreateDBConnection()->PrepareStatement(
        "SELECT COUNT(*) FROM auth_tokens WHERE user_id=:user_id AND scope_id=:scope_id");
    select->SetIntByName("user_id", iUserID);
    select->SetIntByName("scope_id", iScopeID);
    const auto row = select->ExecuteQueryPrepared();
    return row->First() ? row->GetInt(1) : -1;
  }
  bool LogsIn(const QString& iUser, const QString& iPassword) {
    TAuthInfo info;
    return fManager->AuthUserEx(iUser, iPassword, info);
  }
  // Presses the user dialog's OK, which shows a message or question, and answers it with the
  // button; returns its text.
  QString OkAnswering(TSimpleAuthConfigUserForm& ioForm, const QString& iButton) {
    auto shown = std::make_shared<QString>();
    AnswerNextModal([shown, iButton](QWidget* iDialog) {
      *shown = DialogText(iDialog);
      ClickButton(iDialog, iButton);
    });
    ioForm.btnOkClick();
    return *shown;
  }

  std::unique_ptr<TTrevalonAuthManager> fManager;
};

// From the remote's settings through "Manage Users..." and "New" to a user with a typed password
// and a permission chosen among the registered plug-ins: he is in auth.db and logs in with that
// password, whose hash is a PBKDF2 hash.
TEST_F(RESTDialogsGui, AUserCreatedFromTheRemotesSettingsIsStoredAndLogsIn) {
  const Ref<TRESTRemote> remote = MakeRef<TRESTRemote>(Ref<IInstanceData>(fInstance));
  const std::unique_ptr<TBaseConfigForm> settings(
      TRESTRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TRESTRemoteConfigForm&>(*settings);
  QStringList listed, offered;
  AnswerNextModal([&](QWidget* iManagement) {
    auto& management = dynamic_cast<TSimpleAuthConfigForm&>(*iManagement);
    EXPECT_EQ(management.windowTitle(), "User Management");
    EXPECT_FALSE(management.acEdit->isEnabled());
    AnswerNextModal([&](QWidget* iUser) {
      auto& user = dynamic_cast<TSimpleAuthConfigUserForm&>(*iUser);
      EXPECT_EQ(user.windowTitle(), "Create User");
      EXPECT_TRUE(user.cbAllowAccess->isChecked());
      EXPECT_EQ(user.edPassword->text().size(), 16);
      EXPECT_EQ(user.edPassword2->text(), user.edPassword->text());
      EXPECT_FALSE(user.pcMain->isTabVisible(user.pcMain->indexOf(user.tsTokens)));
      user.edLogin->setText("alice");
      user.edDescription->setText("Morning host");
      user.edPassword->setText(kPassword);
      user.edPassword2->setText(kPassword);
      AnswerNextModal([&](QWidget* iSelect) {
        auto& select = dynamic_cast<TSelectItemsForm&>(*iSelect);
        EXPECT_EQ(select.windowTitle(), "Edit Permissions");
        for (int i = 0; i < select.Count(); ++i) offered.append(select.clbItems->item(i)->text());
        select.SetSelected(1, true);
        ClickButton(iSelect, "OK");
      });
      user.btnEditPermissions->click();
      ClickButton(iUser, "OK");
    });
    management.acNew->trigger();
    for (int i = 0; i < management.lvUsers->topLevelItemCount(); ++i)
      listed.append(management.lvUsers->topLevelItem(i)->text(2));
    ClickButton(iManagement, "Close");
  });
  form.btnManageUsers->click();

  EXPECT_EQ(offered,
            (QStringList{"ExecuteCommand (Command execution)", "GeneralRead (General status (read-only))"}));
  EXPECT_EQ(listed, QStringList{"GeneralRead"});
  EXPECT_EQ(StoredUsers(), QStringList{"alice|Morning host|GeneralRead"});
  EXPECT_TRUE(LogsIn("alice", kPassword));
  EXPECT_FALSE(LogsIn("alice", "Passwort 1"));
  EXPECT_TRUE(StoredPasswordHash(*fManager, "alice").contains(":pbkdf2-sha256$"));
}

// An existing user's fields are loaded; a changed description keeps his password, a new password
// typed twice replaces it.
TEST_F(RESTDialogsGui, EditingAUserKeepsHisPasswordUnlessANewOneIsTyped) {
  const int id = AddTestUser(*fManager, "bob", "old secret", "ExecuteCommand");
  {
    TSimpleAuthConfigUserForm user(nullptr, id, *fManager);
    EXPECT_EQ(user.windowTitle(), "Edit User");
    EXPECT_EQ(user.edLogin->text(), "bob");
    EXPECT_TRUE(user.cbAllowAccess->isChecked());
    EXPECT_TRUE(user.edPassword->text().isEmpty());
    EXPECT_FALSE(user.btnEditPermissions->isEnabled());
    user.edDescription->setText("Evening");
    user.btnOkClick();
    EXPECT_EQ(user.result(), QDialog::Accepted);
  }
  EXPECT_EQ(StoredUsers(), QStringList{"bob|Evening|ExecuteCommand"});
  EXPECT_TRUE(LogsIn("bob", "old secret"));

  TSimpleAuthConfigUserForm user(nullptr, id, *fManager);
  user.edPassword->setText(kPassword);
  user.edPassword2->setText(kPassword);
  user.btnOkClick();
  EXPECT_FALSE(LogsIn("bob", "old secret"));
  EXPECT_TRUE(LogsIn("bob", kPassword));
}

// OK refuses what it cannot store with a message and keeps the dialog and the store as they were.
TEST_F(RESTDialogsGui, OkRefusesAMissingLoginOrPasswordAndUnequalPasswords) {
  const int bob = AddTestUser(*fManager, "bob", "old secret", "");
  struct TCase {
    int ID;
    QString Login, Password, Repeated, Message;
  };
  const TCase cases[] = {
      {0, "", "a", "a", "Login name must not be empty."}, {0, "carol", "", "", "Password must not be empty."},
      {0, "carol", "a", "b", "Passwords do not match."},  {bob, "bob", "a", "", "Passwords do not match."},
      {bob, "", "", "", "Login name must not be empty."},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Message.toStdString() + " " + test.Login.toStdString());
    TSimpleAuthConfigUserForm user(nullptr, test.ID, *fManager);
    user.edLogin->setText(test.Login);
    user.edPassword->setText(test.Password);
    user.edPassword2->setText(test.Repeated);
    EXPECT_EQ(OkAnswering(user, "OK"), test.Message);
    EXPECT_NE(user.result(), QDialog::Accepted);
    EXPECT_EQ(StoredUsers(), QStringList{"bob||"});
  }
  EXPECT_TRUE(LogsIn("bob", "old secret"));
}

// Taking the service away asks first: No keeps the dialog open and changes nothing; Yes removes the
// scope with his tokens of it, while his scope and token of another service stay.
TEST_F(RESTDialogsGui, RevokingTheServiceAsksAndDeletesOnlyItsTokens) {
  const int bob = AddTestUser(*fManager, "bob", "old secret", "GeneralRead");
  fManager->IssueToken(std::uint32_t(bob));
  TSimpleAuthManager other(fManager->DBFile(), "DBServer_1");
  AddTestUser(other, "dave", "x", "");
  TSimpleAuthAdministration(other).SaveUser({bob, "bob", {}, true, {}}, {});
  other.IssueToken(std::uint32_t(bob));

  TSimpleAuthConfigUserForm user(nullptr, bob, *fManager);
  ASSERT_EQ(user.lvTokens->topLevelItemCount(), 1);
  user.cbAllowAccess->setChecked(false);
  EXPECT_TRUE(OkAnswering(user, "No").startsWith("Are you sure that you want to revoke"));
  EXPECT_NE(user.result(), QDialog::Accepted);
  EXPECT_EQ(StoredTokenCount(bob, fManager->ScopeID()), 1);
  OkAnswering(user, "Yes");
  EXPECT_EQ(user.result(), QDialog::Accepted);
  EXPECT_EQ(StoredUsers(), (QStringList{"bob||-", "dave||-"}));
  EXPECT_EQ(StoredTokenCount(bob, fManager->ScopeID()), 0);
  EXPECT_EQ(StoredTokenCount(bob, other.ScopeID()), 1);
  EXPECT_FALSE(LogsIn("bob", "old secret"));
}

// Tokens are issued and deleted at once; Copy takes the one selected token.
TEST_F(RESTDialogsGui, TokensAreIssuedCopiedAndDeletedFromTheUserDialog) {
  const int bob = AddTestUser(*fManager, "bob", "old secret", "GeneralRead");
  TSimpleAuthConfigUserForm user(nullptr, bob, *fManager);
  EXPECT_FALSE(user.btnDeleteToken->isEnabled());
  user.btnAddToken->click();
  user.btnAddToken->click();
  ASSERT_EQ(user.lvTokens->topLevelItemCount(), 2);
  EXPECT_EQ(StoredTokenCount(bob, fManager->ScopeID()), 2);
  QTreeWidgetItem* first = user.lvTokens->topLevelItem(0);
  TAuthInfo info;
  EXPECT_TRUE(fManager->AuthToken(first->text(0), info));
  EXPECT_FALSE(first->text(1).isEmpty());
  EXPECT_FALSE(first->text(2).isEmpty());

  first->setSelected(true);
  user.acCopyToken->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), first->text(0));
  user.lvTokens->selectAll();
  EXPECT_FALSE(user.acCopyToken->isEnabled());
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  user.btnDeleteToken->click();
  EXPECT_EQ(user.lvTokens->topLevelItemCount(), 0);
  EXPECT_EQ(StoredTokenCount(bob, fManager->ScopeID()), 0);
}

// Every user of the store is listed, those without the service in grey italics; Delete asks and
// removes the user with everything of his; a reload keeps the focused user.
TEST_F(RESTDialogsGui, UserManagementListsEveryUserAndDeletesAfterAsking) {
  const int alice = AddTestUser(*fManager, "alice", "a", "ExecuteCommand");
  AddTestUser(*fManager, "bob", "b", "", false);
  fManager->IssueToken(std::uint32_t(alice));
  TSimpleAuthConfigForm management(nullptr, *fManager);
  ASSERT_EQ(management.lvUsers->topLevelItemCount(), 2);
  EXPECT_FALSE(management.lvUsers->topLevelItem(0)->font(0).italic());
  EXPECT_TRUE(management.lvUsers->topLevelItem(1)->font(0).italic());
  management.lvUsers->setCurrentItem(management.lvUsers->topLevelItem(1));
  management.acReloadExecute();
  ASSERT_TRUE(management.lvUsers->currentItem());
  EXPECT_EQ(management.lvUsers->currentItem()->text(0), "bob");

  management.lvUsers->setCurrentItem(management.lvUsers->topLevelItem(0));
  EXPECT_TRUE(management.acDelete->isEnabled());
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "No"); });
  management.acDelete->trigger();
  EXPECT_EQ(StoredUsers().size(), 2);
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  management.acDelete->trigger();
  EXPECT_EQ(StoredUsers(), QStringList{"bob||-"});
  EXPECT_EQ(StoredTokenCount(alice, fManager->ScopeID()), 0);
  ASSERT_EQ(management.lvUsers->topLevelItemCount(), 1);
}

// The permission editor checks the plug-ins the text names and writes the checked ones in the
// plug-ins' order; permissions for plug-ins this program lacks stay; Cancel changes nothing.
TEST_F(RESTDialogsGui, ThePermissionEditorKeepsPermissionsOfPluginsItDoesNotOffer) {
  const Ref<TRESTRemote> remote = MakeRef<TRESTRemote>(Ref<IInstanceData>(fInstance));
  const std::unique_ptr<TBaseConfigForm> settings(
      TRESTRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TRESTRemoteConfigForm&>(*settings);
  QString permissions = "Encoder, GeneralRead";
  std::vector<bool> checked;
  AnswerNextModal([&](QWidget* iSelect) {
    auto& select = dynamic_cast<TSelectItemsForm&>(*iSelect);
    for (int i = 0; i < select.Count(); ++i) checked.push_back(select.GetSelected(i));
    select.SetSelected(0, true);
    ClickButton(iSelect, "OK");
  });
  form.EditPermissions(permissions);
  EXPECT_EQ(checked, (std::vector<bool>{false, true}));
  EXPECT_EQ(permissions, "ExecuteCommand,GeneralRead,Encoder");
  AnswerNextModal([](QWidget* iSelect) { ClickButton(iSelect, "Cancel"); });
  form.EditPermissions(permissions);
  EXPECT_EQ(permissions, "ExecuteCommand,GeneralRead,Encoder");
}

// The module registers the dialog for REST remotes; it shows and stores the remote's settings.
TEST_F(RESTDialogsGui, TheRemotesSettingsDialogShowsAndStoresItsSettings) {
  const Ref<TRESTRemote> remote = MakeRef<TRESTRemote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TRESTRemoteConfigForm");

  remote->SetField("ServerMode", 2);
  remote->SetField("SSLCertificateFile", "/etc/station/cert.pem");
  const std::unique_ptr<TBaseConfigForm> settings(
      TRESTRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TRESTRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Configure REST Remote");
  EXPECT_EQ(form.cbServerMode->count(), 3);
  EXPECT_EQ(form.cbServerMode->currentText(), "HTTP and HTTPS");
  EXPECT_EQ(form.edPort->value(), 9300);
  EXPECT_EQ(form.edSSLPort->value(), 9301);
  EXPECT_EQ(form.edSSLCertificateFile->text(), "/etc/station/cert.pem");
  // Plain HTTP on an address other computers reach is warned of.
  struct TWarningCase {
    int Mode;
    const char* BindAddress;
    bool Warned;
  } warnings[] = {{0, "", true}, {2, "10.0.0.5", true}, {0, "127.0.0.1", false}, {1, "", false}};
  for (const TWarningCase& test : warnings) {
    form.cbServerMode->setCurrentIndex(test.Mode);
    form.edBindAddress->setText(test.BindAddress);
    EXPECT_EQ(!form.lblPlainHTTPWarning->isHidden(), test.Warned) << test.Mode << " " << test.BindAddress;
  }
  form.cbServerMode->setCurrentIndex(1);
  form.edSSLPort->setValue(9443);
  form.edBindAddress->setText("127.0.0.1");
  form.edSSLKeyFile->setText("/etc/station/key.pem");
  form.btnOkClick();
  EXPECT_EQ(remote->GetField("ServerMode").toInt(), 1);
  EXPECT_EQ(remote->GetField("SSLPort").toInt(), 9443);
  EXPECT_EQ(remote->GetField("BindAddress").toString(), "127.0.0.1");
  EXPECT_EQ(remote->GetField("SSLKeyFile").toString(), "/etc/station/key.pem");
}

// The remote list of the configuration utility adds a REST remote through its settings dialog and
// saves it with those settings.
TEST_F(RESTDialogsGui, TheRemoteListAddsARESTRemoteThroughItsSettingsDialog) {
  const std::unique_ptr<TBaseConfigPageForm> page(
      TRemotesConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  auto& remotes = dynamic_cast<TRemotesConfigPageForm&>(*page);
  QString shown;
  AnswerNextModal([&](QWidget* iDialog) {
    auto& form = dynamic_cast<TRESTRemoteConfigForm&>(*iDialog);
    shown = form.windowTitle();
    form.edPort->setValue(9400);
    ClickButton(iDialog, "OK");
  });
  remotes.AddItem(MakeRef<TRESTRemote>(Ref<IInstanceData>(fInstance)));
  EXPECT_EQ(shown, "Configure REST Remote");
  ASSERT_EQ(fInstance->GetRemoteController()->GetCount(), 1);
  remotes.SavePermanently();
  EXPECT_EQ(fInstance->GetConfig()->ReadString("remote", "Remote0", "Type", ""), "REST");
  EXPECT_EQ(fInstance->GetConfig()->ReadString("remote", "Remote0", "Port", ""), "9400");
}
