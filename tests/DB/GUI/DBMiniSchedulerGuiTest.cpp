/*
 * Drives the mini scheduler through its dialogs and through the main window, and checks the
 * resulting widgets, stored settings and stored playlists. The clock is fixed at a Monday, 10:00,
 * so "tomorrow" is the Tuesday that most slots here lie on. Tests that generate first store
 * templates, then assign them to weekday and hour, then run the scheduler and read the playlists
 * back from the library. Modal dialogs block the call that opens them, so their answer has to be
 * queued before that call. The main window is created on first use and shows Tuesday 06:00.
 */
#include "TDBLibraryGuiTest.h"

#include "ModalAnswer.h"
#include "support/GeneratorLibrary.h"
#include "support/TimeZoneScope.h"

#include "DB/DBSchedulerParameters.h"
#include "DB/DBTemplateAssignment.h"
#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TDBSchedulerAssignmentForm.h"
#include "DB/GUI/TDBSchedulerParametersForm.h"
#include "DB/GUI/TDBSchedulerPreviewForm.h"
#include "DB/GUI/TDBSelectTemplatesForm.h"
#include "DB/GUI/TDatabasePlaylist.h"
#include "DB/GUI/TSelectHoursForm.h"
#include "DB/GUI/TreeViews/TDBTextPlaylistTreeView.h"
#include "DB/GUI/TDBAdminMusicTemplateEditForm.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TBaseMusicDBTemplateItem.h"
#include "DB/TDBMusicTemplate.h"
#include "DB/TDBTemplate.h"
#include "modules/CoreGUI/TPlaylistImportSettingsConfigForm.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Monday 2026-03-02.
constexpr TDateTime kSchedulerMonday = 46083;
// TDateTime counts days, so adding 1 gives the next day and adding multiples of kOneHour gives an
// hour of that day. Tuesday is weekday 2 in the calls to Assign.
constexpr TDateTime kSchedulerTuesday = kSchedulerMonday + 1;

// Position h of the set stands for hour h, so {6, 7} sets positions 6 and 7. An empty list gives
// the empty set, which the tests use for "no hours selected".
TByteSet HourSet(std::initializer_list<int> iHours) {
  TByteSet result;
  for (const int hour : iHours) result.set(std::size_t(hour));
  return result;
}

// Looks through nested children too, since findChildren searches recursively by default. The text
// must match exactly, so a button with a mnemonic such as "&Start" would not match "Start".
bool HasButtonText(const QWidget& iDialog, const QString& iText) {
  for (const QPushButton* button : iDialog.findChildren<QPushButton*>())
    if (button->text() == iText) return true;
  return false;
}

// Flattens one menu level into a list that carries order, separators and bold type together. A
// plain entry, a separator and a bold "Morning" give {"Clear", "-", "Morning*"}. Submenus are not
// entered, so tests call this again on the menu of an entry.
QStringList MenuTexts(const QMenu& iMenu) {
  QStringList result;
  for (const QAction* entry : iMenu.actions())
    result << (entry->isSeparator() ? QStringLiteral("-") : entry->text() + (entry->font().bold() ? "*" : ""));
  return result;
}

}  // namespace

