/*
 * Tests the Ember+ settings dialogs against a provider peer on loopback. SetUp builds an instance
 * with the module and a remote aimed at the peer's port; the tests open the dialog on that remote
 * and compare its widgets with what the peer sent. Frames reach the widgets through the main
 * thread, so after the peer has sent something a test serves that thread with WaitFor before it
 * looks.
 */
#include "EmberPlusProviderFrames.h"
#include "TEmberProviderPeer.h"

#include "Classes/Instance/TInstanceTest.h"
#include "GUI/ModalAnswer.h"

#include "modules/EmberPlus/GUI/TEmberPlusConsumerRemoteConfigForm.h"
#include "modules/EmberPlus/GUI/TEmberPlusModule.h"
#include "modules/EmberPlus/TEmberPlusCommand.h"
#include "modules/EmberPlus/TEmberPlusConsumerRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Objects/IMainThreadPump.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QTabWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class EmberPlusSettingsFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TEmberPlusModule::ClassInfo()})->Initialize();
    fRemote = MakeRef<TEmberPlusConsumerRemote>(Ref<IInstanceData>(fInstance));
    fRemote->SetHost("127.0.0.1");
    fRemote->SetPort(fProvider.Port());
  }
  void TearDown() override {
    // The remote was built on the instance, so it is let go before the base class tears the
    // instance down.
    fRemote = {};
    TInstanceTest::TearDown();
  }
  std::unique_ptr<TEmberPlusConsumerRemoteConfigForm> Dialog() {
    // The caller owns the dialog. As a local of the test body it is gone before TearDown releases
    // the remote it edits.
    return std::unique_ptr<TEmberPlusConsumerRemoteConfigForm>(dynamic_cast<TEmberPlusConsumerRemoteConfigForm*>(
        TEmberPlusConsumerRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance)));
  }
  // Serves the main thread (its message queues and timers too) until the state holds (bounded,
  // in real time).
  static bool WaitFor(const std::function<bool()>& iState) {
    const QDeadlineTimer deadline(60000);
    // Events are processed only in rounds where the pump had nothing pending, for at most 20 ms,
    // so the state is checked again soon.
    while (!iState() && !deadline.hasExpired())
      if (MainThreadPump()->ProcessPending() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a state reached in the last round before the deadline still counts. The
    // condition runs repeatedly and must not change anything.
    return iState();
  }
  // The tree's rows as "path=value", depth first.
  static QStringList TreeRows(QTreeWidget& iTree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(&iTree); *it; ++it) rows.append((*it)->text(0) + '=' + (*it)->text(1));
    return rows;
  }

  // Constructed with the fixture, so its port is known when SetUp hands it to the remote.
  TEmberProviderPeer fProvider;
  Ref<TEmberPlusConsumerRemote> fRemote;
};

TEST_F(EmberPlusSettingsFormGui, TheFactoryFindsTheDialogsOfRemoteAndCommand) {
  const Ref<IConfigFormAdapter> remote = FindConfigFormAdapter(fInstance, fRemote);
  ASSERT_TRUE(remote);
  // The cast to a reference throws when the adapter is of another class, which fails the test as
  // well.
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*remote).DialogClass().Name(), "TEmberPlusConsumerRemoteConfigForm");
  const Ref<IConfigFormAdapter> command = FindConfigFormAdapter(
      fInstance, Ref<IEmberPlusCommand>(MakeRef<TEmberPlusCommand>(Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(command);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*command).DialogClass().Name(), "TEmberPlusCommandConfigForm");
}

