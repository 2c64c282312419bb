/*
 * Runs the database server's window on a real library file, works its widgets and checks the
 * effect by HTTP requests to the loopback port, in the slot's log, in the log memo and in the
 * stored configuration. SetUp prepares the library, its connection and the user store; OpenForm
 * then builds the window on them. An edited setting goes from the field's signal to the slot,
 * which restarts a running server and logs that. Log lines reach the memo only while events are
 * served, so tests wait with WaitFor or MemoFollows before reading it. Modal dialogs block their
 * caller, so their answers are registered with AnswerNextModal beforehand.
 */
#include "DBServerTestLibrary.h"
#include "ModalAnswer.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "Classes/Instance/TInstanceTest.h"
#include "support/LoopbackPorts.h"
#include "support/TestCertificates.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBServer/GUI/TDBServerMainForm.h"
#include "modules/DBServer/GUI/TDBServerModule.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/TSimpleAuthManager.h"

#include "DB/SQL/TDBConnectionLite.h"
#include "GUI/TGuiMainThreadPump.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The server window on a library made as the program makes one, with a user "studio" of the
// server's scope in the instance's "auth.db".
class DBServerWindowGui : public TInstanceTest {
protected:
  // Sets up in order of dependence: the pump before the instance, the library file before the
  // connection that opens it, and the connection before the user store, whose scope name contains
  // the database's unique ID.
  void SetUp() override {
    // The log lines reach the window in the event loop, as in the program.
    SetMainThreadPump(MakeRef<TGuiMainThreadPump>());
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo(), &TDBServerModule::ClassInfo()})
        ->Initialize();
    const QString id = CreateServedLibrary(TempPath("library.trdb"), TempPath("library/music"));
    fDatabase = MakeRef<TDBConnectionLite>(fInstance);
    fDatabase->SetFilename(TempPath("library.trdb"));
    fDatabase->SetDatabaseID(id);
    fDatabase->SetActiveSync();
    fStore = std::make_unique<TSimpleAuthManager>(TempPath("config/auth.db"), "DBServer_" + fDatabase->GetUniqueID());
    AddTestUser(*fStore, "studio", "pw", R"({"UserLevel":"Admin"})");
  }
  // Takes things down against the order of SetUp: the form goes before the database it works on,
  // and the pump is removed only after the base class has finished.
  void TearDown() override {
    fForm.reset();
    fStore.reset();
    fDatabase->SetActive(false);
    fDatabase = {};
    TInstanceTest::TearDown();
    SetMainThreadPump(nullptr);
  }

  // A second call in one test builds the new form before the assignment destroys the old one;
  // references from the earlier call are invalid from then on.
  TDBServerMainForm& OpenForm() {
    fForm = std::make_unique<TDBServerMainForm>(nullptr, fInstance, fDatabase);
    fForm->show();
    return *fForm;
  }
  // Serves the window's events until iDone holds (a minute at most, as a safety net).
  static bool WaitFor(const std::function<bool()>& iDone) {
    QElapsedTimer timer;
    timer.start();
    while (!iDone() && timer.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return iDone();
  }
  // Types the text into the field and leaves it.
  static void Enter(QLineEdit& ioEdit, const QString& iText) {
    ioEdit.setFocus();
    ioEdit.setText(iText);
    // setText() does not emit this signal; Qt sends it when the user presses Return or leaves the
    // field, so it is emitted by hand.
    emit ioEdit.editingFinished();
  }
  // The memo's text, one entry per text block. An empty document still has one empty block, so
  // callers may use last() without a check.
  QStringList MemoLines() const {
    QStringList lines;
    for (QTextBlock block = fForm->mmLog->document()->begin(); block.isValid(); block = block.next())
      lines.append(block.text());
    return lines;
  }
  // A copy of the slot's own log, which can be ahead of the memo until the events have been
  // served.
  QStringList SlotLog() const {
    const Ref<IStrings> log = fForm->Slot()->GetLog();
    QStringList lines;
    for (int i = 0; i < log->GetCount(); ++i) lines.append(log->GetItem(i));
    return lines;
  }
  // Waits until the memo shows the slot's newest line.
  bool MemoFollows() const {
    // Only the newest lines are compared, and both logs are read afresh on each try. An empty slot
    // log counts as not yet followed.
    return WaitFor([&] {
      const QStringList log = SlotLog();
      return !log.isEmpty() && MemoLines().last() == log.last();
    });
  }
  // A token for the user, or empty when the server refuses.
  static QString SignIn(int iPort, const QString& iUser = "studio", const QString& iPassword = "pw") {
    // The name and password are joined in without escaping, so test users must not contain
    // characters with a meaning in a form body, such as "&" or "+".
    const TTestHTTPReply reply = PerformTestRequest(FormPost(QString("http://127.0.0.1:%1/auth/token").arg(iPort),
                                                             ("grant_type=password&username=" + iUser +
                                                              "&password=" + iPassword)
                                                                 .toUtf8()));
    if (reply.Status != 200) return {};
    return JSONBytesToPersistentStorage(reply.Body)->AsObject()->FindString("access_token", {});
  }
  // Sends one request with the user's token. Parameters travel in the path's query; methods other
  // than GET get an empty body.
  static TTestHTTPReply Request(int iPort, const QByteArray& iMethod, const QString& iPath, const QString& iToken) {
    TTestHTTPRequest request;
    request.Method = iMethod;
    // The path has to be inserted last: it may hold percent escapes such as "%24", which a later
    // arg() would take for a place marker.
    request.URL = QString("http://127.0.0.1:%1%2").arg(iPort).arg(iPath);
    request.Headers.append(BearerHeader(iToken));
    if (iMethod != "GET") request.Body = "";
    return PerformTestRequest(request);
  }

  Ref<TDBConnectionLite> fDatabase;
  // The test's own access to the user file, through which further users can be added while the
  // form is already open.
  std::unique_ptr<TSimpleAuthManager> fStore;
  std::unique_ptr<TDBServerMainForm> fForm;
};

