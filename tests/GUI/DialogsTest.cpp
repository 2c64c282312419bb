/*
 * Runs modal dialogs without a user. A test first hands AnswerNextModal a lambda and then calls
 * the blocking function under test; the lambda meets the dialog that opens, reads what it shows
 * and presses a button, which lets the call return. The answer has to be in place before the call,
 * since nothing after the call runs while the dialog is open. Variables captured by reference
 * carry what the lambda saw back to the test body. Tests that need a logger, a configuration or a
 * sign-in request use the TDialogsGui fixture and call CreateInstance before touching fInstance.
 */
#include "ModalAnswer.h"
#include "TestStrings.h"

#include "GUI/MessageDialogs.h"
#include "GUI/StartupErrors.h"
#include "GUI/TAboutForm.h"
#include "GUI/TInputQueryHistoryForm.h"
#include "GUI/TPasswordCheckForm.h"
#include "GUI/TSelectSingleItemForm.h"
#include "GUI/TSignInForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Files/TLoopbackHTTPServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// Sends the key straight to the dialog, so the result does not depend on which widget has the
// focus. sendEvent delivers before it returns, which is why the event can live on the stack.
void PressEscape(QWidget* iDialog) {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(iDialog, &escape);
}

using TDialogsGui = TInstanceTest;

}  // namespace

TEST(MessageDialogsGui, ConfirmationsReturnTheButtonAndDefaultToTheSafeOne) {
  // Starts at a value neither check expects, so an answer that never ran would show up as a
  // failure.
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* box = qobject_cast<QMessageBox*>(iDialog);
    // Turned into the enum value here because the button itself is gone once the box has closed.
    defaultButton = box->standardButton(box->defaultButton());
    EXPECT_EQ(box->windowTitle(), "Confirmation");
    EXPECT_EQ(box->text(), "Remove?");
    ClickButton(iDialog, "Yes");
  });
  EXPECT_TRUE(ConfirmYesNo("Remove?"));
  EXPECT_EQ(defaultButton, QMessageBox::No);

  AnswerNextModal([&](QWidget* iDialog) {
    auto* box = qobject_cast<QMessageBox*>(iDialog);
    defaultButton = box->standardButton(box->defaultButton());
    box->button(QMessageBox::Cancel)->click();
  });
  // The second argument moves the default to OK; the Yes/No question above defaults to No.
  EXPECT_FALSE(ConfirmOKCancel("Go on?", true));
  EXPECT_EQ(defaultButton, QMessageBox::Ok);

  AnswerNextModal(
      [](QWidget* iDialog) { qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::No)->click(); });
  // Three outcomes do not fit a bool, so this function returns a modal result and No stays
  // distinct from Cancel.
  EXPECT_EQ(ConfirmYesNoCancel("Save?"), mrNo);
}

TEST(MessageDialogsGui, AbortRetryIgnoreMapsTheButtons) {
  QString caption;
  AnswerNextModal([&](QWidget* iDialog) {
    caption = iDialog->windowTitle();
    qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::Retry)->click();
  });
  EXPECT_EQ(QueryAbortRetryIgnoreDialog("Disk full", ""), ariRetry);
  // An empty caption falls back to "Warning".
  EXPECT_EQ(caption, "Warning");
  AnswerNextModal(
      [](QWidget* iDialog) { qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::Ignore)->click(); });
  EXPECT_EQ(QueryAbortRetryIgnoreDialog("Disk full", "Copy"), ariIgnore);
}

TEST(MessageDialogsGui, TheChoiceDialogReturnsTheIndexOrANegativeNumberOnEscape) {
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Second"); });
  EXPECT_EQ(ShowChoiceDialog("Choose", "One of them", {"First", "Second"}, 0, tiQuestion), 1);
  AnswerNextModal([](QWidget* iDialog) { PressEscape(iDialog); });
  // Index 0 is the first button, so a dismissed dialog must answer below zero to be told apart
  // from a choice.
  EXPECT_LT(ShowChoiceDialog("Choose", "One of them", {"First", "Second"}, 0, tiQuestion), 0);
}

TEST(MessageDialogsGui, EachMonitorIsIdentifiedAtItsCentre) {
  QString text;
  QPoint position;
  // One answer is queued for one message box, so the test expects a single monitor.
  AnswerNextModal([&](QWidget* iDialog) {
    text = qobject_cast<QMessageBox*>(iDialog)->text();
    position = iDialog->pos();
    ClickButton(iDialog, "OK");
  });
  IdentifyMonitors();
  EXPECT_EQ(text, "This is monitor 1.");
  const QRect screen = QApplication::primaryScreen()->geometry();
  // The top left corner of the box, not its middle, lies on the centre of the screen: on a 1920 x
  // 1080 screen at (0, 0) that is (960, 540).
  EXPECT_EQ(position, QPoint(screen.left() + screen.width() / 2, screen.top() + screen.height() / 2));
}

