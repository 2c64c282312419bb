/*
 * Checks how the event editor turns an event's recurrence texts into radio button choices and
 * input fields, and what OK writes back. A table of cases drives one parameterised test for the
 * plain round trip, and separate tests cover edits, switching choices, cancelling and the
 * remaining fields. NewEvent builds an event from a TRecurrence, Open puts a fresh form on it, and
 * ExpectWritten compares the event afterwards. Open replaces the form held in fEditor, so a
 * reference from an earlier Open must not be used after the next one.
 */
#include "TActionEditorTest.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/ActionEditors/TEditEventForm.h"

#include "Playlist/IEventListItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include <memory>

// One recurrence in the order of the initialiser lists below. Year 0 stands for no particular
// year. The other fields are texts that hold numbers, ranges or comma-separated mixtures of both,
// such as "1-3, 9", and a full range such as "1-12" leaves that field unrestricted.
struct TRecurrence {
  int Year;
  const char* Month;
  const char* Day;
  const char* Weekday;
  const char* Hour;
  const char* Minute;
  const char* Second;
};

// DateChoice and TimeChoice are the object names of the radio buttons expected to be checked, one
// from the date group and one from the time group.
struct TEventEditorCase {
  const char* Name;
  TRecurrence Stored;
  const char* DateChoice;
  const char* TimeChoice;
  // What the date, time and the four texts of "each hour" and "user defined:" show.
  const char* Shown;
  // What OK writes back without further edits.
  TRecurrence Written;
};

// A single date needs a year plus one month and one day that form a real date. 24 December without
// a year is therefore user defined, and so is 31 February 2026, which comes back with year 0. A
// single hour, minute and second make a single time, hours "0-23" make "each hour", and "8, 20" is
// user defined. Texts are normalised on the way: "3,1,2" returns as "1-3" and "7,6" as "6-7".
const TEventEditorCase kEventEditorCases[] = {
    {"EveryDayOnTheHour",
     {0, "1-12", "1-31", "1-7", "0-23", "0", "0"},
     "rbEachDay",
     "rbEachHour",
     "each hour at 0:0",
     {0, "1-12", "1-31", "1-7", "0-23", "0", "0"}},
    {"WorkingDays",
     {0, "1-12", "1-31", "1-5", "0-23", "15, 45", "0"},
     "rbWeekdays",
     "rbEachHour",
     "each hour at 15, 45:0; weekdays 1-5",
     {0, "1-12", "1-31", "1-5", "0-23", "15, 45", "0"}},
    {"OnceOnChristmasEve",
     {2025, "12", "24", "1-7", "8", "30", "0"},
     "rbSingleDate",
     "rbSingleTime",
     "2025-12-24 08:30:00",
     {2025, "12", "24", "1-7", "8", "30", "0"}},
    {"ChristmasEveOfEveryYear",
     {0, "12", "24", "1-7", "8", "20", "0"},
     "rbCustomDate",
     "rbSingleTime",
     "days 24 months 12 weekdays 1-7",
     {0, "12", "24", "1-7", "8", "20", "0"}},
    {"TwoHours",
     {0, "1-12", "1-31", "1-7", "8, 20", "0", "0"},
     "rbEachDay",
     "rbCustomTime",
     "hours 8, 20",
     {0, "1-12", "1-31", "1-7", "8, 20", "0", "0"}},
    {"ADayTheMonthLacksStaysUserDefined",
     {2026, "2", "31", "1-7", "6", "0", "0"},
     "rbCustomDate",
     "rbSingleTime",
     "days 31 months 2 weekdays 1-7",
     {0, "2", "31", "1-7", "6", "0", "0"}},
    {"UnorderedTextsAreShownInOrder",
     {0, "3,1,2", "5", "7,6", "1-3,9", "0-59", "0-59"},
     "rbCustomDate",
     "rbCustomTime",
     "days 5 months 1-3 weekdays 6-7; hours 1-3, 9",
     {0, "1-3", "5", "6-7", "1-3, 9", "0-59", "0-59"}},
};

namespace {

// Returns the first checked button's object name. With none checked the result is empty, which
// matches no case in the table.
QString CheckedName(std::initializer_list<QRadioButton*> iButtons) {
  for (QRadioButton* button : iButtons)
    if (button->isChecked()) return button->objectName();
  return {};
}

}  // namespace

