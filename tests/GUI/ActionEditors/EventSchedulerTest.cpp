/*
 * Tests the event scheduler window on a real event list: its columns and check boxes, and
 * deleting, running, adding, importing and exporting events. AddEvent fills fEvents, Window()
 * opens the form on that list when first needed, and Column() reads what the view shows. The view
 * sorts by next execution, so its row numbers can differ from positions in fEvents.
 * QuestionsDuring wraps an action and reports which confirmation it asked for, if one came up at
 * all.
 */
#include "ModalAnswer.h"
#include "TActionEditorTest.h"

#include "GUI/ActionEditors/TEditEventForm.h"
#include "GUI/ActionEditors/TEditEventListForm.h"
#include "GUI/ActionEditors/TEventListView.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/IEventList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/DateTimeFormat.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class TEventSchedulerGui : public TActionEditorTest {
protected:
  void SetUp() override {
    TActionEditorTest::SetUp();
    CreateActionInstance();
    fEvents = CreateEventList(fInstance);
  }
  void TearDown() override {
    // The window works on fEvents, and both were created with the instance, so they are released
    // in this order before the base class cleans up.
    fWindow.reset();
    fEvents = {};
    TActionEditorTest::TearDown();
  }
  // An event at that hour of every day (or, with a year, only once in it).
  Ref<IEventListItem> AddEvent(const QString& iDescription, const char* iHour, int iYear = 0,
                               const char* iAction = "AutomationOn") {
    const Ref<IEventListItem> event = CreateEventListItem(fInstance);
    event->SetDescription(iDescription);
    event->SetYear(iYear);
    // With a year, month and day become 1: year 2020 and hour "13" give a single occurrence on 1
    // January 2020 at 13:00. With year 0 the same hour recurs daily.
    event->SetMonth(iYear ? "1" : "1-12");
    event->SetDay(iYear ? "1" : "1-31");
    event->SetWeekday("1-7");
    event->SetHour(iHour);
    event->SetMinute("0");
    event->SetSecond("0");
    event->GetActions()->Add(NewAction(iAction));
    fEvents->Add(event);
    return event;
  }
  // Also handles pending messages on every call, so a change made to the events beforehand has
  // reached the view. After fWindow.reset() the next call opens a new window on the same list.
  TEditEventListForm& Window() {
    if (!fWindow) fWindow = std::make_unique<TEditEventListForm>(nullptr, fEvents, fInstance);
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return *fWindow;
  }
  QStringList Column(int iColumn) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList cells;
    const TListTreeModel& model = Window().lvEvents->Model();
    for (int row = 0; row < model.rowCount(); ++row)
      cells.append(model.index(row, iColumn).data().toString());
    return cells;
  }
  // Clears the old selection first, so exactly the given rows end up selected. The numbers are
  // positions in the sorted view.
  void SelectRows(std::initializer_list<int> iRows) {
    TEventListView& view = *Window().lvEvents;
    view.selectionModel()->clearSelection();
    for (const int row : iRows)
      view.selectionModel()->select(view.Model().index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The questions asked while iRun ran, answered with iAnswer; a last question of the test's own
  // shows that no answer was left over.
  QStringList QuestionsDuring(const QString& iAnswer, const std::function<void()>& iRun) {
    QStringList questions;
    AnswerNextModal([&questions, iAnswer](QWidget* iDialog) {
      questions.append(DialogText(iDialog));
      ClickButton(iDialog, iAnswer);
    });
    iRun();
    // If nothing was asked, the prepared answer is still waiting and would catch a dialog of a
    // later step, writing into a local variable that is gone by then. The probe question uses it
    // up and is then removed from the result, so the caller gets an empty list.
    if (questions.isEmpty()) {
      ConfirmYesNo("probe");
      EXPECT_EQ(questions, QStringList{"probe"});
      questions.clear();
    }
    return questions;
  }

  Ref<IEventList> fEvents;
  std::unique_ptr<TEditEventListForm> fWindow;
};

TEST_F(TEventSchedulerGui, ColumnsShowTheEventsAndAnEventWithoutNextExecutionSortsFirst) {
  const Ref<IEventListItem> daily = AddEvent("Daily news", "13");
  // Its one date in 2020 has passed, so the next execution cell stays empty and the event sorts
  // ahead of "Daily news", although it was added later.
  const Ref<IEventListItem> gone = AddEvent("Gone", "13", 2020);
  daily->GetActions()->Add(NewAction("AutomationOff"));
  // The Actions column shows a title in place of the caption, so this action appears as "Night
  // off" and not as "Disable automation".
  daily->GetActions()->GetItem(1)->SetTitle("Night off");
  daily->SetLastExecution(EncodeDateTime(2024, 1, 14, 13, 0, 0));
  EXPECT_EQ(Window().windowTitle(), "Event Scheduler");
  EXPECT_EQ(Window().lvEvents->Model().Columns(),
            (QStringList{"Next Execution", "Last Execution", "Description", "Actions"}));
  EXPECT_EQ(Column(TEventListView::colDescription), (QStringList{"Gone", "Daily news"}));
  EXPECT_EQ(Column(TEventListView::colNextExecution),
            (QStringList{"", FormatDateTimeEx("ddddd, tt", EncodeDateTime(2024, 1, 15, 13, 0, 0))}));
  EXPECT_EQ(Column(TEventListView::colLastExecution),
            (QStringList{"", FormatDateTimeEx("ddddd, tt", EncodeDateTime(2024, 1, 14, 13, 0, 0))}));
  EXPECT_EQ(Column(TEventListView::colActions),
            (QStringList{"Enable automation", "Enable automation, Night off"}));
  (void)gone;
}

TEST_F(TEventSchedulerGui, TheCheckBoxEnablesTheEventAtOnceAndFollowsIt) {
  const Ref<IEventListItem> event = AddEvent("News", "13");
  TListTreeModel& model = Window().lvEvents->Model();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(event->GetEnabled());
  // Closing the window must not undo the change. The model reference dies with the window, so the
  // model is fetched afresh below.
  fWindow.reset();
  EXPECT_FALSE(event->GetEnabled());

  event->SetEnabled(true);
  EXPECT_EQ(Window().lvEvents->Model().index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Checked);
  // Now the change comes from the event while the window is open, and it reaches the row once the
  // messages have been handled.
  event->SetEnabled(false);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Window().lvEvents->Model().index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Unchecked);
}