TEST_F(TDialogsGui, EightStartupErrorsShowFiveAndTheRestAsMore) {
  CreateInstance();
  for (int i = 1; i <= 8; ++i) fInstance->GetLogger()->SystemLog(lcError, QString("Failure %1").arg(i), true);
  // Must not be counted: the report below stays at 8 errors although nine entries were logged.
  fInstance->GetLogger()->SystemLog(lcWarning, "Only a warning", true);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const TStartupErrorReport report = CollectStartupErrors(fInstance);
  EXPECT_EQ(report.Count, 8);
  // Five messages are listed and the remaining 8 - 5 = 3 are folded into the last line.
  EXPECT_EQ(report.Lines,
            (QStringList{"Failure 1", "Failure 2", "Failure 3", "Failure 4", "Failure 5", "+3 more"}));

  QString content;
  AnswerNextModal([&](QWidget* iDialog) {
    content = DialogText(iDialog);
    ClickButton(iDialog, "Continue");
  });
  // Continue means false: the caller need not open the system log.
  EXPECT_FALSE(ShowStartupErrors(fInstance));
  EXPECT_TRUE(content.contains("Startup Errors"));
  EXPECT_TRUE(content.contains("8 error(s) occured during initialization:\n\nFailure 1\n"));
  EXPECT_TRUE(content.endsWith("Failure 5\n+3 more"));

  // Escape asks for the system log.
  AnswerNextModal([](QWidget* iDialog) { PressEscape(iDialog); });
  // Showing the errors does not use them up, so the second call opens the dialog again.
  EXPECT_TRUE(ShowStartupErrors(fInstance));
}

TEST_F(TDialogsGui, SixStartupErrorsAreAllShownAndNoneShowNothing) {
  CreateInstance();
  // No answer is queued here because without errors no dialog may open.
  EXPECT_FALSE(ShowStartupErrors(fInstance));
  for (int i = 1; i <= 6; ++i) fInstance->GetLogger()->SystemLog(lcError, QString("Failure %1").arg(i), true);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // A sixth error is shown itself, since "+1 more" would take up the same line. The list therefore
  // stays within six lines, as with the eight errors above.
  EXPECT_EQ(CollectStartupErrors(fInstance).Lines.size(), 6);
  EXPECT_EQ(CollectStartupErrors(fInstance).Lines.last(), "Failure 6");
}

TEST_F(TDialogsGui, InputHistoryPutsTheEntryOnTopAndAnEmptyEntryLeavesIt) {
  CreateInstance();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteSectionItems("preferences", "StreamURLs", Strings({"a", "b"}));

  QString prompt;
  AnswerNextModal([&](QWidget* iDialog) {
    prompt = DialogText(iDialog);
    // The box opens with the newest entry of the history, although the value passed in is empty.
    EXPECT_EQ(iDialog->findChild<QComboBox*>("cbValue")->currentText(), "a");
    iDialog->findChild<QComboBox*>("cbValue")->setEditText("b");
    ClickButton(iDialog, "OK");
  });
  QString value;
  EXPECT_TRUE(InputQueryWithHistory(fInstance, "StreamURLs", "New Stream", value, "Enter URL"));
  EXPECT_EQ(value, "b");
  EXPECT_EQ(prompt, "Enter URL:");
  // "b" was already in the history, so it moves to the top instead of appearing twice: a, b
  // becomes b, a.
  EXPECT_EQ(Lines(config->ReadSectionItems("preferences", "StreamURLs")), (QStringList{"b", "a"}));

  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QComboBox*>("cbValue")->setEditText("");
    ClickButton(iDialog, "OK");
  });
  value = "kept";
  // An empty entry confirmed with OK still counts as an answer: the result is true and the old
  // value is overwritten, but the history gains no blank line.
  EXPECT_TRUE(InputQueryWithHistory(fInstance, "StreamURLs", "New Stream", value, "Enter URL"));
  EXPECT_EQ(value, "");
  EXPECT_EQ(Lines(config->ReadSectionItems("preferences", "StreamURLs")), (QStringList{"b", "a"}));

  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  value = "unchanged";
  EXPECT_FALSE(InputQueryWithHistory(fInstance, "StreamURLs", "New Stream", value, "Enter URL"));
  EXPECT_EQ(value, "unchanged");
}

