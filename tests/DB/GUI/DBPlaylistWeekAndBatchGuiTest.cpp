/*
 * Opens the real week grid, batch import and batch export forms on the library of the base
 * fixture, acts on them and compares form state, stored playlists or written files with expected
 * values. Slots are day numbers with the hour as a fraction of a day, so kGridMonday + 2 + 14 *
 * kOneHour is Wednesday 14:00. The week grid tests save their playlists before the form opens.
 * Replies to modal dialogs are armed before the call that shows them, because that call does not
 * return until the dialog is closed.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBBatchPlaylistExportForm.h"
#include "DB/GUI/TDBBatchPlaylistImportForm.h"
#include "DB/GUI/TDBSelectPlaylistForm.h"

#include "GUI/TProgressForm.h"

#include "ModalAnswer.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Config/IConfiguration.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Monday 2026-03-02.
constexpr TDateTime kGridMonday = 46083;

struct TItemRow {
  QString Title;
  // In seconds: 58 * 60 is expected to show as 0:58:00 in the grid. A row that gives just a title,
  // such as {"x"}, lasts one minute with normal timing.
  double Duration = 60;
  TTiming Timing = timNormal;
  // Time of day as a fraction of a day, so 7.5 * kOneHour means 07:30.
  TDateTime FixTime = 0;
};

// Turns the rows into dummy items in the given order, so row n becomes item n. Nothing is stored
// in the library here; a test does that itself with SavePlaylist.
Ref<IPlaylist> PlaylistOfRows(const Ref<IInstanceData>& iInstance, const std::vector<TItemRow>& iItems) {
  const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
  for (const TItemRow& row : iItems) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
    item->SetTitle(row.Title);
    item->SetDuration(row.Duration);
    item->SetTiming(row.Timing);
    item->SetFixTime(row.FixTime);
    playlist->Add(item);
  }
  return playlist;
}

QStringList TitlesOf(const Ref<IPlaylist>& iPlaylist) {
  QStringList titles;
  for (int index = 0; index < iPlaylist->GetCount(); ++index) titles << iPlaylist->GetItem(index)->GetTitle();
  return titles;
}

// Runs iShown for every widget the application shows while it lives.
class TShowHook : public QObject {
public:
  explicit TShowHook(std::function<void(QWidget*)> iShown) : fShown(std::move(iShown)) {
    // A filter on the application object sees the events of the objects in its thread, so windows
    // that the tested code creates itself are caught too.
    QApplication::instance()->installEventFilter(this);
  }
  // The filter is removed while fShown still exists, since the destructor body runs before the
  // members are destroyed.
  ~TShowHook() override { QApplication::instance()->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* iObject, QEvent* iEvent) override {
    // Objects that are not widgets, such as native window objects, get show events as well; the
    // isWidgetType test is what makes the static_cast valid.
    if (iEvent->type() == QEvent::Show && iObject->isWidgetType()) fShown(static_cast<QWidget*>(iObject));
    // Returning false passes the event on. Returning true would swallow it and the widget would
    // miss its own show event.
    return false;
  }

private:
  std::function<void(QWidget*)> fShown;
};

}  // namespace

// "Select Playlist" on the library.
class DBWeekGridGui : public TDBLibraryGuiTest {
protected:
  // The form holds on to the instance and library it was opened with, so it goes before the base
  // class takes those down.
  void TearDown() override {
    fForm.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // The default slot lies in the middle of the week, Wednesday 14:00, so that tests can tell the
  // selected day and hour from the start of the week.
  void Open(TDateTime iSlot = kGridMonday + 2 + 14 * kOneHour) {
    fForm = std::make_unique<TDBSelectPlaylistForm>(nullptr, fInstance, fLibrary, 0, iSlot);
    fForm->show();
  }
  std::unique_ptr<TDBSelectPlaylistForm> fForm;
};

TEST_F(DBWeekGridGui, AnEmptyWeekIsAllRedAndEmpty) {
  Open();
  for (int mode : {TDBSelectPlaylistForm::vmDuration, TDBSelectPlaylistForm::vmErrorCheck}) {
    fForm->SetViewMode(mode);
    // Counts the cells that meet three conditions at once: no playlist, the empty icon and no
    // text. 7 days of 24 hours make 168, so one deviating cell is enough to fail.
    int empty = 0;
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour)
        if (!fForm->CellHasPlaylist(day, hour) && fForm->CellIcon(day, hour) == TDBSelectPlaylistForm::giEmpty &&
            fForm->CellText(day, hour).isEmpty())
          ++empty;
    EXPECT_EQ(empty, 168) << mode;
  }
}

TEST_F(DBWeekGridGui, DurationsAgainstTheTargetAndErrorChecks) {
  // The expected icons below rest on a target of 3600 seconds, so a different target stops the
  // test here. 58 minutes are 3480 seconds, 120 short, and give an error; 3600 match and give OK.
  ASSERT_EQ(fLibrary->GetSubPlaylists()->GetData(0), 3600u);
  fLibrary->SavePlaylist(kGridMonday + 6 * kOneHour, 0, PlaylistOfRows(fInstance, {{"short", 58 * 60}}));
  fLibrary->SavePlaylist(kGridMonday + 7 * kOneHour, 0, PlaylistOfRows(fInstance, {{"full", 3600}}));
  Open();
  fForm->SetViewMode(TDBSelectPlaylistForm::vmDuration);
  struct TCase {
    int Hour;
    QString Text;
    TDBSelectPlaylistForm::TGridIcon Icon;
  } cases[] = {{6, "0:58:00", TDBSelectPlaylistForm::giError},
               {7, "1:00:00", TDBSelectPlaylistForm::giOK},
               {8, "", TDBSelectPlaylistForm::giEmpty}};
  for (const TCase& test : cases) {
    EXPECT_EQ(fForm->CellText(1, test.Hour), test.Text) << test.Hour;
    EXPECT_EQ(fForm->CellIcon(1, test.Hour), test.Icon) << test.Hour;
  }
  // Switching to this view does not run a check: the saved 7:00 hour stays unknown until
  // ErrorCheck has covered it.
  fForm->SetViewMode(TDBSelectPlaylistForm::vmErrorCheck);
  EXPECT_EQ(fForm->CellIcon(1, 7), TDBSelectPlaylistForm::giUnknown);
  // The ranges are inclusive, first the days and then the hours: Monday to Monday, 0:00 to 23:00.
  // Hour 8 is inside the range too, but has no playlist and so gets no errors.
  fForm->ErrorCheck(1, 1, 0, 23);
  EXPECT_NE(fForm->CellIcon(1, 7), TDBSelectPlaylistForm::giUnknown);
  EXPECT_TRUE(fForm->Data(1, 7).Errors);
  EXPECT_FALSE(fForm->Data(1, 8).Errors) << "no check without a playlist";
}

TEST_F(DBWeekGridGui, AViewModeTooLargeFallsBackToTheLastTab) {
  // The stored mode has to be in place before Open, since the form takes it up while opening. The
  // key contains the library's unique ID, so the setting belongs to this library.
  fInstance->GetConfig()->WriteInteger("preferences", "DBSelectPlaylist " + fLibrary->GetUniqueID(), "ViewMode", 99);
  Open();
  EXPECT_EQ(fForm->ViewMode(), fForm->tsViewMode->count() - 1);
}

TEST_F(DBWeekGridGui, PagingKeepsDayAndHour) {
  Open();
  // The form was opened on a Wednesday, yet Week() gives the Monday of that week.
  EXPECT_EQ(fForm->Week(), kGridMonday);
  EXPECT_EQ(fForm->SelectedSlot(), kGridMonday + 2 + 14 * kOneHour);
  fForm->NextWeek();
  // One page is seven days: offset 2 becomes 9, the next Wednesday. Two pages back give 9 - 14 =
  // -5, the Wednesday before the starting week, still at 14:00.
  EXPECT_EQ(fForm->SelectedSlot(), kGridMonday + 9 + 14 * kOneHour);
  fForm->PreviousWeek();
  fForm->PreviousWeek();
  EXPECT_EQ(fForm->SelectedSlot(), kGridMonday - 5 + 14 * kOneHour);
}

TEST_F(DBWeekGridGui, DeletesByScopeAndOnlyForDJs) {
  // Four playlists: Monday and Tuesday, each at 5:00 and 6:00.
  for (int day = 0; day < 2; ++day)
    for (int hour : {5, 6})
      fLibrary->SavePlaylist(kGridMonday + day + hour * kOneHour, 0, PlaylistOfRows(fInstance, {{"x"}}));
  Open(kGridMonday + 5 * kOneHour);
  EXPECT_TRUE(fForm->miDeleteSlot->isVisible());
  // The cases build on one another. Scope 0 deletes the selected slot, Monday 5:00, and leaves 3;
  // scope 1 deletes the rest of Monday and leaves 2; scope 2 deletes the week and leaves 0.
  struct TCase {
    int Scope;
    int Left;
  } cases[] = {{0, 3}, {1, 2}, {2, 0}};
  for (const TCase& test : cases) {
    // Deleting asks for confirmation, so a fresh answer is armed for each pass.
    AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
    fForm->Delete(test.Scope);
    int left = 0;
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour) left += fForm->CellHasPlaylist(day, hour) ? 1 : 0;
    EXPECT_EQ(left, test.Left) << test.Scope;
  }
  // The form is closed before the user level changes and the library reconnects, so the next form
  // is built under the lower level and has to hide the three delete actions.
  fForm.reset();
  fLibrary->SetLimitUserLevel(ulStudio);
  fLibrary->SetActive(false);
  fLibrary->SetActiveSync();
  Open();
  for (QAction* erase : {fForm->miDeleteSlot, fForm->miDeleteDay, fForm->miDeleteWeek}) EXPECT_FALSE(erase->isVisible());
}

// A playlist saved by another user while the update works on it is left as that user saved it, and
// the summary says so beside the messages of later hours; the hours nobody touched are updated.
TEST_F(DBWeekGridGui, AdvertisingUpdateSkipsAnHourChangedMeanwhile) {
  // Saves an hour whose one item is an advertising container holding a single silence item. The
  // update is expected to empty the container, so a content count of 1 means untouched and 0 means
  // updated.
  const auto breakHour = [&](int iHour) {
    const Ref<IPlaylistItem> item = CreateAdContainerPlaylistItem(fInstance);
    const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(item);
    container->SetTitle("Break");
    container->SetAdSlot(kGridMonday + iHour * kOneHour);
    container->SetAdBlock(1);
    container->GetPlaylist()->Add(CreateSilencePlaylistItem(fInstance));
    const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
    playlist->Add(item);
    fLibrary->SavePlaylist(kGridMonday + iHour * kOneHour, 0, playlist);
  };
  // Reads the hour back from the library, so it counts what was really saved and not what the form
  // or the update holds in memory.
  const auto breakContent = [&](int iHour) {
    return Supports<IAdContainerPlaylistItem>(fLibrary->GetPlaylist(kGridMonday + iHour * kOneHour, 0)->GetItem(0))
        ->GetPlaylist()
        ->GetCount();
  };
  for (int hour : {6, 7, 8}) breakHour(hour);
  Open(kGridMonday + 6 * kOneHour);
  // The other user saves 7:00 once the update has loaded it: the second hour's own progress window
  // opens then.
  int slotWindows = 0;
  // The overall progress window has the title "Update advertising" and is skipped. The remaining
  // progress windows open one per hour, in the order 6, 7, 8, so the second belongs to 7:00.
  TShowHook hook([&](QWidget* iShown) {
    if (!dynamic_cast<TProgressForm*>(iShown) || iShown->windowTitle() == "Update advertising") return;
    if (++slotWindows != 2) return;
    // Works on its own copy from the library and saves it at once, which changes the stored hour
    // behind the running update. The new item comes after the break, at index 1.
    const Ref<IPlaylist> theirs = fLibrary->GetPlaylist(kGridMonday + 7 * kOneHour, 0);
    theirs->Add(CreateDummyPlaylistItem(fInstance));
    theirs->GetItem(1)->SetTitle("theirs");
    fLibrary->SavePlaylist(kGridMonday + 7 * kOneHour, 0, theirs);
  });
  QStringList shown;
  // Two dialogs follow each other. The answer to the summary is armed inside the answer to the
  // first, before its OK is clicked, because the summary can appear as soon as the first one
  // closes.
  AnswerNextModal([&](QWidget* iMessages) {
    shown << DialogText(iMessages);
    AnswerNextModal([&](QWidget* iSummary) {
      shown << DialogText(iSummary);
      ClickButton(iSummary, "OK");
    });
    ClickButton(iMessages, "OK");
  });
  fForm->UpdateAdvertising(1, 1, 0, 23);
  ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown[0].contains(FormatDateTimePlain("dddddd t", kGridMonday + 7 * kOneHour) +
                                ": changed by another user, not updated"))
      << shown[0].toStdString();
  // The totals include the container of 7:00, although the result for that hour was not saved.
  EXPECT_TRUE(shown[1].contains("Advertising containers inspected: 3, changed: 3")) << shown[1].toStdString();
  EXPECT_EQ(TitlesOf(fLibrary->GetPlaylist(kGridMonday + 7 * kOneHour, 0)), QStringList({"Break", "theirs"}));
  EXPECT_EQ(breakContent(7), 1) << "their save stays";
  EXPECT_EQ(breakContent(6), 0);
  EXPECT_EQ(breakContent(8), 0);
}

// The batch playlist import's split rules and the batch export.
class DBBatchPlaylistGui : public TDBLibraryGuiTest {};

TEST_F(DBBatchPlaylistGui, SplitRules) {
  // Traces for the rows below: "a" and "b" last 1800 + 2400 = 4200 seconds, so "b" crosses 3600
  // but stays at 6:00 and "c" opens 7:00. A hard 5:00 lies before the running 6:00 and therefore
  // lands on Tuesday 5:00. The title mode finds "news" inside "Morning NEWS", while the exact mode
  // passes over "News" and splits at "news".
  const TDateTime six = kGridMonday + 6 * kOneHour;
  struct TCase {
    const char* Name;
    TPlaylistSplitMode Mode;
    QString Text;
    std::vector<std::vector<TItemRow>> Inputs;
    // Per output: its slot and titles.
    std::vector<std::pair<TDateTime, QStringList>> Outputs;
  } cases[] = {
      {"duration: an item crossing the hour stays, the next opens one",
       smDuration,
       {},
       {{{"a", 1800}, {"b", 2400}, {"c", 600}}},
       {{six, {"a", "b"}}, {six + kOneHour, {"c"}}}},
      {"fixed time 07:00 hard starts the hour, 07:30 soft does not",
       smFixedTime,
       {},
       {{{"a"}, {"seven", 60, timHard, 7 * kOneHour}, {"half", 60, timSoft, 7.5 * kOneHour}}},
       {{six, {"a"}}, {six + kOneHour, {"seven", "half"}}}},
      {"fixed time before the running hour moves to the next day",
       smFixedTime,
       {},
       {{{"a"}, {"five", 60, timHard, 5 * kOneHour}}},
       {{six, {"a"}}, {kGridMonday + 1 + 5 * kOneHour, {"five"}}}},
      {"title in any case",
       smTitle,
       "news",
       {{{"intro"}, {"Morning NEWS"}, {"song"}}, {{"the news"}}},
       {{six, {"intro"}}, {six + kOneHour, {"Morning NEWS", "song"}}, {six + 2 * kOneHour, {"the news"}}}},
      {"exact title", smExactTitle, "news", {{{"intro"}, {"News"}, {"news"}}}, {{six, {"intro", "News"}}, {six + kOneHour, {"news"}}}},
      {"none: one hour per input", smNone, {}, {{{"a"}}, {{"b"}}}, {{six, {"a"}}, {six + kOneHour, {"b"}}}},
      {"automatic builds nothing", smAutomatic, {}, {{{"a"}}}, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    std::vector<Ref<IPlaylist>> inputs;
    for (const auto& input : test.Inputs) inputs.push_back(PlaylistOfRows(fInstance, input));
    // 3600 is the length of an hour in seconds and six the slot of the first output; later slots
    // are counted on from there.
    const TOutputPlaylistInfos outputs =
        TDBBatchPlaylistImportForm::SplitPlaylists(fInstance, inputs, test.Mode, test.Text, 3600, six);
    // Asserted, since the loop indexes both lists with the same index.
    ASSERT_EQ(outputs.size(), test.Outputs.size());
    for (std::size_t index = 0; index < outputs.size(); ++index) {
      // Slots are sums of day fractions, which floating point may round differently; 1e-9 of a day
      // is far below a second.
      EXPECT_NEAR(outputs[index].Slot, test.Outputs[index].first, 1e-9) << index;
      EXPECT_EQ(TitlesOf(outputs[index].Playlist), test.Outputs[index].second) << index;
    }
    // In both fixed time cases the last output begins with the item that was hard timed, "seven"
    // or "five". Having opened its hour, it must come out with normal timing.
    if (test.Mode == smFixedTime) {
      EXPECT_EQ(outputs.back().Playlist->GetItem(0)->GetTiming(), timNormal);
    }
  }
}

TEST_F(DBBatchPlaylistGui, AutomaticKeepsOKDisabledAndGeneratedHoursAreSaved) {
  TDBBatchPlaylistImportForm dialog(nullptr, fInstance, fLibrary,
                                    {PlaylistOfRows(fInstance, {{"a"}}), PlaylistOfRows(fInstance, {{"b"}})},
                                    kGridMonday + 6 * kOneHour, 0);
  // The automatic mode yields no outputs, so there is nothing to save and OK has to stay disabled.
  dialog.SetSplitMode(smAutomatic);
  dialog.Generate();
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  dialog.SetSplitMode(smNone);
  dialog.Generate();
  ASSERT_TRUE(dialog.btnOK->isEnabled());
  dialog.SaveOutputs();
  // With smNone each input fills one hour, counted from the start slot: "a" at 6:00 and "b" at
  // 7:00.
  EXPECT_EQ(TitlesOf(fLibrary->GetPlaylist(kGridMonday + 6 * kOneHour, 0)), QStringList({"a"}));
  EXPECT_EQ(TitlesOf(fLibrary->GetPlaylist(kGridMonday + 7 * kOneHour, 0)), QStringList({"b"}));
  // An empty input list is refused by the constructor itself, so no dialog without playlists comes
  // into being.
  EXPECT_THROW(TDBBatchPlaylistImportForm(nullptr, fInstance, fLibrary, std::vector<Ref<IPlaylist>>{}, kGridMonday, 0),
               Exception);
}

TEST_F(DBBatchPlaylistGui, ExportsTheTickedHoursOfEachDay) {
  const QString folder = TempPath("export");
  QDir().mkpath(folder);
  TDBBatchPlaylistExportForm dialog(nullptr, fInstance, fLibrary, kGridMonday + 6 * kOneHour, 0);
  ASSERT_GT(dialog.cbFileFormat->count(), 0);
  dialog.SetFirstDay(kGridMonday);
  dialog.SetLastDay(kGridMonday + 2);
  // The day is cleared first, so that hours ticked by default cannot add files. Then 6 to 9 are
  // ticked, both ends included.
  dialog.SetHours(0, 23, false);
  dialog.SetHours(6, 9, true);
  dialog.edOutputFolder->setText(folder);
  EXPECT_EQ(dialog.edFilenameFormat->text(), "%Y-%M-%D-%h");
  dialog.Export();
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  // Monday to Wednesday are 3 days of 4 ticked hours, 12 files. This test saves no playlists
  // itself and still expects a file for each of these hours.
  ASSERT_EQ(files.size(), 12) << files.join(", ").toStdString();
  // The name pattern goes from year down to hour, so sorting by name is sorting by time, and the
  // first and last names prove both ends of the range.
  EXPECT_TRUE(files.first().startsWith("2026-03-02-06")) << files.first().toStdString();
  EXPECT_TRUE(files.last().startsWith("2026-03-04-09")) << files.last().toStdString();
}