// Adds to the library fixture what scheduling needs: a fixed "now", helpers that put hour
// templates and assignments into the library, and a main window shared by the calls within one
// test.
class DBMiniSchedulerGui : public TDBLibraryGuiTest {
protected:
  // The base fixture has to be set up before the clock is moved. The time of day, 10:00, lets the
  // tests show that periods are counted in whole days.
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fClock.SetNow(kSchedulerMonday + 10 * kOneHour);
  }
  // The window was built on fInstance and fLibrary, so it is destroyed before the base fixture
  // takes its own state down.
  void TearDown() override {
    fForm.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // Stores an hour template made of a start marker, one dummy item and an end marker, and returns
  // the ID for use in assignments. The dummy's title is the name plus " placeholder", so a
  // generated playlist that contains "Morning placeholder" proves that the template "Morning" was
  // used.
  QString StoreHourTemplate(const QString& iName) {
    const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(fInstance);
    hourTemplate->SetName(iName);
    hourTemplate->Add(MakeRef<TStartOfHourDBTemplateItem>(fInstance));
    const Ref<TDummyDBTemplateItem> dummy = MakeRef<TDummyDBTemplateItem>(fInstance);
    dummy->SetItemTitle(iName + QStringLiteral(" placeholder"));
    dummy->SetDuration(60);
    hourTemplate->Add(dummy);
    hourTemplate->Add(MakeRef<TEndOfHourDBTemplateItem>(fInstance));
    return StoreTemplate(fLibrary, QStringLiteral("hour"), hourTemplate);
  }
  // The kind's default assignment of sub-playlist 0: the template at these hours of the weekday.
  void Assign(const QString& iKind, const QString& iTemplate, int iWeekday, std::initializer_list<int> iHours) {
    // A fresh array is filled and written as a whole, so cells outside the given hours are sent
    // without a template. The calls use this for the case of an hour that has no template, such as
    // 07:00 when only {6} is assigned.
    TAssignmentArray assignment;
    for (const int hour : iHours) assignment.At(tacDefault, iWeekday, hour) = iTemplate;
    Ref<IPersistentArray> document;
    SaveTemplateAssignment(assignment, document);
    fLibrary->ProcessRequest("PUT", "/templates/" + iKind + "/assignment/0", {}, document, {});
  }
  // Later calls return the same window and do not load the slot again. A test that checks
  // reloading must therefore call this before the run, so that the old content is already on
  // display.
  TDBMainForm& Form() {
    if (!fForm) {
      fForm = std::make_unique<TDBMainForm>(nullptr, fInstance, fLibrary);
      fForm->show();
      fForm->ShowPlaylistPage();
      EXPECT_TRUE(fForm->LoadSlot(0, true, kSchedulerTuesday + 6 * kOneHour));
    }
    return *fForm;
  }
  // Titles in playlist order; an empty playlist gives an empty list, which the tests read as
  // "nothing was saved".
  static QStringList TitlesOf(const Ref<IPlaylist>& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) result << iPlaylist->GetItem(i)->GetTitle();
    return result;
  }
  // Reads sub-playlist 0 from the library, not from the window, so it shows what was really
  // stored.
  QStringList StoredTitles(TDateTime iSlot) { return TitlesOf(fLibrary->GetPlaylist(iSlot, 0)); }

  std::unique_ptr<TDBMainForm> fForm;
};

// The parameters dialog -------------------------------------------------------------------------------

TEST_F(DBMiniSchedulerGui, FirstUseIsTomorrowAllHoursPreviewAndPromptAndStartRemembersTheChoice) {
  {
    // The inner scope destroys this form before the next one is built, so the second form can know
    // the choices only from the configuration.
    TDBSchedulerParametersForm form(nullptr, fInstance, fLibrary, 0);
    EXPECT_TRUE(HasButtonText(form, "Start"));
    EXPECT_EQ(form.cbPeriodPreset->currentText(), "Tomorrow");
    EXPECT_EQ(form.GetParameters().FirstDay, kSchedulerTuesday);
    EXPECT_EQ(form.GetParameters().LastDay, kSchedulerTuesday);
    EXPECT_EQ(form.lblHours->text(), "All hours (0-23)");
    EXPECT_EQ(form.GetParameters().Options, TDBSchedulerRuntimeOptions({dbsroPreview, dbsroOverwritePrompt}));
    // Runs of neighbouring hours are joined in the label: 6, 7, 8 and 9 become "6-9", and the
    // single 12 follows after a comma.
    form.SetHours(HourSet({6, 7, 8, 9, 12}));
    EXPECT_EQ(form.lblHours->text(), "6-9, 12");
    // Setting the index from code does not send Qt's activated signal, which is kept for choices
    // by the user, so the change handler is called explicitly.
    form.cbPeriodPreset->setCurrentIndex(sppTodayOneWeek);
    form.cbPeriodPresetChange();
    // The option's enum value serves as the row number, so the order of the list rows has to
    // follow the order of the enum.
    form.clbOptions->item(dbsroDebugLog)->setCheckState(Qt::Checked);
    form.accept();
    const Ref<IConfiguration> config = fInstance->GetConfig();
    // Hours are stored as the same text the label shows, and the preset by its key rather than its
    // number.
    EXPECT_EQ(config->ReadString("preferences", form.PreferencesSection(), "Hours", {}), "6-9, 12");
    EXPECT_EQ(config->ReadString("preferences", form.PreferencesSection(), "PeriodPreset", {}), "TodayOneWeek");
    EXPECT_TRUE(config->ReadOnOff("preferences", form.PreferencesSection(), "DebugLog", false));
  }
  TDBSchedulerParametersForm again(nullptr, fInstance, fLibrary, 0);
  EXPECT_EQ(again.Preset(), sppTodayOneWeek);
  // Both end days count: seven days from Monday end on Monday + 6, not + 7.
  EXPECT_EQ(again.GetParameters().LastDay, kSchedulerMonday + 6);
  EXPECT_EQ(again.Hours(), HourSet({6, 7, 8, 9, 12}));
  EXPECT_TRUE(again.GetParameters().Options.Contains(dbsroDebugLog));
  // Another sub-playlist has choices of its own.
  TDBSchedulerParametersForm other(nullptr, fInstance, fLibrary, 1);
  EXPECT_EQ(other.Preset(), sppTomorrow);
}