TEST_F(DBServerWindowGui, EnableServerServesTheLibraryAndDisablingRefuses) {
  TDBServerMainForm& form = OpenForm();
  EXPECT_EQ(form.windowTitle(), "TrevalonDB Server - " + fDatabase->GetCaption());
  EXPECT_FALSE(form.cbEnabled->isChecked());
  EXPECT_FALSE(form.gbServer->isEnabled());
  EXPECT_FALSE(form.gbCertificates->isEnabled());
  const int port = FreeLoopbackPort();
  // Set while the server is still off, so that its first start is already on a free port.
  Enter(*form.edPort, QString::number(port));

  // click() acts like the user and emits clicked(), which setChecked() would not do.
  form.cbEnabled->click();
  EXPECT_TRUE(form.gbServer->isEnabled());
  EXPECT_TRUE(form.gbCertificates->isEnabled());
  // There is no wait between the click and this request: the server has to accept connections once
  // the click has returned.
  const QString token = SignIn(port);
  ASSERT_FALSE(token.isEmpty());
  const TTestHTTPReply items = Request(port, "GET", "/api/v1/items?limit=50", token);
  EXPECT_EQ(items.Status, 200) << items.Body.constData();
  EXPECT_TRUE(items.Body.contains("\"Tone\"")) << items.Body.constData();

  form.cbEnabled->click();
  EXPECT_FALSE(Listening(port));
  // Status 0 stands for no HTTP reply at all; a server still running would answer with a real
  // status code, even if only to refuse.
  EXPECT_EQ(Request(port, "GET", "/api/v1/items", token).Status, 0);
  EXPECT_FALSE(form.gbServer->isEnabled());
  EXPECT_EQ(fInstance->GetConfig()->ReadString("dbserver", form.Slot()->SettingsSection(), "Enabled", {}), "off");
}

