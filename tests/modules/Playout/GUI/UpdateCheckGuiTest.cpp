/*
 * Checks the update window against local test servers, both opened directly and through the
 * station window's menu. Two server processes are shared by the whole suite, so their request logs
 * and counters carry over from test to test and are drained or sampled before use. A test opens
 * the main window, starts a check, serves events with WaitFor until the check ends, then reads the
 * tabs. Dialogs are modal, so their answers are armed with AnswerNextModal before the step that
 * raises them.
 */
#include "TMainFormGuiTest.h"
#include "ModalAnswer.h"
#include "TestServers.h"

#include "GUI/TUpdateCheckForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The update server's recorded answers (tests/fixtures/net/recorded), over HTTPS with a self-signed
// certificate for the window itself and over plain HTTP for the station's window, whose client
// verifies the peer as the program does.
class UpdateCheckGui : public TMainFormGuiTest {
protected:
  // Runs once for the suite, so the server processes and the certificate folder are set up a
  // single time for its tests.
  static void SetUpTestSuite() {
    fFolder = new QTemporaryDir;
    fSecureServer = new TServerProcess;
    fSecureServer->StartWithCertificate(QStringLiteral("http_server.py"), fFolder->path(), {QStringLiteral("--tls")});
    fPlainServer = new TServerProcess;
    fPlainServer->Start(QStringLiteral("http_server.py"), {});
  }
  static void TearDownTestSuite() {
    // The servers go before the folder, because the secure one was started with that folder's
    // path.
    delete fPlainServer;
    delete fSecureServer;
    delete fFolder;
  }
  void SetUp() override {
    TMainFormGuiTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a missing server is reported
    // here and not as a confusing timeout later.
    ASSERT_NE(fSecureServer->Port(), 0) << "no HTTPS test server: the test cannot run without it";
    ASSERT_NE(fPlainServer->Port(), 0) << "no HTTP test server: the test cannot run without it";
  }