// Checks the date arithmetic without a form. The time of day is dropped, so Monday + 0.99 still
// has Tuesday as tomorrow. "Next Monday" is never today: from Monday it is seven days ahead, and
// from Sunday, Monday + 6, it is the following day.
TEST_F(DBMiniSchedulerGui, PresetsCountFromToday) {
  struct TCase {
    TDBSchedulerPeriodPreset Preset;
    TDateTime Today;
    TDateTime First;
    TDateTime Last;
  };
  const TCase cases[] = {
      {sppToday, kSchedulerMonday, kSchedulerMonday, kSchedulerMonday},
      {sppTomorrow, kSchedulerMonday + 0.99, kSchedulerTuesday, kSchedulerTuesday},
      {sppTodayOneWeek, kSchedulerMonday, kSchedulerMonday, kSchedulerMonday + 6},
      {sppTomorrowOneWeek, kSchedulerMonday, kSchedulerTuesday, kSchedulerTuesday + 6},
      {sppNextMondayOneWeek, kSchedulerMonday, kSchedulerMonday + 7, kSchedulerMonday + 13},
      {sppNextMondayOneWeek, kSchedulerMonday + 6, kSchedulerMonday + 7, kSchedulerMonday + 13},
      {sppNextMondayOneWeek, kSchedulerTuesday, kSchedulerMonday + 7, kSchedulerMonday + 13},
      {sppCustom, kSchedulerMonday, 1, 2},
  };
  for (const TCase& test : cases) {
    // These start values are what the custom row expects back, which shows that sppCustom leaves
    // both days as they were.
    TDateTime first = 1;
    TDateTime last = 2;
    ApplyPeriodPreset(test.Preset, test.Today, first, last);
    EXPECT_EQ(first, test.First) << TEnum<TDBSchedulerPeriodPreset>::ToKey(test.Preset).toStdString() << " " << test.Today;
    EXPECT_EQ(last, test.Last) << TEnum<TDBSchedulerPeriodPreset>::ToKey(test.Preset).toStdString() << " " << test.Today;
  }
}

// Each form opens on Tuesday to Tuesday. Moving the last day back by 3 gives Monday - 2, which
// lies before the first day, so the first day follows. Moving the first day on by 5 pulls the last
// day along. Moving the last day on by 2 keeps the order valid, so the first day stays on Tuesday.
TEST_F(DBMiniSchedulerGui, ADayPickedPastTheOtherMovesItAndMakesThePeriodCustom) {
  struct TCase {
    bool PickLast;
    int Offset;
    TDateTime First;
    TDateTime Last;
  };
  for (const TCase& test : {TCase{true, -3, kSchedulerMonday - 2, kSchedulerMonday - 2}, TCase{false, 5, kSchedulerTuesday + 5, kSchedulerTuesday + 5},
                            TCase{true, 2, kSchedulerTuesday, kSchedulerTuesday + 2}}) {
    TDBSchedulerParametersForm form(nullptr, fInstance, fLibrary, 0);
    QDateEdit* picker = test.PickLast ? form.dtpLastDay : form.dtpFirstDay;
    picker->setDate(picker->date().addDays(test.Offset));
    EXPECT_EQ(form.GetParameters().FirstDay, test.First) << test.Offset;
    EXPECT_EQ(form.GetParameters().LastDay, test.Last) << test.Offset;
    EXPECT_EQ(form.cbPeriodPreset->currentText(), "Custom");
  }
}