// A running remote feeds the monitor and the tree; the monitor keeps the newest 101 rows; learning
// from a row that the user cancels changes nothing, a confirmed one adds the command to the working
// copy, which OK stores. scripts/screenshot-emberplus takes the pictures of docs/REMOTES.md here.
TEST_F(EmberPlusSettingsFormGui, ARunningRemoteFeedsMonitorAndTree) {
  fRemote->SetActive(true);
  ASSERT_TRUE(fProvider.Accept());
  ASSERT_TRUE(fProvider.ServeConsole(3, 0.5));
  const auto form = Dialog();
  // With the remote active the monitor is ticked and locked, and the host cannot be edited.
  EXPECT_TRUE(form->cbMonitor->isChecked());
  EXPECT_FALSE(form->cbMonitor->isEnabled());
  EXPECT_FALSE(form->edHost->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return TreeRows(*form->tvTree).size() == 3; }));
  EXPECT_EQ(TreeRows(*form->tvTree), (QStringList{"console=", "fader1=3", "gain=0.5"}));
  QByteArray values;
  // Sends fader1 the values 101 to 220, more than the monitor keeps: of these the newest 101 are
  // 120 to 220, with 220 in the bottom row, index 100.
  for (int i = 1; i <= 120; ++i) values += ProviderValue({1, 1}, IntegerValue(100 + i));
  ASSERT_TRUE(fProvider.Send(values));
  // Waits for the last value and not for the row count, which reaches 101 before all values are
  // in.
  ASSERT_TRUE(WaitFor([&] {
    const int rows = form->lvMonitor->topLevelItemCount();
    return rows > 0 && form->lvMonitor->topLevelItem(rows - 1)->text(1) == "220";
  }));
  EXPECT_EQ(form->lvMonitor->topLevelItemCount(), 101);
  // value(1) gives an empty string while the list is too short, where an index would be out of
  // range.
  EXPECT_TRUE(WaitFor([&] { return TreeRows(*form->tvTree).value(1) == "fader1=220"; }));

  // With TREVALON_SCREENSHOT_DIR set, the monitor and the tree are photographed there.
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    form->resize(640, 520);
    form->show();
    for (const auto& [page, name] : {std::pair{form->tsConnection, "emberplus-monitor.png"},
                                     std::pair{form->tsTree, "emberplus-tree.png"}}) {
      form->pcMain->setCurrentWidget(page);
      form->tvTree->expandAll();
      // Saving does not create the folder, so one that does not exist fails here.
      EXPECT_TRUE(form->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name))));
    }
  }
  // The answer is set up before the call, because LearnFromRow does not return until its dialog is
  // closed.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  EXPECT_FALSE(form->LearnFromRow(100));
  EXPECT_EQ(form->WorkingCommands()->GetCount(), 0);
  EXPECT_TRUE(form->lvMonitor->topLevelItem(100)->icon(0).isNull());
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
  EXPECT_TRUE(form->LearnFromRow(100));
  EXPECT_FALSE(form->lvMonitor->topLevelItem(100)->icon(0).isNull());
  // One answer for two calls: the console node has no value to learn and is refused without a
  // dialog, so the OK is still there for its second child, gain.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
  EXPECT_FALSE(form->LearnFromTreeItem(form->tvTree->topLevelItem(0)));
  EXPECT_TRUE(form->LearnFromTreeItem(form->tvTree->topLevelItem(0)->child(1)));
  const Ref<IEmberPlusCommandList> commands = form->WorkingCommands();
  ASSERT_EQ(commands->GetCount(), 2);
  EXPECT_EQ(commands->GetCommand(0)->GetParameter(), "/console/fader1");
  EXPECT_EQ(commands->GetCommand(0)->GetValue(), "220");
  EXPECT_EQ(commands->GetCommand(1)->GetParameter(), "/console/gain");
  EXPECT_EQ(commands->GetCommand(1)->GetValue(), "0.5");
  // Learning has touched only the form's working copy so far; the remote gets both commands with
  // the OK click.
  EXPECT_EQ(fRemote->GetCommands()->GetCount(), 0);
  form->btnOkClick();
  EXPECT_EQ(fRemote->GetCommands()->GetCount(), 2);
}

// Without a running remote the monitor connects the form itself to the host and port in the
// fields, and gives the connection up when switched off.
TEST_F(EmberPlusSettingsFormGui, TheMonitorConnectsOnItsOwn) {
  const auto form = Dialog();
  ASSERT_TRUE(form->cbMonitor->isEnabled());
  form->cbMonitor->setChecked(true);
  EXPECT_FALSE(form->edHost->isEnabled());
  ASSERT_TRUE(fProvider.Accept());
  bool served = false;
  // The peer answers on its own thread while WaitFor serves the form on the main thread. The flag
  // is read only after the join.
  std::thread provider([&] { served = fProvider.ServeConsole(3, 0.5); });
  // Kept in a variable, not asserted at once: leaving the test with the thread unjoined would
  // terminate the program.
  const bool shown = WaitFor([&] { return TreeRows(*form->tvTree).size() == 3; });
  provider.join();
  ASSERT_TRUE(served);
  ASSERT_TRUE(shown);
  EXPECT_EQ(TreeRows(*form->tvTree), (QStringList{"console=", "fader1=3", "gain=0.5"}));
  // One row each for fader1 and gain; the console node adds none.
  EXPECT_EQ(form->lvMonitor->topLevelItemCount(), 2);
  form->cbMonitor->setChecked(false);
  EXPECT_TRUE(form->edHost->isEnabled());
  EXPECT_EQ(form->tvTree->topLevelItemCount(), 0);
  // An empty frame means that the connection ended without another request.
  EXPECT_TRUE(fProvider.NextFrame().isEmpty());
}