class TEventEditorGui : public TActionEditorTest {
protected:
  void SetUp() override {
    TActionEditorTest::SetUp();
    CreateActionInstance(3);
  }
  void TearDown() override {
    fEditor.reset();
    TActionEditorTest::TearDown();
  }
  // The texts are stored exactly as given, so a case can start from an unordered one. The event
  // belongs to no list.
  Ref<IEventListItem> NewEvent(const TRecurrence& iRecurrence) {
    const Ref<IEventListItem> event = CreateEventListItem(fInstance);
    event->SetYear(iRecurrence.Year);
    event->SetMonth(iRecurrence.Month);
    event->SetDay(iRecurrence.Day);
    event->SetWeekday(iRecurrence.Weekday);
    event->SetHour(iRecurrence.Hour);
    event->SetMinute(iRecurrence.Minute);
    event->SetSecond(iRecurrence.Second);
    return event;
  }
  // The form is filled but not run as a modal dialog, so tests call its OK handler or reject()
  // themselves.
  TEditEventForm& Open(const Ref<IEventListItem>& iEvent) {
    fEditor = std::make_unique<TEditEventForm>(nullptr, fInstance);
    fEditor->SetItem(iEvent);
    return *fEditor;
  }
  // Uses EXPECT throughout, so one failing run reports every field that differs and not just the
  // first.
  static void ExpectWritten(const Ref<IEventListItem>& iEvent, const TRecurrence& iExpected) {
    EXPECT_EQ(iEvent->GetYear(), iExpected.Year);
    EXPECT_EQ(iEvent->GetMonth(), iExpected.Month);
    EXPECT_EQ(iEvent->GetDay(), iExpected.Day);
    EXPECT_EQ(iEvent->GetWeekday(), iExpected.Weekday);
    EXPECT_EQ(iEvent->GetHour(), iExpected.Hour);
    EXPECT_EQ(iEvent->GetMinute(), iExpected.Minute);
    EXPECT_EQ(iEvent->GetSecond(), iExpected.Second);
  }

  std::unique_ptr<TEditEventForm> fEditor;
};

// The parameter is added in a class of its own, so the TEST_F tests below can use the plain
// fixture without one.
class TEventEditorCasesGui : public TEventEditorGui, public testing::WithParamInterface<TEventEditorCase> {};

TEST_P(TEventEditorCasesGui, StoredTextsShowAsTheirChoicesAndOKWritesThemBack) {
  const TEventEditorCase& c = GetParam();
  const Ref<IEventListItem> event = NewEvent(c.Stored);
  TEditEventForm& editor = Open(event);
  EXPECT_EQ(CheckedName({editor.rbEachDay, editor.rbWeekdays, editor.rbSingleDate, editor.rbCustomDate}),
            c.DateChoice);
  EXPECT_EQ(CheckedName({editor.rbEachHour, editor.rbSingleTime, editor.rbCustomTime}), c.TimeChoice);
  // The order of these steps matters, because some assign and others append. For
  // OnceOnChristmasEve the date "2025-12-24 " is followed by "08:30:00". For
  // ChristmasEveOfEveryYear the time is added first and then overwritten by the user defined date
  // text, so its time is checked only through what OK writes.
  QString shown;
  if (editor.rbSingleDate->isChecked()) shown = editor.dtpDate->date().toString("yyyy-MM-dd") + " ";
  if (editor.rbSingleTime->isChecked()) shown += editor.dtpTime->time().toString("HH:mm:ss");
  if (editor.rbEachHour->isChecked())
    shown = "each hour at " + editor.edEachMinute->text() + ":" + editor.edEachSecond->text();
  if (editor.rbWeekdays->isChecked()) {
    QStringList days;
    // Box 0 stands for weekday 1, so boxes 0 to 4 give "1-5". At least one box must be checked
    // here, since first() and last() need a non-empty list.
    for (std::size_t day = 0; day < editor.cbWeekdays.size(); ++day)
      if (editor.cbWeekdays[day]->isChecked()) days.append(QString::number(day + 1));
    shown += "; weekdays " + days.first() + "-" + days.last();
  }
  if (editor.rbCustomDate->isChecked())
    shown = "days " + editor.edDay->text() + " months " + editor.edMonth->text() + " weekdays " +
            editor.edWeekday->text() + (editor.rbCustomTime->isChecked() ? "; " : "");
  if (editor.rbCustomTime->isChecked()) shown += "hours " + editor.edHour->text();
  EXPECT_EQ(shown.trimmed(), c.Shown);
  // Only the chosen group's own controls are open for input.
  EXPECT_EQ(editor.dtpDate->isEnabled(), editor.rbSingleDate->isChecked());
  EXPECT_EQ(editor.edDay->isEnabled(), editor.rbCustomDate->isChecked());
  EXPECT_EQ(editor.cbWeekdays[0]->isEnabled(), editor.rbWeekdays->isChecked());
  EXPECT_EQ(editor.edEachMinute->isEnabled(), editor.rbEachHour->isChecked());
  EXPECT_EQ(editor.edHour->isEnabled(), editor.rbCustomTime->isChecked());

  editor.btnOkClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  ExpectWritten(event, c.Written);
}

INSTANTIATE_TEST_SUITE_P(Recurrences, TEventEditorCasesGui, testing::ValuesIn(kEventEditorCases),
                         [](const testing::TestParamInfo<TEventEditorCase>& iInfo) {
                           // GoogleTest makes this part of the test name, so the names in the
                           // table must be unique and consist of letters, digits or underscores.
                           return iInfo.param.Name;
                         });