TEST_F(TEventSchedulerGui, DeleteAsksOnlyWithASelectionAndRemovesTheSelectedEvents) {
  AddEvent("A", "10");
  AddEvent("B", "11");
  AddEvent("C", "12");
  EXPECT_FALSE(Window().acDelete->isEnabled());
  EXPECT_FALSE(Window().acEdit->isEnabled());
  // Calls the handler directly, which tests its own behaviour without a selection apart from the
  // disabled state of the action.
  EXPECT_TRUE(QuestionsDuring("Yes", [&] { Window().acDeleteExecute(); }).isEmpty());
  EXPECT_EQ(fEvents->GetCount(), 3);

  SelectRows({0, 2});
  EXPECT_TRUE(Window().acDelete->isEnabled());
  EXPECT_TRUE(Window().acRun->isEnabled());
  // Answering "No" keeps both the events and the selection, so the next trigger can ask again
  // without selecting anew.
  EXPECT_EQ(QuestionsDuring("No", [&] { Window().acDelete->trigger(); }),
            QStringList{"Delete selected events?"});
  EXPECT_EQ(fEvents->GetCount(), 3);
  EXPECT_EQ(QuestionsDuring("Yes", [&] { Window().acDelete->trigger(); }),
            QStringList{"Delete selected events?"});
  EXPECT_EQ(Column(TEventListView::colDescription), QStringList{"B"});
  EXPECT_FALSE(Window().acDelete->isEnabled());
}

