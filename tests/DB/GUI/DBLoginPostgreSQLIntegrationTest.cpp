/*
 * Checks the round trip of a refused login: the dialog is answered with an unknown user, the error
 * message is confirmed, and the dialog that comes back is answered with the right user. Each
 * answer arms the next one before its own click, so the chain of three modal windows is set up
 * before the single connecting call. The list of texts gathered on the way proves both the order
 * and the number of windows.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TDBLoginForm.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "support/SQLTestServers.h"

#include "ModalAnswer.h"

#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// The login dialog on a throw-away PostgreSQL library.
class DBLoginPostgreSQLIntegration : public TDBLibraryGuiTest {};

// The test server trusts every password on loopback, so the failing login names a user the
// server does not have.
TEST_F(DBLoginPostgreSQLIntegration, AFailedLoginShowsTheMessageAndTheDialogAgain) {
  const QString server = TSQLTestServers::PostgreSQL();
  ASSERT_FALSE(server.isEmpty());
  const TSQLConnectionString settings(server);
  const QString id = CreateDBSchema(*CreateSQLConnection(server), QStringLiteral("pg"));
  fLibrary->SetActive(false);
  fLibrary->SetEnabled(false);
  const Ref<TDBConnectionProPG> library = MakeRef<TDBConnectionProPG>(fInstance);
  library->SetHost(settings.Value("Server") + u':' + settings.Value("Port"));
  library->SetDatabase(settings.Value("Database"));
  library->SetDatabaseID(id);
  library->SetUser(settings.Value("User_name"));
  library->SetOptions(TDBOptions{dboManagementLogin});
  fInstance->GetDatabases()->Add(library);

  QStringList shown;
  // Builds an answer for one login dialog. iNext runs before the click on OK, because that click
  // can already lead to the next modal window.
  const auto login = [&shown](const QString& iUser, std::function<void()> iNext) {
    return [&shown, iUser, next = std::move(iNext)](QWidget* iDialog) {
      auto* form = dynamic_cast<TDBLoginForm*>(iDialog);
      ASSERT_NE(form, nullptr);
      // The login option empties the stored login: the user types one.
      shown.append("login: " + form->edUser->text() + "/" + form->edPassword->text() + " " +
                   (form->edUser->isEnabled() ? "enabled" : "disabled"));
      form->edUser->setText(iUser);
      form->edPassword->setText("secret");
      if (next) next();
      ClickButton(iDialog, "OK");
    };
  };
  AnswerNextModal(login("nobody", [&] {
    AnswerNextModal([&](QWidget* iMessage) {
      // Only the text before the first colon is kept, so the server's own wording does not matter.
      shown.append("message: " + DialogText(iMessage).section(':', 0, 0));
      AnswerNextModal(login(settings.Value("User_name"), {}));
      ClickButton(iMessage, "OK");
    });
  }));
  Ref<IDBConnection> connection;
  EXPECT_TRUE(SelectAndConnectDatabase(fInstance, [](const Ref<IDBConnection>&) { return true; }, dboManagementLogin,
                                       connection));
  // The third entry shows that the refused user and password are still filled in when the dialog
  // returns.
  EXPECT_EQ(shown, QStringList({"login: / enabled", "message: Connection to database failed",
                                "login: nobody/secret enabled"}));
  EXPECT_EQ(connection, Ref<IDBConnection>(library));
  EXPECT_EQ(library->GetState(), dsConnected);
  library->SetActive(false);
}