TEST_F(DBServerWindowGui, APortIsAppliedOnLeavingAndTextThatIsNoNumberKeepsIt) {
  TDBServerMainForm& form = OpenForm();
  const int first = FreeLoopbackPort();
  Enter(*form.edPort, QString::number(first));
  form.cbEnabled->click();
  ASSERT_TRUE(Listening(first));

  int second = FreeLoopbackPort();
  while (second == first) second = FreeLoopbackPort();
  form.edPort->setText(QString::number(second));
  // Typing alone restarts nothing.
  EXPECT_TRUE(Listening(first));
  // Now the change is taken over: the old port closes and the new one opens before the emit
  // returns, as the next two checks do not wait.
  emit form.edPort->editingFinished();
  EXPECT_FALSE(Listening(first));
  EXPECT_TRUE(Listening(second));
  ASSERT_TRUE(MemoFollows());
  // Only the last two lines are compared, as the first start has logged before them. The old
  // port's stop must come before the new port's start.
  EXPECT_EQ(MemoLines().mid(MemoLines().size() - 2),
            (QStringList{QString("Server on port %1 stopped").arg(first),
                         QString("HTTP Server started on port %1").arg(second)}));
  EXPECT_EQ(fInstance->GetConfig()->ReadInteger("dbserver", form.Slot()->SettingsSection(), "Port", 0), second);

  const int linesBefore = SlotLog().size();
  // Text with letters, empty text, and numbers outside the port range, which ends at 65535. Each
  // one must bring back the port in use, both in the field and in the slot.
  for (const QString text : {"88a0", "port", "", "70000", "-5"}) {
    SCOPED_TRACE(text.toStdString());
    Enter(*form.edPort, text);
    EXPECT_EQ(form.edPort->text(), QString::number(second));
    EXPECT_EQ(form.Slot()->GetPort(), second);
  }
  // An unchanged line count shows that none of the rejected texts caused a restart.
  EXPECT_EQ(SlotLog().size(), linesBefore);
  EXPECT_TRUE(Listening(second));
}

TEST_F(DBServerWindowGui, ACertificatePathTypedInFullRestartsOnceOnLeaving) {
  TDBServerMainForm& form = OpenForm();
  Enter(*form.edPort, QString::number(FreeLoopbackPort()));
  form.cbEnabled->click();
  const int linesBefore = SlotLog().size();
  const QString path = TempPath("certificates/server.pem");
  form.edSSLKeyFile->setFocus();
  // Imitates typing: the text changes once per character, so a restart on every change would show
  // as extra log lines.
  for (int length = 1; length <= path.size(); ++length) form.edSSLKeyFile->setText(path.left(length));
  EXPECT_EQ(SlotLog().size(), linesBefore);
  EXPECT_EQ(form.Slot()->GetSSLKeyFile(), "");
  emit form.edSSLKeyFile->editingFinished();
  // Leaving again without a change restarts nothing more.
  emit form.edSSLKeyFile->editingFinished();
  EXPECT_EQ(form.Slot()->GetSSLKeyFile(), path);
  // One restart logs two lines, a stop and a start. A second restart from the repeated signal
  // would make it four.
  EXPECT_EQ(SlotLog().mid(linesBefore).size(), 2) << SlotLog().join('\n').toStdString();
  EXPECT_EQ(fInstance->GetConfig()->ReadString("dbserver", form.Slot()->SettingsSection(), "SSLKeyFile", {}), path);
}

TEST_F(DBServerWindowGui, ModeBothLogsTheHTTPStartBeforeTheHTTPSStart) {
  QString certificate;
  QString key;
  QDir().mkpath(TempPath("tls"));
  // Fills in the paths of the certificate and the key, which the form's fields receive below.
  ASSERT_TRUE(MakeSelfSignedCertificate(TempPath("tls"), certificate, key));
  TDBServerMainForm& form = OpenForm();
  const int port = FreeLoopbackPort();
  int sslPort = FreeLoopbackPort();
  while (sslPort == port) sslPort = FreeLoopbackPort();
  Enter(*form.edPort, QString::number(port));
  Enter(*form.edSSLPort, QString::number(sslPort));
  Enter(*form.edSSLCertificateFile, certificate);
  Enter(*form.edSSLKeyFile, key);
  // The enum value is used as the index in the box. setCurrentIndex() does not emit activated(),
  // which Qt reserves for a choice by the user, so the signal follows by hand.
  form.cbServerMode->setCurrentIndex(smBoth);
  emit form.cbServerMode->activated(smBoth);
  form.cbEnabled->click();
  ASSERT_TRUE(MemoFollows());
  // The order is part of the check: HTTP first, then HTTPS, each with its own port.
  EXPECT_EQ(MemoLines().mid(MemoLines().size() - 2),
            (QStringList{QString("HTTP Server started on port %1").arg(port),
                         QString("HTTPS Server started on port %1").arg(sslPort)}))
      << MemoLines().join('\n').toStdString();
  // The mode is stored by its name, not by its number.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("dbserver", form.Slot()->SettingsSection(), "ServerMode", {}), "Both");
}

