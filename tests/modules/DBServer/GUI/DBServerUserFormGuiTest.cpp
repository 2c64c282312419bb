/*
 * Drives the user's configuration dialog through the same entry point as the program and checks
 * the user object afterwards. Each test passes Configure a function that fills the form; Configure
 * registers it as the answer to the next modal dialog, opens the dialog and presses OK. The user
 * in fUser outlives the dialogs, so several runs in one test build on each other. SetUp starts it
 * as "studio" with the password "old".
 */
#include "ModalAnswer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBServer/GUI/TDBServerModule.h"
#include "modules/DBServer/GUI/TDBServerUserConfigForm.h"
#include "modules/DBServer/TDBServerUser.h"

#include "DB/IDBPermissions.h"
#include "GUI/Config/ConfigFormTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class DBServerUserFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // The modules have to be registered and initialised before a dialog is opened for the user.
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo(), &TDBServerModule::ClassInfo()})
        ->Initialize();
    fUser = MakeRef<TDBServerUser>(fInstance);
    fUser->SetLogin("studio");
    fUser->SetPassword("old");
  }

  // Opens the user's dialog as the configuration does, lets iEdit fill it and confirms it with OK.
  bool Configure(const std::function<void(TDBServerUserConfigForm&)>& iEdit) {
    QString title;
    // Has to be registered before the dialog opens, because the configuring call below returns
    // only once the dialog is closed.
    AnswerNextModal([&](QWidget* iDialog) {
      title = iDialog->windowTitle();
      auto* form = dynamic_cast<TDBServerUserConfigForm*>(iDialog);
      // A foreign dialog is recorded as a failure and cancelled, so that the test goes on instead
      // of waiting in it.
      if (!form) {
        ADD_FAILURE() << "another dialog: " << title.toStdString();
        ClickButton(iDialog, "Cancel");
        return;
      }
      iEdit(*form);
      ClickButton(iDialog, "OK");
    });
    const bool confirmed = ConfigureObjectByAdapter(fInstance, Ref<IInterface>(fUser), nullptr);
    // Fails as well when no dialog came up, since the title is then still empty.
    EXPECT_EQ(title, "Configure Database User");
    return confirmed;
  }

  Ref<TDBServerUser> fUser;
};

// What the dialog stores: a new password only when one is typed, the login and description as
// typed; the caption and the login check follow.
TEST_F(DBServerUserFormGui, StoresTheFieldsAndANewPasswordOnlyWhenTyped) {
  struct TCase {
    const char* Login;
    const char* NewPassword;
    const char* Description;
    const char* Caption;
    const char* ValidPassword;
  };
  // The order matters: each row starts from what the row before has stored. The third leaves the
  // password empty and so still logs in with "neu" from the second.
  const TCase cases[] = {
      {"studio", "", "", "studio", "old"},
      {"Studio 2", "neu", "Morning show", "Studio 2 (Morning show)", "neu"},
      {"Studio 2", "", "", "Studio 2", "neu"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Login + std::string(" ") + test.NewPassword);
    // Taken before the dialog opens, to show below that an empty password field leaves the digest
    // as it was.
    const QString digest = fUser->GetPassword();
    ASSERT_TRUE(Configure([&](TDBServerUserConfigForm& ioForm) {
      EXPECT_EQ(ioForm.edLogin->text(), fUser->GetLogin());
      // The field starts empty even though a password is set, so an empty field can stand for
      // "unchanged".
      EXPECT_EQ(ioForm.edPassword->text(), "");
      ioForm.edLogin->setText(test.Login);
      ioForm.edPassword->setText(test.NewPassword);
      ioForm.edDescription->setText(test.Description);
    }));
    EXPECT_EQ(fUser->GetCaption(), test.Caption);
    EXPECT_TRUE(fUser->Authenticate(test.Login, test.ValidPassword));
    if (QString(test.NewPassword).isEmpty()) {
      EXPECT_EQ(fUser->GetPassword(), digest);
    }
  }
  EXPECT_FALSE(fUser->Authenticate("Studio 2", "old"));
  EXPECT_FALSE(fUser->Authenticate("studio 2", "neu"));
}

TEST_F(DBServerUserFormGui, GenerateRandomGivesEightDigits) {
  ASSERT_TRUE(Configure([&](TDBServerUserConfigForm& ioForm) {
    // Eight digits without a leading zero, which is 10000000 to 99999999.
    const QRegularExpression eightDigits("^[1-9][0-9]{7}$");
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
      ioForm.btnGenerateRandom->click();
      EXPECT_TRUE(eightDigits.match(ioForm.edPassword->text()).hasMatch()) << ioForm.edPassword->text().toStdString();
      seen.insert(ioForm.edPassword->text());
    }
    // Guards against a constant: 20 clicks must give at least two different numbers.
    EXPECT_GT(seen.size(), 1);
  }));
  // OK has stored the last generated number, so the old password no longer works.
  EXPECT_FALSE(fUser->Authenticate("studio", "old"));
}

TEST_F(DBServerUserFormGui, ThePermissionsPageEditsTheUsersRights) {
  ASSERT_EQ(fUser->GetPermissions()->GetUserLevel(), ulAdmin);
  ASSERT_TRUE(Configure([&](TDBServerUserConfigForm& ioForm) {
    EXPECT_EQ(ioForm.pcMain->tabText(1), "Permissions");
    auto* level = ioForm.tsPermissions->findChild<QComboBox*>("cbUserLevel");
    // A failed assertion here leaves only this function; Configure still presses OK, so the dialog
    // does not stay open.
    ASSERT_NE(level, nullptr);
    // The level's enum value serves as the index in the box, so the entries must keep the order of
    // the enum.
    EXPECT_EQ(level->currentIndex(), ulAdmin);
    level->setCurrentIndex(ulReadOnly);
  }));
  EXPECT_EQ(fUser->GetPermissions()->GetUserLevel(), ulReadOnly);
}

}  // namespace