// The cases run in order on one form and each starts from the state the one before left behind, so
// they can't be reordered or run alone.
TEST_F(DBMiniSchedulerGui, SelectAllIsGreyForSomeHoursAndSetsAllOrNone) {
  TSelectHoursForm form(nullptr, fInstance);
  struct TCase {
    std::function<void()> Do;
    Qt::CheckState SelectAll;
    std::size_t Checked;
  };
  // Trace of the checked hours: 0, then 23 without hour 23, then 24 once it is ticked, then 23
  // without hour 0. A click on the grey box selects all 24, and the next click clears them.
  const TCase cases[] = {
      {[&] { form.SetHours(HourSet({})); }, Qt::Unchecked, 0},
      {[&] { form.SetHours(TByteSet().set().reset(23)); }, Qt::PartiallyChecked, 23},
      {[&] { form.clbHours->item(23)->setCheckState(Qt::Checked); }, Qt::Checked, 24},
      {[&] { form.clbHours->item(0)->setCheckState(Qt::Unchecked); }, Qt::PartiallyChecked, 23},
      {[&] { form.cbSelectAll->click(); }, Qt::Checked, 24},
      {[&] { form.cbSelectAll->click(); }, Qt::Unchecked, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    cases[i].Do();
    EXPECT_EQ(form.cbSelectAll->checkState(), cases[i].SelectAll) << i;
    EXPECT_EQ(form.GetHours().count(), cases[i].Checked) << i;
  }
}

// The assignment, preview and template choice dialogs --------------------------------------------------

TEST_F(DBMiniSchedulerGui, TheAssignmentGridNamesTemplatesAndItsMenuSetsOneColumnOfTheSelection) {
  const QString morning = StoreHourTemplate("Morning");
  const QString evening = StoreHourTemplate("Evening");
  TDBSchedulerAssignmentForm form(nullptr, fInstance, fLibrary);
  EXPECT_EQ(form.windowTitle(), "Adjust Template Assignment");
  std::vector<TDBSlotAssignment> slotList(3);
  // The rows stand for Tuesday 06:00, 07:00 and 08:00.
  for (std::size_t i = 0; i < slotList.size(); ++i) slotList[i].Slot = kSchedulerTuesday + double(6 + i) * kOneHour;
  slotList[0].Templates[tkHour] = morning;
  // An ID that matches no stored template shows as "?", while the third slot, with no ID at all,
  // shows an empty cell.
  slotList[1].Templates[tkHour] = QStringLiteral("4711");
  form.SetSlotAssignments(slotList);
  EXPECT_EQ(form.sgGrid->item(0, 0)->text(), "Morning");
  EXPECT_EQ(form.sgGrid->item(1, 0)->text(), "?");
  EXPECT_EQ(form.sgGrid->item(2, 0)->text(), "");

  // The range is given as top, left, bottom, right, so this one spans two columns. Each column
  // holds another kind of template, so no single list of templates would fit and the menu stays
  // empty.
  form.sgGrid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
  form.mnuAssignmentPopup();
  EXPECT_TRUE(form.mnuAssignment->actions().isEmpty());
  form.sgGrid->clearSelection();
  // Rows 1 and 2 of the first column only. The old selection has to be cleared first, or the
  // second column would still count.
  form.sgGrid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 0), true);
  form.mnuAssignmentPopup();
  // The templates in the library's order, by name.
  EXPECT_EQ(MenuTexts(*form.mnuAssignment), QStringList({"Clear", "-", "Evening", "Morning"}));
  // Entry 2 is "Evening", after "Clear" and the separator. It goes to both selected rows and
  // replaces the unknown ID, while the unselected row 0 keeps "Morning".
  form.mnuAssignment->actions().at(2)->trigger();
  EXPECT_EQ(form.SlotAssignments()[0].Templates[tkHour], morning);
  EXPECT_EQ(form.SlotAssignments()[1].Templates[tkHour], evening);
  EXPECT_EQ(form.SlotAssignments()[2].Templates[tkHour], evening);
  EXPECT_EQ(form.sgGrid->item(2, 0)->text(), "Evening");
  form.mnuAssignment->actions().first()->trigger();
  EXPECT_EQ(form.SlotAssignments()[2].Templates[tkHour], "");
}