TEST_F(DBServerWindowGui, TheLogPageKeepsTheNewestThousandLinesAndShowsTheLast) {
  TDBServerMainForm& form = OpenForm();
  form.pcMain->setCurrentWidget(form.tsLog);
  for (int i = 0; i < 1005; ++i) form.Slot()->AddLog(QString("line %1").arg(i));
  ASSERT_TRUE(WaitFor([&] { return MemoLines().last() == "line 1004"; }));
  const QStringList lines = MemoLines();
  EXPECT_EQ(lines.size(), TDBServerSlot::kMaxLogLines);
  EXPECT_EQ(lines.first(), "line 5");
  EXPECT_EQ(SlotLog().size(), TDBServerSlot::kMaxLogLines);
  EXPECT_EQ(SlotLog().first(), "line 5");
  QScrollBar* bar = form.mmLog->verticalScrollBar();
  // A scroll bar at its maximum means that the end of the log is in view.
  EXPECT_EQ(bar->value(), bar->maximum());
}

// The user management's permission editor: a text that is no rights object is shown as an error
// and the defaults are edited; OK stores compact JSON, which the server then enforces.
TEST_F(DBServerWindowGui, PermissionsAreEditedAsRightsAndStoredAsCompactJSON) {
  TDBServerMainForm& form = OpenForm();
  QString error;
  int shownLevel = -1;
  // Two dialogs follow each other within one call of EditPermissions: the error message, then the
  // editor. The answer for the editor is therefore registered from inside the first answer, before
  // its OK lets the editor open.
  AnswerNextModal([&](QWidget* iDialog) {
    error = DialogText(iDialog);
    AnswerNextModal([&](QWidget* iEditor) {
      auto* level = iEditor->findChild<QComboBox*>("cbUserLevel");
      shownLevel = level->currentIndex();
      level->setCurrentIndex(ulReadOnly);
      ClickButton(iEditor, "OK");
    });
    ClickButton(iDialog, "OK");
  });
  QString permissions = "{bad";
  form.EditPermissions(permissions);
  EXPECT_TRUE(error.contains("Not a valid JSON object")) << error.toStdString();
  // The editor starts from the default rights, here the admin level, as nothing could be read from
  // the bad text.
  EXPECT_EQ(shownLevel, ulAdmin);
  // Compact: one line without blanks.
  EXPECT_FALSE(permissions.contains('\n') || permissions.contains(' ')) << permissions.toStdString();
  EXPECT_EQ(JSONToPersistentStorage(permissions)->AsObject()->FindString("UserLevel", {}), "ReadOnly")
      << permissions.toStdString();

  // Cancel keeps the text.
  AnswerNextModal([](QWidget* iEditor) { ClickButton(iEditor, "Cancel"); });
  QString kept = permissions;
  form.EditPermissions(kept);
  EXPECT_EQ(kept, permissions);

  // The edited text itself becomes the rights of a new user, so the requests below test what the
  // editor has written.
  AddTestUser(*fStore, "reader", "pw", permissions);
  const int port = FreeLoopbackPort();
  Enter(*form.edPort, QString::number(port));
  form.cbEnabled->click();
  const QString token = SignIn(port, "reader");
  ASSERT_FALSE(token.isEmpty());
  // The successful read shows that the token is valid, so the 403 below comes from the missing
  // right to write and not from the sign-in.
  EXPECT_EQ(Request(port, "GET", "/api/v1/items/1", token).Status, 200);
  // The query decodes to $doc={"Name":"New"}.
  const TTestHTTPReply write = Request(port, "POST", "/api/v1/folders?%24doc=%7B%22Name%22%3A%22New%22%7D", token);
  EXPECT_EQ(write.Status, 403) << write.Body.constData();
}