TEST(SelectItemGui, TheSecondDialogOpensWhereTheFirstWasClosed) {
  QRect closedAt;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* list = iDialog->findChild<QListWidget*>("lbItems");
    auto* ok = iDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Without a selection there is no index to return, so OK stays disabled until a row is
    // selected.
    EXPECT_FALSE(ok->isEnabled());
    list->item(2)->setSelected(true);
    EXPECT_TRUE(ok->isEnabled());
    iDialog->setGeometry(50, 60, 280, 300);
    // Read back instead of reusing the numbers above, because the layout may adjust the requested
    // size.
    closedAt = iDialog->geometry();
    ok->click();
  });
  int index = -1;
  EXPECT_TRUE(SelectSingleItemDialog("Pick", Strings({"x", "y", "z"}), index));
  EXPECT_EQ(index, 2);

  QRect openedAt;
  AnswerNextModal([&](QWidget* iDialog) {
    openedAt = iDialog->geometry();
    ClickButton(iDialog, "Cancel");
  });
  EXPECT_FALSE(SelectSingleItemDialog("Pick", Strings({"x"}), index));
  // Position and size both carry over, even though the second list has other items.
  EXPECT_EQ(openedAt, closedAt);
}

TEST(PasswordGui, AnEmptyPasswordPassesAndAWrongOneAsksAgain) {
  // No answer is queued: an empty password must pass without a dialog.
  EXPECT_TRUE(TPasswordCheckForm::CheckPassword(""));
  int asked = 0;
  // Needs a named std::function because the lambda queues itself again. The dialogs come in the
  // order password ("wrong"), message box, password ("secret").
  std::function<void(QWidget*)> answer = [&](QWidget* iDialog) {
    if (auto* box = qobject_cast<QMessageBox*>(iDialog)) {
      EXPECT_EQ(box->text(), "Invalid password. Try again.");
      box->button(QMessageBox::Ok)->click();
      AnswerNextModal(answer);
      return;
    }
    iDialog->findChild<QLineEdit*>("edPassword")->setText(++asked == 1 ? "wrong" : "secret");
    ClickButton(iDialog, "OK");
    // Queued again only after the wrong password. After the right one no dialog follows, and a
    // leftover answer could catch the dialog of the next step.
    if (asked == 1) AnswerNextModal(answer);
  };
  AnswerNextModal(answer);
  EXPECT_TRUE(TPasswordCheckForm::CheckPassword("secret"));
  EXPECT_EQ(asked, 2);

  AnswerNextModal([](QWidget* iDialog) { PressEscape(iDialog); });
  EXPECT_FALSE(TPasswordCheckForm::CheckPassword("secret"));
}

TEST_F(TDialogsGui, TheAboutBoxShowsTheVersionAndTheProgramPicture) {
  CreateInstance();
  TAboutForm form(nullptr, fInstance);
  EXPECT_EQ(form.windowTitle(), "About Trevalon...");
  EXPECT_TRUE(form.Credits().item(0)->text().startsWith("Version "));
  EXPECT_TRUE(form.Credits().item(1)->text().isEmpty());
  const auto* picture = form.findChild<QLabel*>("Image1");
  ASSERT_NE(picture, nullptr);
  // A picture that failed to load would be a null pixmap of height 0.
  EXPECT_EQ(picture->pixmap().height(), 93);
}

TEST_F(TDialogsGui, SignInExchangesLoginAndPasswordForTheAccessToken) {
  CreateInstance();
  // Builds a server handler for one fixed reply. The inner lambda copies the body, as it runs
  // after this call has returned.
  const auto answerWith = [](const QByteArray& iBody) {
    return [iBody](const QByteArray& iRequest, TLoopbackHTTPServer::TConnection& iConnection) {
      EXPECT_TRUE(iRequest.startsWith("POST /auth/token "));
      EXPECT_TRUE(iRequest.contains("application/x-www-form-urlencoded"));
      iConnection.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                       QByteArray::number(iBody.size()) + "\r\nConnection: close\r\n\r\n" + iBody);
    };
  };
  const auto signIn = [](QWidget* iDialog) {
    iDialog->findChild<QLineEdit*>("edUser")->setText("studio");
    // Contains = and &, which separate names and fields in a form body.
    iDialog->findChild<QLineEdit*>("edPassword")->setText("p=w&d");
    ClickButton(iDialog, "OK");
  };
  {
    // Lives in its own block, so this server is gone before the next one starts.
    TLoopbackHTTPServer server(answerWith(R"({"access_token":"abc123","token_type":"bearer"})"));
    AnswerNextModal(signIn);
    QString token;
    EXPECT_TRUE(RequestAccessToken(fInstance, QString::fromUtf8(server.URL("/auth/token")), token));
    EXPECT_EQ(token, "abc123");
  }
  {
    TLoopbackHTTPServer server(answerWith(R"({"error":"none"})"));
    AnswerNextModal(signIn);
    QString token = "old";
    EXPECT_TRUE(RequestAccessToken(fInstance, QString::fromUtf8(server.URL("/auth/token")), token));
    // A reply without an access token still ends in true, but the old token is cleared instead of
    // kept.
    EXPECT_EQ(token, "");
  }
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  QString token = "kept";
  // No server is started for this case; Cancel gives false and leaves the caller's token alone.
  EXPECT_FALSE(RequestAccessToken(fInstance, "http://127.0.0.1:1/auth/token", token));
  EXPECT_EQ(token, "kept");
}
