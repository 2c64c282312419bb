#include "DBServerTestLibrary.h"
#include "ModalAnswer.h"
#include "RESTTestUsers.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBClient/GUI/TDBClientDatabaseConfigForm.h"
#include "modules/DBClient/GUI/TDBClientModule.h"
#include "modules/DBClient/TDBClientDatabase.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/TSimpleAuthManager.h"

#include "DB/SQL/TDBConnectionLite.h"
#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The dialog of a connection to a database server that the test serves on loopback, with the user
// "studio" in the server's scope.
class DBClientFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TCoreModule::ClassInfo(), &TDBClientModule::ClassInfo()})->Initialize();
    fLibraryID = CreateServedLibrary(TempPath("library.trdb"), TempPath("library/music"));
    fLibrary = MakeRef<TDBConnectionLite>(fInstance);
    fLibrary->SetFilename(TempPath("library.trdb"));
    fLibrary->SetDatabaseID(fLibraryID);
    fLibrary->SetActiveSync();
    {
      TSimpleAuthManager store(TempPath("config/auth.db"), "DBServer_" + fLibrary->GetUniqueID());
      AddTestUser(store, "studio", "pw", R"({"UserLevel":"Admin"})");
    }
    fSlot = MakeRef<TDBServerSlot>(fInstance, fLibrary);
    fSlot->SetPort(0);
    fSlot->SetEnabled(true);
    fSlot->SetActive(true);
    ASSERT_NE(fSlot->BoundPort(), 0);
    fConnection = MakeRef<TDBClientDatabase>(fInstance);
  }
  void TearDown() override {
    fConnection = {};
    fSlot->SetActive(false);
    fSlot = {};
    fLibrary->SetActive(false);
    fLibrary = {};
    TInstanceTest::TearDown();
  }

  // Opens the connection's dialog as the database list does; iWork fills it, then OK closes it.
  // A connection saved without a database ID asks whether to fetch it (iAsksForID); No here.
  void Configure(const std::function<void(TDBClientDatabaseConfigForm&)>& iWork, bool iAsksForID = true) {
    bool found = false;
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TDBClientDatabaseConfigForm*>(iDialog);
      found = form != nullptr;
      if (form) iWork(*form);
      if (iAsksForID) AnswerNextModal([](QWidget* iQuestion) { ClickButton(iQuestion, "No"); });
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(fConnection), nullptr));
    EXPECT_TRUE(found) << "the connection has a dialog of another class";
  }
  void PointAtTheServer(TDBClientDatabaseConfigForm& ioForm) const {
    ioForm.edHost->setText("127.0.0.1");
    ioForm.edPort->setValue(fSlot->BoundPort());
  }
  // Clicks the button and answers the message it shows with OK; the message's text.
  static QString MessageOf(QPushButton& iButton) {
    QString text;
    AnswerNextModal([&](QWidget* iMessage) {
      text = DialogText(iMessage);
      ClickButton(iMessage, "OK");
    });
    iButton.click();
    return text;
  }
  // Signs in with the password in the sign-in dialog; the message shown for a refusal.
  static QString SignIn(TDBClientDatabaseConfigForm& ioForm, const QString& iPassword) {
    QString refused;
    AnswerNextModal([&](QWidget* iSignIn) {
      iSignIn->findChild<QLineEdit*>("edUser")->setText("studio");
      iSignIn->findChild<QLineEdit*>("edPassword")->setText(iPassword);
      if (iPassword != "pw")
        AnswerNextModal([&](QWidget* iError) {
          refused = DialogText(iError);
          ClickButton(iError, "OK");
        });
      ClickButton(iSignIn, "OK");
    });
    ioForm.btnSignIn->click();
    return refused;
  }

  QString fLibraryID;
  Ref<TDBConnectionLite> fLibrary;
  Ref<TDBServerSlot> fSlot;
  Ref<TDBClientDatabase> fConnection;
};

