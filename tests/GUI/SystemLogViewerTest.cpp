/*
 * Checks the log view and the viewer window against a real logger of a test instance. Entries
 * travel from the logger to the view's model through the main thread's queue, so a test logs,
 * waits until the queue is idle and then looks at the rows. New entries go on top, and the filter
 * hides rows without taking them out of the model. Modal questions are answered by a callback that
 * has to be set before the call that opens them.
 */
#include "ModalAnswer.h"

#include "GUI/Clipboard.h"
#include "GUI/TPngImageList.h"
#include "GUI/TSystemLogTreeView.h"
#include "GUI/TSystemLogViewerForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMainThreadPump.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>

#include <atomic>
#include <thread>

class TSystemLogViewerGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    fLogger = fInstance->GetLogger();
    // The instance's own start-up lines.
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // This has to follow the wait: start-up lines still in the queue would otherwise arrive after
    // the clearing and disturb the row counts.
    fLogger->GetEntries()->Clear();
  }
  void TearDown() override {
    // The reference is given up before the base class takes the instance down.
    fLogger = {};
    TInstanceTest::TearDown();
  }
  void Log(TLogCategory iCategory, const QString& iText) { fLogger->SystemLog(iCategory, iText, true); }
  // The messages of the visible rows, top first.
  static QStringList VisibleMessages(const TSystemLogTreeView& iView) {
    QStringList messages;
    // Hidden rows still count in rowCount, so they are skipped one by one; column 1 holds the
    // message.
    for (int row = 0; row < iView.Model().rowCount(); ++row)
      if (!iView.isRowHidden(row, {})) messages.append(iView.Model().index(row, 1).data().toString());
    return messages;
  }

  Ref<ILogger> fLogger;
};

TEST_F(TSystemLogViewerGui, ANewErrorShowsOnTopWhileTheLoggerWritesAThousandEntries) {
  Log(lcInfo, "Started");
  Log(lcDebug, "Details");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TSystemLogTreeView view(nullptr, fInstance);
  // The default filter leaves debug entries out, so the second entry has a row but is not visible.
  EXPECT_EQ(VisibleMessages(view), (QStringList{"Started"}));

  // Atomic because the writer sets it while the main thread polls it.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 1000; ++i) Log(i % 2 ? lcDebug : lcInfo, QString("Line %1").arg(i));
    done = true;
  });
  // The view keeps following while the logger's thread writes.
  while (!done) MainThreadPump()->ProcessPending();
  writer.join();
  Log(lcError, "Device lost");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const QStringList visible = VisibleMessages(view);
  ASSERT_FALSE(visible.isEmpty());
  EXPECT_EQ(visible.first(), "Device lost");
  EXPECT_EQ(view.EntryOfRow(0)->GetCategory(), lcError);
  EXPECT_FALSE(visible.contains("Details"));
  EXPECT_FALSE(visible.contains("Line 1"));
  EXPECT_TRUE(visible.contains("Line 998"));
  // Every entry the logger keeps has its row, hidden or not.
  EXPECT_EQ(view.Model().rowCount(), fLogger->GetEntries()->GetCount());
  // The error icon on the error's row.
  EXPECT_FALSE(view.Model().index(0, 0).data(Qt::DecorationRole).isNull());
}

TEST_F(TSystemLogViewerGui, TheFilterHidesAndShowsCategoriesAtOnce) {
  Log(lcInfo, "Info");
  Log(lcWarning, "Warning");
  Log(lcPlaylist, "Playlist");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TSystemLogTreeView view(nullptr, fInstance);
  EXPECT_EQ(VisibleMessages(view), (QStringList{"Warning", "Info"}));
  TLogCategories filter = view.Filter();
  // This changes a copy; the view takes the new filter over with SetFilter and applies it to the
  // rows it already has.
  filter.Exclude(lcInfo);
  view.SetFilter(filter);
  EXPECT_EQ(VisibleMessages(view), (QStringList{"Warning"}));
  filter.Include(lcInfo);
  filter.Include(lcPlaylist);
  view.SetFilter(filter);
  EXPECT_EQ(VisibleMessages(view), (QStringList{"Playlist", "Warning", "Info"}));
}