// Three slots on two days give two day nodes, with two children and one. The children keep the
// order of the playlists, so the only child of the second day belongs to playlists[2].
TEST_F(DBMiniSchedulerGui, ThePreviewGroupsSlotsByDayAndShowsTheFocusedSlot) {
  TDBSlotPlaylists playlists;
  for (const TDateTime slot : {kSchedulerMonday + 6 * kOneHour, kSchedulerMonday + 7 * kOneHour, kSchedulerTuesday + 6 * kOneHour}) {
    const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    item->SetTitle("at " + QString::number(slot));
    playlist->Add(item);
    playlists.emplace_back(slot, playlist);
  }
  TDBSchedulerPreviewForm form(nullptr, fInstance, fLibrary, playlists);
  EXPECT_TRUE(HasButtonText(form, "Save"));
  ASSERT_EQ(form.vstSlots->topLevelItemCount(), 2);
  EXPECT_EQ(form.vstSlots->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(form.vstSlots->topLevelItem(1)->childCount(), 1);
  EXPECT_EQ(form.vstSlots->currentItem(), form.vstSlots->topLevelItem(0)->child(0));
  EXPECT_EQ(form.PlaylistView()->List(), playlists[0].second);
  // A day node stands for no single slot, so focusing it empties the playlist view.
  form.vstSlots->setCurrentItem(form.vstSlots->topLevelItem(1));
  EXPECT_FALSE(form.PlaylistView()->List());
  form.vstSlots->setCurrentItem(form.vstSlots->topLevelItem(1)->child(0));
  EXPECT_EQ(form.PlaylistView()->List(), playlists[2].second);
  EXPECT_EQ(TDBSchedulerPreviewForm::SlotIconOf(playlists[0].second), TDBSchedulerPreviewForm::siOk);
}

// The dialog looks up the assignment for the weekday and hour of its slot. At 06:00 both templates
// are found and preselected; at 07:00 nothing is assigned, so music falls back to "(none)" and OK
// stays off until an hour template is picked.
TEST_F(DBMiniSchedulerGui, SelectTemplatesStartsOnTheAssignedTemplatesAndNeedsAnHourTemplate) {
  const QString morning = StoreHourTemplate("Morning");
  const Ref<TDBMusicTemplate> music = MakeRef<TDBMusicTemplate>(fInstance);
  music->SetName("Day music");
  Assign("hour", morning, 2, {6});
  Assign("music", StoreTemplate(fLibrary, QStringLiteral("music"), music), 2, {6});
  struct TCase {
    TDateTime Slot;
    QString Hour;
    QString Music;
    bool Ok;
  };
  for (const TCase& test : {TCase{kSchedulerTuesday + 6 * kOneHour, morning, "Day music", true},
                            TCase{kSchedulerTuesday + 7 * kOneHour, "", "(none)", false}}) {
    TDBSelectTemplatesForm form(nullptr, fInstance, fLibrary, test.Slot, 0);
    EXPECT_EQ(form.GetTemplateID(tkHour), test.Hour);
    EXPECT_EQ(form.btnOk->isEnabled(), test.Ok);
    EXPECT_EQ(form.ListBox(tkMusic)->currentItem()->text(), test.Music);
    EXPECT_EQ(form.ListBox(tkTransitions)->currentItem()->text(), "(none)");
    // "(none)" is only a display line; its template ID is empty.
    EXPECT_EQ(form.GetTemplateID(tkTransitions), "");
    form.ListBox(tkHour)->setCurrentRow(0);
    EXPECT_TRUE(form.btnOk->isEnabled());
  }
}

// Generation from the window ---------------------------------------------------------------------------

TEST_F(DBMiniSchedulerGui, TheGenerateMenuListsTemplatesOnlyWithTheDatabaseOption) {
  const QStringList fixed = {"Mini Scheduler", "This Playlist...", "-", "Update Advertising", "-"};
  struct TCase {
    TDBOptions Options;
    std::function<void()> Prepare;
    QStringList Entries;
  };
  const TCase cases[] = {
      {{}, [] {}, fixed},
      {{dboTemplatesMenu}, [] {}, fixed + QStringList{"No templates available"}},
      {{}, [this] { Assign("hour", StoreHourTemplate("Morning"), 2, {6}); }, fixed},
      {{dboTemplatesMenu}, [] {}, fixed + QStringList{"Morning*"}},
  };
  for (const TCase& test : cases) {
    test.Prepare();
    fLibrary->SetOptions(test.Options);
    Form().mnuPlaylistGeneratePopup();
    EXPECT_EQ(MenuTexts(*Form().GenerateMenu()), test.Entries);
  }
  // The levels run from hour template to music to transitions. No music or transition template is
  // stored, so each lower level holds just its "No ..." entry and a separator.
  QMenu* hour = Form().GenerateMenu()->actions().last()->menu();
  ASSERT_TRUE(hour);
  EXPECT_EQ(MenuTexts(*hour), QStringList({"No music*", "-"}));
  EXPECT_EQ(MenuTexts(*hour->actions().first()->menu()), QStringList({"No transitions*", "-"}));

  // Choosing an entry on the last level fills the playlist in the window and marks it as modified.
  hour->actions().first()->menu()->actions().first()->trigger();
  EXPECT_TRUE(Form().PlaylistInfo().IsModified());
  EXPECT_TRUE(TitlesOf(Form().PlaylistInfo().Content).contains("Morning placeholder"));
}

// Slots are counted by date and wall clock hour, not by elapsed time. In Berlin the day in March
// has 23 real hours and the day in October 25, yet both give 24 slots. Hour 2 is skipped by the
// clock on 29 March, but three days with {2} still give 3 slots.
TEST_F(DBMiniSchedulerGui, SlotsCountDatesAndHoursAcrossClockChanges) {
  const TTimeZoneScope berlin("Europe/Berlin");
  struct TCase {
    TDateTime First;
    TDateTime Last;
    TByteSet Hours;
    std::size_t Count;
  };
  const TDateTime springForward = EncodeDate(2026, 3, 29);
  const TDateTime fallBack = EncodeDate(2026, 10, 25);
  for (const TCase& test : {TCase{kSchedulerTuesday, kSchedulerTuesday, HourSet({6, 7}), 2}, TCase{springForward, springForward, AllSchedulerHours(), 24},
                            TCase{fallBack, fallBack, AllSchedulerHours(), 24},
                            TCase{springForward - 1, springForward + 1, HourSet({2}), 3},
                            TCase{kSchedulerTuesday, kSchedulerTuesday, HourSet({}), 0}}) {
    const std::vector<TDateTime> slotList = SchedulerSlots(test.First, test.Last, test.Hours);
    ASSERT_EQ(slotList.size(), test.Count) << test.First;
    // Strictly ascending also rules out duplicates, such as the hour that occurs twice in October.
    for (std::size_t i = 1; i < slotList.size(); ++i) EXPECT_LT(slotList[i - 1], slotList[i]);
  }
  const std::vector<TDateTime> twoHours = SchedulerSlots(kSchedulerTuesday, kSchedulerTuesday, HourSet({6, 7}));
  EXPECT_EQ(twoHours, std::vector<TDateTime>({kSchedulerTuesday + 6 * kOneHour, kSchedulerTuesday + 7 * kOneHour}));
}

// The shown slot 06:00 already holds "Old", and only that hour has a template. After the run,
// 06:00 holds the generated content, 07:00 is still empty, and the message names the skipped hour.
TEST_F(DBMiniSchedulerGui, ARunSkipsHoursWithoutTemplateAndOverwritesWithoutPrompt) {
  const QString morning = StoreHourTemplate("Morning");
  Assign("hour", morning, 2, {6});
  fLibrary->SavePlaylist(kSchedulerTuesday + 6 * kOneHour, 0, CreatePlaylist(fInstance));
  const Ref<IPlaylist> old = CreatePlaylist(fInstance);
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetTitle("Old");
  old->Add(item);
  fLibrary->SavePlaylist(kSchedulerTuesday + 6 * kOneHour, 0, old);
  // Opened before the run, so the window first shows "Old" and must load the slot again to pass
  // the last check of this part.
  Form();
  QString message;
  // Queued first because the run does not return until its message box is closed. The text is
  // copied out while the box still exists.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  TDBSchedulerParameters parameters;
  parameters.FirstDay = parameters.LastDay = kSchedulerTuesday;
  parameters.Hours = HourSet({6, 7});
  Form().RunMiniScheduler(parameters);
  EXPECT_TRUE(message.contains("Skipping ")) << message.toStdString();
  EXPECT_TRUE(message.contains(": no template")) << message.toStdString();
  EXPECT_TRUE(StoredTitles(kSchedulerTuesday + 6 * kOneHour).contains("Morning placeholder"));
  EXPECT_FALSE(StoredTitles(kSchedulerTuesday + 6 * kOneHour).contains("Old"));
  EXPECT_TRUE(StoredTitles(kSchedulerTuesday + 7 * kOneHour).isEmpty());
  // The shown slot was loaded again.
  EXPECT_TRUE(TitlesOf(Form().PlaylistInfo().Content).contains("Morning placeholder"));

  // An answer serves one dialog, so the second run needs its own. With an empty hour set the run
  // ends with a message instead of generating.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  parameters.Hours = HourSet({});
  Form().RunMiniScheduler(parameters);
  EXPECT_EQ(message, "No hours selected.");
}

// A small script takes the place of the program that opens files. It writes its first argument to
// a marker file, so the marker's existence shows that the log was opened and its content shows
// which file it was.
TEST_F(DBMiniSchedulerGui, TheDebugLogOpensBeforeThePreviewAndCancellingThePreviewSavesNothing) {
  const QString morning = StoreHourTemplate("Morning");
  Assign("hour", morning, 2, {6});
  const QString marker = TempPath("opened.txt");
  const QString opener = TempPath("opener.sh");
  {
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\necho \"$1\" > '" + marker + "'\n").toUtf8());
  }
  // The script has to be executable by its owner to be started at all.
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The opener is set outside this fixture, so the old one is kept and put back as soon as the run
  // is over, ahead of checks that could end the test early.
  const QString previousOpener = ShellOpener();
  SetShellOpener(opener);
  Form();
  bool openedBeforePreview = false;
  QString previewTitle;
  AnswerNextModal([&](QWidget* iDialog) {
    previewTitle = iDialog->windowTitle();
    // Tested while the preview is still open, which proves the order. It waits because the script
    // runs as a separate process and may need a moment.
    openedBeforePreview = WaitFor([&] { return QFile::exists(marker); });
    ClickButton(iDialog, "Cancel");
  });
  TDBSchedulerParameters parameters;
  parameters.FirstDay = parameters.LastDay = kSchedulerTuesday;
  parameters.Hours = HourSet({6});
  parameters.Options = {dbsroDebugLog, dbsroPreview};
  Form().RunMiniScheduler(parameters);
  SetShellOpener(previousOpener);
  EXPECT_EQ(previewTitle, "Mini Scheduler - Preview");
  EXPECT_TRUE(openedBeforePreview);
  QFile opened(marker);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_TRUE(opened.readAll().trimmed().endsWith("MiniSchedulerLog.txt"));
  EXPECT_TRUE(StoredTitles(kSchedulerTuesday + 6 * kOneHour).isEmpty());
}