// However the path is typed, it is stored with one leading slash and no trailing one, and the token
// and API URLs lie below it.
TEST_F(DBClientFormGui, ThePathIsStoredWithOneLeadingSlash) {
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"/db", "/db"}, {"db", "/db"}, {"/db/", "/db"}};
  // Named, not a structured binding: the lambda below captures them, which clang 14 cannot.
  for (const auto& entry : cases) {
    const char* const typed = entry.first;
    const char* const path = entry.second;
    SCOPED_TRACE(typed);
    Configure([&](TDBClientDatabaseConfigForm& ioForm) {
      EXPECT_EQ(ioForm.edPort->value(), 8840);
      ioForm.edHost->setText("db.example");
      ioForm.edPath->setText(typed);
      EXPECT_EQ(ioForm.ServerURL("/auth/token"), QString("http://db.example:8840%1/auth/token").arg(path));
      EXPECT_EQ(ioForm.ServerURL("/api/v1"), QString("http://db.example:8840%1/api/v1").arg(path));
    });
    EXPECT_EQ(fConnection->GetPath(), path);
  }
}

// OK stores the server and the token, and leaves every other setting of the connection as it was.
TEST_F(DBClientFormGui, OKWritesTheServerAndTheTokenAndNothingElse) {
  fConnection->SetDatabaseID(fLibraryID);
  const Ref<IStrings> before = fConnection->GetConfig()->AsStrings();
  Configure([](TDBClientDatabaseConfigForm& ioForm) {
    ioForm.edHost->setText("db.example");
    ioForm.edPort->setValue(8850);
    ioForm.cbUseSSL->setChecked(true);
    ioForm.edPath->setText("db");
    ioForm.edToken->setText("t0ken");
  }, false);
  const Ref<IStrings> after = fConnection->GetConfig()->AsStrings();

  QStringList changed;
  for (int i = 0; i < after->GetCount(); ++i) {
    const QString key = after->GetName(i);
    if (before->IndexOfName(key) < 0 || before->GetValue(key) != after->GetValueFromIndex(i)) changed << key;
  }
  for (int i = 0; i < before->GetCount(); ++i)
    if (after->IndexOfName(before->GetName(i)) < 0) changed << before->GetName(i);
  changed.sort(Qt::CaseInsensitive);
  EXPECT_EQ(changed, QStringList({"Host", "Path", "Port", "Token", "UseSSL"}));
  EXPECT_EQ(after->GetValue("Host"), "db.example");
  EXPECT_EQ(after->GetValue("Port"), "8850");
  EXPECT_EQ(after->GetValue("UseSSL"), "on");
  EXPECT_EQ(after->GetValue("Path"), "/db");
  EXPECT_EQ(after->GetValue("Token"), "t0ken");
}

TEST_F(DBClientFormGui, SignInFillsTheTokenThatTestLoginAndTheStoragesUse) {
  Configure([&](TDBClientDatabaseConfigForm& ioForm) {
    PointAtTheServer(ioForm);
    // No token, no login test.
    EXPECT_FALSE(ioForm.btnTokenTestLogin->isEnabled());

    ioForm.edToken->setText("kept");
    const QString refused = SignIn(ioForm, "wrong");
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(ioForm.edToken->text(), "kept");
    EXPECT_TRUE(MessageOf(*ioForm.btnTokenTestLogin).contains("401")) << "a wrong token shows the server's answer";

    AnswerNextModal([](QWidget* iSignIn) { static_cast<QDialog*>(iSignIn)->reject(); });
    ioForm.btnSignIn->click();
    EXPECT_EQ(ioForm.edToken->text(), "kept");

    EXPECT_EQ(SignIn(ioForm, "pw"), "");
    ASSERT_NE(ioForm.edToken->text(), "kept");
    EXPECT_TRUE(ioForm.btnTokenTestLogin->isEnabled());
    EXPECT_EQ(MessageOf(*ioForm.btnTokenTestLogin), "Login OK.");

    ioForm.btnStorageRetrieve->click();
    ASSERT_EQ(ioForm.vstStorages->topLevelItemCount(), 1);
    EXPECT_EQ(ioForm.vstStorages->topLevelItem(0)->text(0), "Music");
    ioForm.edDatabaseID->setText(fLibraryID);
  }, false);
  EXPECT_EQ(fConnection->GetHost(), "127.0.0.1");
  EXPECT_EQ(fConnection->GetPort(), fSlot->BoundPort());
  EXPECT_FALSE(fConnection->GetUseSSL());
  EXPECT_EQ(fConnection->GetPath(), "");
  EXPECT_FALSE(fConnection->GetToken().isEmpty());
  fConnection->SetActiveSync();
  EXPECT_EQ(fConnection->GetState(), dsConnected);
  fConnection->SetActive(false);
}

}  // namespace