  static QString SecureURL(const QString& iPath) { return fSecureServer->URL(iPath, QStringLiteral("https")); }
  // The requests for recorded files since the last call.
  static QStringList RecordedRequests(TServerProcess& iServer, const QString& iScheme) {
    TNetSettings settings;
    settings.VerifyPeer = false;
    // Skipping empty parts turns an empty log into an empty list instead of a list with one empty
    // string.
    return TIdHTTPEx::GetSync(settings, iServer.URL(QStringLiteral("/recordedlog"), iScheme))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The window asking the secure server at iPath, shown beside the station's window.
  std::unique_ptr<TUpdateCheckForm> OpenCheck(const QString& iPath) {
    TNetSettings settings;
    settings.VerifyPeer = false;
    auto form = std::make_unique<TUpdateCheckForm>(fForm.get(), fPlayout, SecureURL(iPath), settings);
    form->show();
    return form;
  }
  struct TTab {
    QString Availability;
    QString Changelog;
    bool Download;
  };
  static TTab SelectTab(TUpdateCheckForm& ioForm, TUpdateKind iKind) {
    // The enum value doubles as the tab index. The line, change log and button are read after the
    // switch because they show the state of the current tab.
    ioForm.Tabs().setCurrentIndex(iKind);
    return {ioForm.AvailabilityLine().text(), ioForm.Changelog().toPlainText(), ioForm.DownloadButton().isEnabled()};
  }

  static QTemporaryDir* fFolder;
  static TServerProcess* fSecureServer;
  static TServerProcess* fPlainServer;
};

QTemporaryDir* UpdateCheckGui::fFolder = nullptr;
TServerProcess* UpdateCheckGui::fSecureServer = nullptr;
TServerProcess* UpdateCheckGui::fPlainServer = nullptr;

QString VersionQuery() {
  const TProgramVersion version = GetProgramVersion();
  return QString("?product=Trevalon&version=%1.%2.%3.%4")
      .arg(version.Major)
      .arg(version.Minor)
      .arg(version.Release)
      .arg(version.Build);
}

TEST_F(UpdateCheckGui, TheTabsShowWhatTheAnswerOffersOfEachKind) {
  // Only the weekday of 9 December 2026, a Wednesday, goes into the expected text; the hour and
  // minute play no part.
  const QString weekday = FormatDateTimeEx("dddd", EncodeDateTime(2026, 12, 9, 10, 30));
  const QString none = "No update found";
  const QString failed = "unable to retrieve changelog";
  struct TCase {
    const char* Recording;
    QString Error;
    std::array<TTab, kUpdateKindCount> Tabs;
    // The requests after the answer's own (change logs).
    QStringList Fetched;
  };
  const TCase cases[] = {
      {"only-snapshot.json",
       "",
       {{{none, "", false},
         {"Update available: Version 7.3.0.512 (" + weekday + ")", "7.3.0.512\n- The clock shows seconds again\n", true},
         {none, "", false},
         {none, "", false}}},
       {"/recorded/snapshot-changelog.txt"}},
      // A date in another form is left out, an empty change log address asks nothing, a missing
      // change log and one that is no web address are both "unable to retrieve changelog".
      {"odd-members.json",
       "",
       {{{"Update available: Version 7.2.1.9", "", true},
         {none, "", false},
         {"Update available: Version 7.4.0.1", failed, true},
         {"Update available: Version 8.0.0.1", failed, true}}},
       {"/recorded/no-such-changelog.txt"}},
      {"not-an-object.json",
       "Error retrieving update information: Not a valid JSON object",
       {{{none, "", false}, {none, "", false}, {none, "", false}, {none, "", false}}},
       {}},
      // What was taken before the fault stays.
      {"broken-after-current.json",
       "Error retrieving update information: \"snapshot\" is not an object",
       {{{"Update available: Version 7.2.1.9", "", true}, {none, "", false}, {none, "", false}, {none, "", false}}},
       {}},
  };
  OpenMainForm(2);
  ShowMainForm();
  // Empties the log, so that requests of earlier tests do not show up in the first case's
  // comparison.
  RecordedRequests(*fSecureServer, "https");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Recording);
    QString message;
    // Armed before the window opens, since the error dialog comes up while events are being
    // served. Cases without an error arm nothing, so no answer is left waiting for a later dialog.
    if (!c.Error.isEmpty())
      AnswerNextModal([&](QWidget* iDialog) {
        message = DialogText(iDialog);
        ClickButton(iDialog, "OK");
      });
    const std::unique_ptr<TUpdateCheckForm> form = OpenCheck(QString("/recorded/") + c.Recording);
    const TProgramVersion version = GetProgramVersion();
    EXPECT_EQ(form->Tabs().tabText(0), QString("This Version (%1.%2)").arg(version.Major).arg(version.Minor));
    EXPECT_EQ(form->Tabs().tabText(3), "Paid Upgrade");
    // An error case also waits for the message: the check may be over before the dialog has been
    // read and closed.
    WaitFor([&] { return !form->Checking() && (c.Error.isEmpty() || !message.isEmpty()); });
    ASSERT_FALSE(form->Checking());
    EXPECT_EQ(message, c.Error);
    for (int kind = 0; kind < kUpdateKindCount; ++kind) {
      SCOPED_TRACE(kind);
      const TTab tab = SelectTab(*form, TUpdateKind(kind));
      EXPECT_EQ(tab.Availability, c.Tabs[std::size_t(kind)].Availability);
      EXPECT_EQ(tab.Changelog, c.Tabs[std::size_t(kind)].Changelog);
      EXPECT_EQ(tab.Download, c.Tabs[std::size_t(kind)].Download);
      EXPECT_EQ(form->Description().text(), UpdateKindDescription(TUpdateKind(kind)));
    }
    // The whole list is compared, so an extra request fails as well. For "only-snapshot.json" it
    // holds the update request with the version query, then "/recorded/snapshot-changelog.txt";
    // for "not-an-object.json" just the update request.
    EXPECT_EQ(RecordedRequests(*fSecureServer, "https"),
              QStringList{QString("/recorded/%1/ws/rest/updatecheck.php").arg(c.Recording) + VersionQuery()} +
                  c.Fetched);
  }
}