TEST_F(TEventEditorGui, WeekdayBoxesWriteTheirSetAndNoBoxWritesAnEmptyText) {
  const Ref<IEventListItem> event = NewEvent({0, "1-12", "1-31", "1-5", "0-23", "0", "0"});
  TEditEventForm& editor = Open(event);
  // Box 5 stands for weekday 6, which joins the stored "1-5" to give "1-6".
  editor.cbWeekdays[5]->click();
  editor.btnOkClick();
  EXPECT_EQ(event->GetWeekday(), "1-6");

  TEditEventForm& again = Open(event);
  for (QCheckBox* box : again.cbWeekdays)
    if (box->isChecked()) box->click();
  again.btnOkClick();
  EXPECT_EQ(event->GetWeekday(), "");
}

TEST_F(TEventEditorGui, SwitchingTheChoiceFillsTheTextsFromIt) {
  // With year 0 this opens as a user defined date and the single time 04:05:06. The second is not
  // edited after the switch to "each hour", so the 6 written below must have been carried over
  // from that time.
  const Ref<IEventListItem> event = NewEvent({0, "5", "3", "1-7", "4", "5", "6"});
  TEditEventForm& editor = Open(event);
  editor.rbEachDay->click();
  editor.rbEachHour->click();
  editor.edEachMinute->setText("10, 40");
  editor.btnOkClick();
  ExpectWritten(event, {0, "1-12", "1-31", "1-7", "0-23", "10, 40", "6"});

  TEditEventForm& single = Open(event);
  single.rbSingleDate->click();
  single.dtpDate->setDate(QDate(2027, 7, 4));
  single.rbSingleTime->click();
  single.dtpTime->setTime(QTime(23, 59, 58));
  // Setting the time already fills the "each hour" texts, before OK is pressed.
  EXPECT_EQ(single.edEachMinute->text(), "59");
  single.btnOkClick();
  ExpectWritten(event, {2027, "7", "4", "1-7", "23", "59", "58"});
}

TEST_F(TEventEditorGui, TheOtherFieldsRoundTripAndCancelLeavesTheEventAsItWas) {
  const Ref<IEventListItem> event = NewEvent({0, "1-12", "1-31", "1-7", "0-23", "0", "0"});
  event->SetDescription("Top of the hour");
  event->SetRunInAssist(true);
  event->SetRunInAutomation(false);
  event->SetNoLogging(true);
  // Lies beyond the three playlists of this instance. The box then shows its last entry, "Playlist
  // 3", and OK writes that entry's zero-based index 2.
  event->SetPlaylist(7);
  event->GetActions()->Add(NewAction("AutomationOn"));
  TEditEventForm& editor = Open(event);
  EXPECT_EQ(editor.edDescription->text(), "Top of the hour");
  EXPECT_FALSE(editor.cbExpires->isChecked());
  EXPECT_FALSE(editor.dtpExpireDate->isEnabled());
  EXPECT_FALSE(editor.dtpExpireTime->isEnabled());
  EXPECT_TRUE(editor.cbRunInAssist->isChecked());
  EXPECT_FALSE(editor.cbRunInAutomation->isChecked());
  EXPECT_TRUE(editor.cbNoLogging->isChecked());
  EXPECT_EQ(editor.cbPlaylist->count(), 3);
  EXPECT_EQ(editor.cbPlaylist->currentText(), "Playlist 3");

  // The actions are edited on a copy until OK.
  editor.fActionForm->ActionList()->Add(NewAction("AutomationOff"));
  editor.edDescription->setText("changed");
  editor.reject();
  EXPECT_EQ(event->GetDescription(), "Top of the hour");
  EXPECT_EQ(Names(event->GetActions()), QStringList{"Enable automation"});

  // Starts again from the unchanged event. The action added before the cancel must not come back,
  // so two names are expected at the end and not three.
  TEditEventForm& again = Open(event);
  again.fActionForm->ActionList()->Add(NewAction("AutomationOff"));
  again.cbExpires->click();
  EXPECT_TRUE(again.dtpExpireDate->isEnabled());
  // Date and time are edited in separate controls but stored as one value, 1 March 2026 at
  // 06:30:00.
  again.dtpExpireDate->setDate(QDate(2026, 3, 1));
  again.dtpExpireTime->setTime(QTime(6, 30, 0));
  again.cbRunOnAir->setChecked(true);
  again.btnOkClick();
  EXPECT_EQ(Names(event->GetActions()), (QStringList{"Enable automation", "Disable automation"}));
  EXPECT_EQ(event->GetExpiration(), EncodeDateTime(2026, 3, 1, 6, 30, 0));
  EXPECT_TRUE(event->GetRunOnAir());
  EXPECT_EQ(event->GetPlaylist(), 2);
}