// Follows an import from editor to stored playlist: the editor configures the source, the template
// is stored and assigned to two hours, and the run picks another file for each hour.
TEST_F(DBMiniSchedulerGui, AnExternalMusicBlockFillsEachHourFromTheImportSettingsConfiguredInTheEditor) {
  // Writes one list per hour, such as 2026-03-03-06.m3u for Tuesday 06:00. Each has two songs of
  // 200 seconds, which together fill the block of 400 seconds set below.
  for (const char* hour : {"06", "07"})
    WriteTempFile(QStringLiteral("in/2026-03-03-%1.m3u").arg(hour),
                  QStringLiteral("#EXTM3U\n#EXTINF:200,A - Song %1a\n/music/song-%1a.mp3\n"
                                 "#EXTINF:200,B - Song %1b\n/music/song-%1b.mp3\n")
                      .arg(hour)
                      .toUtf8());
  const Ref<TDBMusicTemplate> music = MakeRef<TDBMusicTemplate>(fInstance);
  {
    TDBAdminMusicTemplateEditForm dialog(nullptr, fInstance, fLibrary, music, true);
    dialog.cbBlockSource->setCurrentIndex(msExternal);
    dialog.cbBlockSourceChange();
    QString title;
    // The answer plays the user in the nested settings dialog, which opens when the configure
    // button is clicked further down.
    AnswerNextModal([&](QWidget* iDialog) {
      title = iDialog->windowTitle();
      auto* settings = dynamic_cast<TPlaylistImportSettingsConfigForm*>(iDialog);
      ASSERT_TRUE(settings);
      settings->cbFileFormat->setCurrentIndex(settings->cbFileFormat->findText("M3U Playlist"));
      settings->cbImportStyle->setCurrentIndex(isHour);
      settings->edSourceFolder->setText(TempPath("in"));
      // For Tuesday 06:00 this pattern gives 2026-03-03-06.m3u, so the hour must come out with two
      // digits.
      settings->edFilenameFormat->setText("%Y-%M-%D-%h.m3u");
      settings->btnOkClick();
    });
    dialog.btnConfigureImportSettings->click();
    EXPECT_EQ(title, "Configure Playlist Import");
    // OK in the nested dialog reaches only the editor's working state. The template gets the
    // settings with the editor's own OK.
    EXPECT_EQ(music->GetImportSettings()->GetSourceFolder(), "") << "the template waits for OK";
    dialog.btnOkClick();
  }
  // The choice is made by its label "M3U Playlist" but kept as the shorter "M3U".
  EXPECT_EQ(music->GetImportSettings()->GetFileFormat(), "M3U");
  EXPECT_EQ(music->GetBlockConfig(1)->GetSource(), msExternal);
  const QString musicID = StoreTemplate(fLibrary, QStringLiteral("music"), music);
  const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(fInstance);
  hourTemplate->SetName("Imported");
  hourTemplate->Add(MakeRef<TStartOfHourDBTemplateItem>(fInstance));
  const Ref<TMusicBlockDBTemplateItem> block = MakeRef<TMusicBlockDBTemplateItem>(fInstance);
  block->SetBlock(1);
  block->SetDuration(400);
  hourTemplate->Add(block);
  hourTemplate->Add(MakeRef<TEndOfHourDBTemplateItem>(fInstance));
  // Both hours share the same templates, so any difference between the two playlists comes from
  // the imported files.
  Assign("hour", StoreTemplate(fLibrary, QStringLiteral("hour"), hourTemplate), 2, {6, 7});
  Assign("music", musicID, 2, {6, 7});

  TDBSchedulerParameters parameters;
  parameters.FirstDay = parameters.LastDay = kSchedulerTuesday;
  parameters.Hours = HourSet({6, 7});
  Form().RunMiniScheduler(parameters);
  for (const QString hour : {"06", "07"}) {
    // toInt reads "06" as 6, so the same text serves for the slot and for the file names.
    const Ref<IPlaylist> stored = fLibrary->GetPlaylist(kSchedulerTuesday + hour.toInt() * kOneHour, 0);
    QStringList files;
    for (int i = 0; i < stored->GetCount(); ++i)
      if (stored->GetItem(i)->IsFile()) files << stored->GetItem(i)->AsFile()->GetFilename();
    EXPECT_EQ(files, QStringList({"/music/song-" + hour + "a.mp3", "/music/song-" + hour + "b.mp3"}));
  }
}