// A wrong or hostile answer must not make the desktop start a local program.
TEST_F(UpdateCheckGui, DownloadOpensOnlyWebAddressesInTheBrowser) {
  const QString opened = TempPath("opened.txt");
  // Stands in for the browser: the script appends the arguments it is started with to a file that
  // the test can read.
  const QString opener =
      WriteTempFile("opener.sh", QString("#!/bin/sh\necho \"$@\" >> \"%1\"\n").arg(opened).toUtf8());
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
  const QString previousOpener = ShellOpener();
  SetShellOpener(opener);
  OpenMainForm(2);
  ShowMainForm();
  const std::unique_ptr<TUpdateCheckForm> form = OpenCheck("/recorded/odd-members.json");
  WaitFor([&] { return !form->Checking(); });
  ASSERT_FALSE(form->Checking());

  QString refusal;
  // The upgrade entry of this recording carries a file address, so the click further down raises a
  // refusal, which has to be answered while click() is still running.
  AnswerNextModal([&](QWidget* iDialog) {
    refusal = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  SelectTab(*form, ukUpgrade);
  form->DownloadButton().click();
  EXPECT_EQ(refusal, "The download address \"file:///bin/sh\" is not opened: only http and https addresses are");
  EXPECT_TRUE(LogLines().contains("Warning:" + refusal));

  SelectTab(*form, ukCurrent);
  form->DownloadButton().click();
  QFile record(opened);
  // The opener is a process of its own, so the file may exist before its line is written; waiting
  // for a size above zero covers that gap.
  WaitFor([&] { return record.exists() && record.size() > 0; });
  // Put back before the assertion below, which could leave the test early.
  SetShellOpener(previousOpener);
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  // Comparing the entire content also shows that the refused file address did not reach the
  // opener: one line, the current version's download.
  EXPECT_EQ(record.readAll(), SecureURL("/download/current.deb").toUtf8() + "\n");
}

TEST_F(UpdateCheckGui, AnAnswerThatNeverArrivesLeavesTheWindowUsable) {
  OpenMainForm(2);
  ShowMainForm();
  TNetSettings settings;
  settings.VerifyPeer = false;
  // The server's counter may already include stalls from before, so the test looks for a rise and
  // not for a fixed number.
  const int stalledBefore = TIdHTTPEx::GetSync(settings, SecureURL("/stallcount")).toInt();
  std::unique_ptr<TUpdateCheckForm> form = OpenCheck("/stall");
  // The request waits at the server; the window goes on serving its tabs.
  WaitFor([&] { return TIdHTTPEx::GetSync(settings, SecureURL("/stallcount")).toInt() > stalledBefore; });
  // WaitFor returns on its time limit too, so the condition is asserted again.
  ASSERT_GT(TIdHTTPEx::GetSync(settings, SecureURL("/stallcount")).toInt(), stalledBefore);
  for (int kind = 0; kind < kUpdateKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const TTab tab = SelectTab(*form, TUpdateKind(kind));
    EXPECT_EQ(tab.Availability, "Checking…");
    EXPECT_FALSE(tab.Download);
    EXPECT_EQ(form->Description().text(), UpdateKindDescription(TUpdateKind(kind)));
  }
  // Confirms that the tabs above were read while the request was still pending.
  EXPECT_TRUE(form->Checking());
  ClickButton(form.get(), "Close");
  EXPECT_FALSE(form->isVisible());
  // The answer that comes after the window has gone finds nobody to take it.
  form.reset();
  // Serves the queues once more with the window destroyed, so anything still addressed to it would
  // be delivered now.
  Idle();
}

TEST_F(UpdateCheckGui, TheAboutMenuAsksTheConfiguredServer) {
  OpenMainForm(2, [&](IConfiguration& ioConfig) {
    // The configured address ends in a slash, yet the request expected at the end of the test has
    // a single slash before "ws".
    WriteConfig(ioConfig, "Trevalon", "UpdateCheck", "URL",
                fPlainServer->URL("/recorded/only-snapshot.json/"));
  });
  ShowMainForm();
  RecordedRequests(*fPlainServer, "http");
  QString caption;
  QString snapshot;
  // The dialog is modal: this runs inside trigger() below, which is why caption and snapshot can
  // be compared right after that call.
  AnswerNextModal([&](QWidget* iDialog) {
    caption = iDialog->windowTitle();
    // If another dialog appears, the cast gives null, the snapshot stays empty and the
    // expectations fail, but the dialog is still closed.
    if (auto* form = dynamic_cast<TUpdateCheckForm*>(iDialog)) {
      WaitFor([&] { return !form->Checking(); });
      snapshot = SelectTab(*form, ukSnapshot).Availability;
    }
    ClickButton(iDialog, "Close");
  });
  QAction* entry = nullptr;
  for (QAction* action : fForm->ToolbarMenu("tbAbout")->actions())
    if (action->text() == "Check for Update") entry = action;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_EQ(caption, "Check for Update");
  EXPECT_TRUE(snapshot.startsWith("Update available: Version 7.3.0.512 (")) << snapshot.toStdString();
  // value(0) yields an empty string for an empty log, so a request that was not made fails the
  // comparison without an out-of-range access.
  EXPECT_EQ(RecordedRequests(*fPlainServer, "http").value(0),
            "/recorded/only-snapshot.json/ws/rest/updatecheck.php" + VersionQuery());
}

}  // namespace