TEST_F(TEventSchedulerGui, RunAsksAndRunsOnlyTheFirstSelectedEvent) {
  // Added first but due an hour later, so it lands in row 1. This shows that "first" means the
  // first selected row of the view and not the first event of the list.
  AddEvent("Second", "14", 0, "AutomationOff");
  AddEvent("First", "13", 0, "AutomationOn");
  ASSERT_EQ(Column(TEventListView::colDescription), (QStringList{"First", "Second"}));
  SelectRows({0, 1});
  EXPECT_EQ(QuestionsDuring("Yes", [&] { Window().acRun->trigger(); }), QStringList{"Run event 'First'?"});
  // Without playlists the action fails, and the list logs its failure.
  const QStringList log = LogLines().filter("Error executing action");
  // One line naming "Enable automation" proves that only the event in row 0 ran, since the other
  // one carries "Disable automation". After the "No" below the count must stay at one.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log.first().contains("Enable automation"));

  EXPECT_EQ(QuestionsDuring("No", [&] { Window().acRun->trigger(); }), QStringList{"Run event 'First'?"});
  EXPECT_EQ(LogLines().filter("Error executing action").size(), 1);
}

TEST_F(TEventSchedulerGui, AddAppendsTheEventOnlyWhenTheEditorIsConfirmed) {
  // The editor's own buttons: its embedded action list editor has file dialogs with buttons too.
  AnswerNextModal([](QWidget* iDialog) {
    auto* editor = dynamic_cast<TEditEventForm*>(iDialog);
    ASSERT_NE(editor, nullptr);
    editor->btnCancel->click();
  });
  // The cancelled editor leaves the list empty, so the count of one further down comes from the
  // confirmed event alone.
  Window().acAdd->trigger();
  EXPECT_EQ(fEvents->GetCount(), 0);

  AnswerNextModal([](QWidget* iDialog) {
    auto* editor = dynamic_cast<TEditEventForm*>(iDialog);
    ASSERT_NE(editor, nullptr);
    editor->edDescription->setText("Station ID");
    editor->btnOk->click();
  });
  Window().acAdd->trigger();
  ASSERT_EQ(fEvents->GetCount(), 1);
  EXPECT_EQ(fEvents->GetItem(0)->GetDescription(), "Station ID");
  EXPECT_EQ(Column(TEventListView::colDescription), QStringList{"Station ID"});
}

TEST_F(TEventSchedulerGui, ImportReplacesTheListAndABrokenFileLeavesItAsItWas) {
  AddEvent("Morning", "6");
  AddEvent("Evening", "18");
  const QString good = TempPath() + "/good.tre";
  fEvents->SaveToFile(good);
  Window().ExportFile(TempPath() + "/exported.tre");
  EXPECT_TRUE(QFile::exists(TempPath() + "/exported.tre"));

  // The second event names an action class that does not exist: the load fails half-way.
  QFile source(good);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(source.readAll());
  source.close();
  // Both saved events carry this action, so the last match belongs to the second one. The 12 in
  // the replacement is the length of "AutomationOn". A missing match would give -1, which the
  // assertion stops.
  const int second = xml.lastIndexOf("AutomationOn");
  ASSERT_GT(second, 0);
  xml.replace(second, 12, "NoSuchAction");
  QFile broken(TempPath() + "/broken.tre");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(xml.toUtf8());
  broken.close();

  // Added after saving, so the list differs from both files. A half-applied broken import would
  // show in the XML, and the good import must make this event disappear.
  AddEvent("Noon", "12");
  const QString before = fEvents->GetXML(true);
  QString message;
  AnswerNextModal([&message](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  Window().ImportFile(broken.fileName());
  EXPECT_TRUE(message.startsWith("Error loading event list: ")) << message.toStdString();
  EXPECT_EQ(fEvents->GetXML(true), before);

  Window().ImportFile(good);
  // "Evening" comes first although "Morning" was saved first: the next 18:00 is nearer than the
  // next 6:00 at the instance's current time.
  EXPECT_EQ(Column(TEventListView::colDescription), (QStringList{"Evening", "Morning"}));

  AnswerNextModal([&message](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  // The folder does not exist, so writing fails. The check covers the start of the message only,
  // leaving the reason after it open.
  Window().ExportFile(TempPath() + "/no/such/folder/events.tre");
  EXPECT_TRUE(message.startsWith("Error writing event list: ")) << message.toStdString();
}