// Closing asks, then the shutdown password; only a confirmed close ends the form, which leaves its
// settings in "dbserver".
TEST_F(DBServerWindowGui, ClosingAsksAndThenTheShutdownPassword) {
  // Stored before the form opens. With this password set, "Yes" alone no longer closes the window.
  fInstance->GetConfig()->WritePassword("passwords", "Passwords", "Shutdown", "secret");
  TDBServerMainForm& form = OpenForm();
  Enter(*form.edSSLPort, "9999");
  struct TCase {
    const char* Name;
    bool Yes;
    // Entered in turn into the password dialogs; the dialog after the last entry is cancelled.
    QStringList Passwords;
    int PasswordDialogs;
    bool Closes;
  };
  // The closing case has to be last: the first three leave the window open for the next row, the
  // fourth ends it.
  const TCase cases[] = {
      {"no", false, {}, 0, false},
      {"cancel", true, {}, 1, false},
      {"wrong then cancel", true, {"wrong"}, 2, false},
      {"wrong then right", true, {"wrong", "secret"}, 2, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QString question;
    int asked = 0;
    QStringList entries = test.Passwords;
    // Answers one dialog and registers itself again when another is due, which is why it is a
    // named std::function captured by reference. For "wrong then right" it meets the question, a
    // password dialog, the error message and a second password dialog, so asked ends at 2.
    std::function<void(QWidget*)> answer = [&](QWidget* iDialog) {
      if (auto* box = qobject_cast<QMessageBox*>(iDialog)) {
        // The question first, then "Invalid password. Try again." after each wrong entry.
        if (question.isEmpty()) question = box->text();
        // While asked is 0 the box is the closing question; later boxes are error messages, which
        // have only OK to press.
        ClickButton(iDialog, asked == 0 ? (test.Yes ? "Yes" : "No") : "OK");
        if (test.Yes) AnswerNextModal(answer);
        return;
      }
      ++asked;
      if (entries.isEmpty()) {
        static_cast<QDialog*>(iDialog)->reject();
        return;
      }
      const QString entry = entries.takeFirst();
      iDialog->findChild<QLineEdit*>("edPassword")->setText(entry);
      ClickButton(iDialog, "OK");
      // After the right password no dialog follows. An answer left registered would be taken by
      // the next row's or a later dialog.
      if (entry != "secret") AnswerNextModal(answer);
    };
    AnswerNextModal(answer);
    form.close();
    EXPECT_EQ(question, "Exit database server?");
    EXPECT_EQ(asked, test.PasswordDialogs);
    EXPECT_EQ(form.isVisible(), !test.Closes);
  }
  // The form is destroyed here and not in TearDown, so that the port read below is what the closed
  // window has left behind.
  fForm.reset();
  EXPECT_EQ(fInstance->GetConfig()->ReadInteger("dbserver", "Database " + fDatabase->GetUniqueID(), "SSLPort", 0), 9999);
}

TEST_F(DBServerWindowGui, WithoutAShutdownPasswordYesClosesAtOnce) {
  TDBServerMainForm& form = OpenForm();
  // Only the question gets an answer; a password dialog after it would find none.
  AnswerNextModal([](QWidget* iQuestion) { ClickButton(iQuestion, "Yes"); });
  form.close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(DBServerWindowGui, MinimisingHidesInTheTrayOnlyWhereTheDesktopHasOne) {
  for (const bool trayAvailable : {true, false}) {
    SCOPED_TRACE(trayAvailable);
    TDBServerMainForm& form = OpenForm();
    // Replaces the desktop's own state, so both cases run on any machine.
    form.SetTrayAvailable(trayAvailable);
    form.showMinimized();
    if (trayAvailable) {
      // The hiding happens while events are served, not within showMinimized(), hence the wait.
      ASSERT_TRUE(WaitFor([&] { return !form.isVisible(); }));
      EXPECT_TRUE(form.tiTray->isVisible());
      // Restoring has to undo all of it: the window is visible, no longer minimised, and the tray
      // icon is gone.
      form.acRestore->trigger();
      EXPECT_TRUE(form.isVisible());
      EXPECT_FALSE(form.isMinimized());
      EXPECT_FALSE(form.tiTray->isVisible());
    } else {
      ASSERT_TRUE(WaitFor([&] { return form.isMinimized(); }));
      // One more round of events gives a delayed hiding the chance to happen before the checks
      // that the window stayed.
      QApplication::processEvents();
      EXPECT_TRUE(form.isVisible());
      EXPECT_FALSE(form.tiTray->isVisible());
    }
  }
}

}  // namespace