TEST_F(TSystemLogViewerGui, CopyingTwoRowsGivesTheLowerRowFirst) {
  Log(lcInfo, "Older");
  Log(lcWarning, "Newer");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TSystemLogTreeView view(nullptr, fInstance);
  view.selectAll();
  // The newest row is on top, so starting from the lower row puts the copied lines in order of
  // time.
  view.CopySelection();
  const QStringList lines = GetClipboardText(CF_UNICODETEXT).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  // The category is padded to 13 characters: Information with 2 spaces, Warning with 6.
  EXPECT_TRUE(lines[0].endsWith(" Information  Older")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(" Warning      Newer")) << lines[1].toStdString();
}

TEST_F(TSystemLogViewerGui, SortingByTheMessageIsNatural) {
  Log(lcInfo, "Item 10");
  Log(lcInfo, "Item 2");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TSystemLogTreeView view(nullptr, fInstance);
  view.header()->setSortIndicator(1, Qt::AscendingOrder);
  view.Model().sort(1, Qt::AscendingOrder);
  // A plain text comparison would put Item 10 first, because 1 sorts before 2.
  EXPECT_EQ(VisibleMessages(view), (QStringList{"Item 2", "Item 10"}));
}

TEST_F(TSystemLogViewerGui, TheViewerClearsAfterConfirmationAndKeepsItsColumns) {
  Log(lcInfo, "Something");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  {
    // The inner scope destroys the form, after which its column widths are expected in the
    // configuration.
    TSystemLogViewerForm form(nullptr, fInstance);
    EXPECT_EQ(form.GetImages().Count(), 2);
    form.TreeView().header()->resizeSection(1, 250);
    // ClearLog blocks in its question, so the answer must be waiting beforehand. No keeps the
    // entry; the Yes further down removes it.
    AnswerNextModal(
        [](QWidget* iDialog) { qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::No)->click(); });
    form.ClearLog();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(form.TreeView().Model().rowCount(), 1);
    AnswerNextModal(
        [](QWidget* iDialog) { qobject_cast<QMessageBox*>(iDialog)->button(QMessageBox::Yes)->click(); });
    form.ClearLog();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(form.TreeView().Model().rowCount(), 0);
  }
  EXPECT_EQ(
      fInstance->GetConfig()->ReadString("preferences", "SystemLog", "ColumnWidths", {}).section(',', 1, 1),
      "250");
  TSystemLogViewerForm reopened(nullptr, fInstance);
  EXPECT_EQ(reopened.TreeView().header()->sectionSize(1), 250);
}

TEST_F(TSystemLogViewerGui, TheCloseButtonShowsOnlyWhenModalAndTheMenuShowsTheFilter) {
  fInstance->SetName("Studio A");
  TSystemLogViewerForm form(nullptr, fInstance);
  form.show();
  EXPECT_EQ(form.windowTitle(), "System Log - Studio A");
  EXPECT_FALSE(form.ModalButtons().isVisible());
  form.hide();
  bool modalButtons = false;
  // This runs while exec is blocking. The visibility is noted here because the buttons are gone
  // from the screen once the dialog has closed.
  AnswerNextModal([&](QWidget* iDialog) {
    modalButtons = static_cast<TSystemLogViewerForm*>(iDialog)->ModalButtons().isVisible();
    ClickButton(iDialog, "Close");
  });
  form.exec();
  EXPECT_TRUE(modalButtons);

  // The menu is not opened in this test, so its signal is sent by hand before the checks are read.
  emit form.ViewMenu().aboutToShow();
  const QList<QAction*> items = form.ViewMenu().actions();
  ASSERT_EQ(items.size(), 7);
  // The items are indexed by category value, so their order in the menu must follow the
  // enumeration.
  EXPECT_TRUE(items[lcInfo]->isChecked());
  EXPECT_FALSE(items[lcDebug]->isChecked());
  // Triggering a checkable item toggles it, and the view's filter has to follow at once.
  items[lcDebug]->trigger();
  EXPECT_TRUE(form.TreeView().Filter().Contains(lcDebug));
}
