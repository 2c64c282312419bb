/*
 * Shows one week of hour playlists as a grid and runs checks, advertising updates and deletions on
 * them. LoadWeek requests the week's summaries into fData; CellText and CellIcon derive a cell
 * from fData and the current view, and UpdateCells writes both to the grid. fWeek and fSubPlaylist
 * decide what is requested, while fSelectedSlot is what the caller reads and what Delete works
 * from. ErrorCheck keeps its findings in fData, so they last until the next LoadWeek. During
 * construction the week is loaded before the view tabs exist, and UpdateCells does nothing until
 * they do.
 */
#include "DB/GUI/TDBSelectPlaylistForm.h"

#include "DB/EDBBackendException.h"
#include "DB/IDBAdvertisingModule.h"
#include "DB/IDBPermissions.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/TDBAdvertisingScheduler.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IPlaylist.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kSelectPlaylistPreferences = QStringLiteral("preferences");
constexpr int kGridDays = 7;
constexpr int kGridHours = 24;
constexpr int kHourColumnWidth = 50;
const QColor kWithPlaylist(208, 245, 169);
const QColor kWithoutPlaylist(245, 169, 169);

// Monday 00:00 of the value's week.
TDateTime MondayOf(TDateTime iValue) {
  const TDateTime day = std::floor(iValue);
  // Day 0 (1899-12-30) was a Saturday.
  const int isoDay = int(std::fmod(std::fmod(day - 2, 7) + 7, 7)) + 1;
  // For day 45000, (45000 - 2) mod 7 is 2, so isoDay is 3, a Wednesday, and the result is 44998.
  // The + 7 before the outer fmod keeps days before 2 in range: day 0 gives -2, then 5, so isoDay
  // is 6.
  return day - (isoDay - 1);
}

// 1 for Monday to 7 for Sunday; LoadWeek subtracts 1 to index fData with it.
int ISODayOf(TDateTime iValue) { return int(std::floor(iValue) - MondayOf(iValue)) + 1; }

// Rounds instead of truncating, because most hours have no exact binary fraction of a day: 07:00
// may come back as 6.9999 hours and would truncate to 6. The modulo keeps the result within 0 to
// 23, as fData and the grid rows need.
int HourOf(TDateTime iValue) {
  return int(std::lround((iValue - std::floor(iValue)) * kGridHours)) % kGridHours;
}

}  // namespace

// The static runs the declaration once, on the first call; later calls return the same object.
const TDBFormClass& TDBSelectPlaylistForm::FormClassInfo() {
  static const auto info =
      TDBFormClass::Declare<TDBSelectPlaylistForm, TBaseDBForm>(QStringLiteral("TDBSelectPlaylistForm"), {});
  return info;
}

// Builds the widgets, then loads the week, then adds the view tabs and connects the signals last,
// so that filling the tab bars and setting the focus here runs no handler. iSlot is rounded to the
// nearest full hour: 45000.3 is 07:12 and becomes 45000 + 7/24, which is 07:00.
TDBSelectPlaylistForm::TDBSelectPlaylistForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                             const Ref<IDBConnection>& iDatabase, int iSubPlaylist, TDateTime iSlot)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase), fSubPlaylist(iSubPlaylist),
      fSelectedSlot(std::round(iSlot * kGridHours) / kGridHours) {
  setWindowTitle(Translate("Select Playlist"));
  setSizeGripEnabled(true);
  btnPrevious = new QToolButton(this);
  btnPrevious->setArrowType(Qt::LeftArrow);
  btnNext = new QToolButton(this);
  btnNext->setArrowType(Qt::RightArrow);
  pnlTop = new QLabel(this);
  pnlTop->setAlignment(Qt::AlignCenter);
  tcSubPlaylist = new QTabBar(this);
  tcSubPlaylist->setExpanding(false);
  vstGrid = new QTableWidget(kGridHours, kGridDays, this);
  vstGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  vstGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  vstGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  vstGrid->verticalHeader()->setFixedWidth(kHourColumnWidth);
  for (int hour = 0; hour < kGridHours; ++hour) {
    vstGrid->setVerticalHeaderItem(hour, new QTableWidgetItem(QStringLiteral("%1:00").arg(hour)));
    // Each cell gets its item here, since item() returns null for a cell that has none and
    // UpdateCells uses the result directly.
    for (int column = 0; column < kGridDays; ++column) vstGrid->setItem(hour, column, new QTableWidgetItem);
  }
  tsViewMode = new QTabBar(this);
  tsViewMode->setShape(QTabBar::RoundedSouth);
  tsViewMode->setExpanding(false);
  btnOK = new QPushButton(Translate("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Translate("Cancel"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(btnPrevious);
  top->addWidget(pnlTop, 1);
  top->addWidget(btnNext);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tcSubPlaylist);
  layout->addWidget(vstGrid, 1);
  layout->addWidget(tsViewMode);
  layout->addLayout(buttons);

  fSubPlaylists = fDatabase->GetSubPlaylists();
  // An index that no longer fits the list is pulled into it. The inner max keeps the upper bound
  // at 0 for an empty list, as std::clamp needs a lower bound that is not above the upper one.
  fSubPlaylist = std::clamp(fSubPlaylist, 0, std::max(0, fSubPlaylists->GetCount() - 1));
  if (fSubPlaylists->GetCount() > 1) {
    for (int index = 0; index < fSubPlaylists->GetCount(); ++index) tcSubPlaylist->addTab(fSubPlaylists->GetItem(index));
    tcSubPlaylist->setCurrentIndex(fSubPlaylist);
  }
  tcSubPlaylist->setVisible(fSubPlaylists->GetCount() > 1);

  const TDateTime selected = fSelectedSlot;
  // fWeek is still 0 here, so LoadWeek leaves the focus alone and the next line sets it for the
  // first time.
  LoadWeek(MondayOf(selected));
  FocusCell(ISODayOf(selected), HourOf(selected));

  fStandardAttributes = fDatabase->GetPlaylistStandardAttributes();
  // The tab order has to match TViewMode: duration, error check, then one tab per attribute from
  // vmFirstAttribute on. Without standard attributes there are only the first two tabs, so the
  // attribute branches of CellText and CellIcon are not reached.
  tsViewMode->addTab(Translate("Duration"));
  tsViewMode->addTab(Translate("Error Check"));
  if (fStandardAttributes) {
    const Ref<IStrings> names = fStandardAttributes->GetNames();
    for (int index = 0; index < names->GetCount(); ++index) fAttributeNames << names->GetItem(index);
  }
  for (const QString& name : fAttributeNames) tsViewMode->addTab(name);
  // The stored index may come from a time with more attribute tabs; SetViewMode clamps it to the
  // tabs that exist now.
  SetViewMode(Instance()->GetConfig()->ReadInteger(kSelectPlaylistPreferences, PreferenceSection(), QStringLiteral("ViewMode"), 0));

  mnuGrid = new QMenu(this);
  // Builds one menu action from a caption and a scope suffix, translated separately so that the
  // three scopes share their captions. The operation runs through ShowingErrors.
  const auto entry = [this](const char* iCaption, const char* iSuffix, std::function<void()> iDo) {
    QAction* result = mnuGrid->addAction(Translate(iCaption) + QLatin1Char(' ') + Translate(iSuffix));
    connect(result, &QAction::triggered, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    return result;
  };
  // Turns a range operation into a menu handler for the focused hour or its day. The cell is
  // looked up when the action is triggered, not when the menu is built: Wednesday 14:00 gives (3,
  // 3, 14, 14) for the slot and (3, 3, 0, 23) for the day. Without a focused cell nothing happens.
  const auto forFocused = [this](bool iSlot, auto iOperation) {
    return [this, iSlot, iOperation] {
      int day = 0;
      int hour = 0;
      if (!FocusedCell(day, hour)) return;
      iSlot ? (this->*iOperation)(day, day, hour, hour) : (this->*iOperation)(day, day, 0, kGridHours - 1);
    };
  };
  miErrorCheckSlot = entry("Check for Errors", "(this playlist only)", forFocused(true, &TDBSelectPlaylistForm::ErrorCheck));
  miErrorCheckDay = entry("Check for Errors", "(entire day)", forFocused(false, &TDBSelectPlaylistForm::ErrorCheck));
  miErrorCheckWeek = entry("Check for Errors", "(entire week)", [this] { ErrorCheck(1, kGridDays, 0, kGridHours - 1); });
  mnuGrid->addSeparator();
  miUpdateAdvertisingSlot =
      entry("Update Advertising", "(this playlist only)", forFocused(true, &TDBSelectPlaylistForm::UpdateAdvertising));
  miUpdateAdvertisingDay =
      entry("Update Advertising", "(entire day)", forFocused(false, &TDBSelectPlaylistForm::UpdateAdvertising));
  miUpdateAdvertisingWeek =
      entry("Update Advertising", "(entire week)", [this] { UpdateAdvertising(1, kGridDays, 0, kGridHours - 1); });
  mnuGrid->addSeparator();
  // The deletions take their range from fSelectedSlot inside Delete, so they need no focused cell
  // lookup.
  miDeleteSlot = entry("Delete", "(this playlist only)", [this] { Delete(0); });
  miDeleteDay = entry("Delete", "(entire day)", [this] { Delete(1); });
  miDeleteWeek = entry("Delete", "(entire week)", [this] { Delete(2); });
  // Without the advertising module the update actions are hidden, not merely disabled.
  const bool advertising = GetModule<IDBAdvertisingModule>(Instance(), false) != nullptr;
  for (QAction* update : {miUpdateAdvertisingSlot, miUpdateAdvertisingDay, miUpdateAdvertisingWeek})
    update->setVisible(advertising);
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // A connection that returns no permissions object counts as below DJ, so the delete actions stay
  // hidden.
  const bool dj = permissions && permissions->GetUserLevel() >= ulDJ;
  for (QAction* erase : {miDeleteSlot, miDeleteDay, miDeleteWeek}) erase->setVisible(dj);

  connect(btnPrevious, &QToolButton::clicked, this, [this] { ShowingErrors([this] { PreviousWeek(); })(); });
  connect(btnNext, &QToolButton::clicked, this, [this] { ShowingErrors([this] { NextWeek(); })(); });
  connect(tcSubPlaylist, &QTabBar::currentChanged, this,
          [this](int iIndex) { ShowingErrors([this, iIndex] { SetSubPlaylist(iIndex); })(); });
  connect(tsViewMode, &QTabBar::currentChanged, this, [this] { UpdateCells(); });
  // Follows the user's clicks and keys. When the grid loses its current cell it reports negative
  // indexes, and the last selected slot is kept.
  connect(vstGrid, &QTableWidget::currentCellChanged, this, [this](int iRow, int iColumn) {
    if (iRow >= 0 && iColumn >= 0) fSelectedSlot = SlotOfCell(iColumn + 1, iRow);
  });
  connect(vstGrid, &QTableWidget::cellDoubleClicked, this, [this] { ShowingErrors([this] { CellDoubleClicked(); })(); });
  connect(vstGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& iPos) { mnuGrid->popup(vstGrid->viewport()->mapToGlobal(iPos)); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 640);
}

// The view is saved however the dialog was closed, Cancel included. The tab bar can still be read
// here, because child widgets are deleted later, in the QWidget destructor.
TDBSelectPlaylistForm::~TDBSelectPlaylistForm() {
  Instance()->GetConfig()->WriteInteger(kSelectPlaylistPreferences, PreferenceSection(), QStringLiteral("ViewMode"), ViewMode());
}

// The connection's unique ID is part of the section name, so the view is remembered per database,
// not once for all.
QString TDBSelectPlaylistForm::PreferenceSection() const {
  return QStringLiteral("DBSelectPlaylist ") + fDatabase->GetUniqueID();
}

// The week -------------------------------------------------------------------------------------------

void TDBSelectPlaylistForm::LoadWeek(TDateTime iMonday) {
  // fWeek is 0 only before the first load. After that the weekday and hour of the selected slot
  // are taken here and focused again at the end, so that paging keeps the position.
  const int day = fWeek != 0 ? ISODayOf(fSelectedSlot) : 1;
  const int hour = fWeek != 0 ? HourOf(fSelectedSlot) : 0;
  const bool moving = fWeek != 0;
  fWeek = iMonday;
  const Ref<IFactory> factory = Instance()->GetFactory();
  // Clears all 168 cells, since the answer lists stored slots and a cell without one must not keep
  // the former week's values. This also drops the findings of earlier error checks.
  for (auto& days : fData)
    for (TDBSelectPlaylistData& data : days) data = {0, 0, factory->CreateStrings(), {}};
  const Ref<IStrings> parameters = factory->CreateStrings();
  parameters->AddValue(QStringLiteral("subplaylist"), QString::number(fSubPlaylist));
  parameters->AddValue(QStringLiteral("from"), DateTimeToISO(fWeek));
  parameters->AddValue(QStringLiteral("to"), DateTimeToISO(fWeek + kGridDays));
  const Ref<IPersistentStorage> answer =
      fDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/playlists"), parameters, {}, {});
  // Without an answer the loop is skipped and the week shows as empty.
  const Ref<IPersistentArray> storedSlots = answer ? answer->AsArray() : nullptr;
  for (int index = 0; storedSlots && index < storedSlots->GetCount(); ++index) {
    const Ref<IPersistentObject> slot = storedSlots->GetItem(index)->AsObject();
    const TDateTime time = ISOToDateTime(slot->FindString(QStringLiteral("Time"), {}), 0);
    // An unreadable time becomes 0 and is dropped here as well. Without this test a slot of
    // another week would land in the cell of the same weekday and hour, because the index below
    // does not depend on the week.
    if (time < fWeek || time >= fWeek + kGridDays) continue;
    TDBSelectPlaylistData& data = fData[std::size_t(ISODayOf(time) - 1)][std::size_t(HourOf(time))];
    // Read as 64 bits and checked before the cast, so that an oversized count raises ERangeError
    // instead of being cut to a wrong int.
    const std::int64_t count = slot->FindInteger(QStringLiteral("ItemCount"), 0);
    if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max())
      throw ERangeError(QStringLiteral("ItemCount"));
    data.Count = int(count);
    data.Duration = slot->FindNumber(QStringLiteral("Duration"), 0);
    // A slot without attributes keeps the empty list created above, so its attribute values read
    // as empty.
    if (Ref<IPersistentObject> attributes; slot->FindObject(QStringLiteral("Attributes"), attributes))
      data.Attributes->LoadMap(attributes);
  }
  for (int column = 0; column < kGridDays; ++column)
    vstGrid->setHorizontalHeaderItem(
        column, new QTableWidgetItem(FormatDateTimePlain(QStringLiteral("ddd ddddd"), fWeek + column)));
  // The ISO week-based year is that of the week's Thursday.
  pnlTop->setText(FormatText(Translate("Week %d/%d"),
                             {GetISOWeekNumber(fWeek), DecodeDateTime(fWeek + 3).Year}));
  // Moves fSelectedSlot into the new week: from Wednesday 14:00 of week 44998, the next week 45005
  // gives 45005 + 2 + 14/24.
  if (moving) FocusCell(day, hour);
  UpdateCells();
}

void TDBSelectPlaylistForm::PreviousWeek() { LoadWeek(fWeek - kGridDays); }

void TDBSelectPlaylistForm::NextWeek() { LoadWeek(fWeek + kGridDays); }

void TDBSelectPlaylistForm::SetSubPlaylist(int iIndex) {
  // QTabBar reports -1 when it has no current tab; the shown sub-playlist then stays.
  if (iIndex < 0) return;
  fSubPlaylist = iIndex;
  // Reloads the same Monday with the new index, which LoadWeek puts into its request; day and hour
  // stay focused.
  LoadWeek(fWeek);
}

void TDBSelectPlaylistForm::FocusCell(int iDay, int iHour) {
  vstGrid->setCurrentCell(iHour, iDay - 1);
  // Set directly as well, because currentCellChanged is not emitted when the cell is already
  // current. That is the usual case after paging: same cell, other week.
  fSelectedSlot = SlotOfCell(iDay, iHour);
}

bool TDBSelectPlaylistForm::FocusedCell(int& oDay, int& oHour) const {
  // On false the output parameters are left as they were.
  if (vstGrid->currentRow() < 0 || vstGrid->currentColumn() < 0) return false;
  oDay = vstGrid->currentColumn() + 1;
  oHour = vstGrid->currentRow();
  return true;
}

// Views ----------------------------------------------------------------------------------------------

void TDBSelectPlaylistForm::SetViewMode(int iMode) {
  tsViewMode->setCurrentIndex(std::clamp(iMode, 0, tsViewMode->count() - 1));
  // Needed besides the tab change, since QTabBar emits currentChanged only when the index really
  // changes; choosing the current view again still refreshes the cells.
  UpdateCells();
}

int TDBSelectPlaylistForm::ViewMode() const { return tsViewMode->currentIndex(); }

// The cell's text in the current view. In the error view an empty hour and an unchecked one both
// give no text; only CellIcon tells them apart.
QString TDBSelectPlaylistForm::CellText(int iDay, int iHour) const {
  const TDBSelectPlaylistData& data = Data(iDay, iHour);
  switch (ViewMode()) {
    case vmDuration:
      return data.Count > 0 ? FormatDuration(QStringLiteral("hh:nn:ss"), true, data.Duration) : QString();
    case vmErrorCheck:
      if (data.Count == 0 || !data.Errors) return {};
      return data.Errors->GetCount() == 0 ? Translate("OK")
                                          : FormatText(Translate("%d errors"), {data.Errors->GetCount()});
    default: {
      // View 2 is the first attribute, so view 4 reads fAttributeNames[2].
      const QString name = fAttributeNames.value(ViewMode() - vmFirstAttribute);
      const QString value = data.Attributes ? data.Attributes->GetValue(name) : QString();
      const Ref<IStandardAttribute> attribute = fStandardAttributes->FindByName(name);
      const TAttributeKind kind = attribute ? attribute->GetKind() : akSingleLine;
      // A check attribute shows its own name when it is set, as its stored value would tell the
      // user little.
      if (kind == akCheck) return value.isEmpty() ? QString() : name;
      return FormatAttributeValueText(kind, value);
    }
  }
}

TDBSelectPlaylistForm::TGridIcon TDBSelectPlaylistForm::CellIcon(int iDay, int iHour) const {
  const TDBSelectPlaylistData& data = Data(iDay, iHour);
  switch (ViewMode()) {
    case vmDuration: {
      if (data.Count == 0) return giEmpty;
      // The number stored with the sub-playlist's entry is the duration the hour has to reach.
      // With 3600, a playlist of 3599.5 seconds gets the error icon and one of exactly 3600 the ok
      // icon.
      const int target = int(fSubPlaylists->GetData(fSubPlaylist));
      return data.Duration < target ? giError : giOK;
    }
    case vmErrorCheck:
      if (data.Count == 0) return giEmpty;
      // A missing list means that no check ran since the week was loaded, while an empty list
      // means a check without findings.
      if (!data.Errors) return giUnknown;
      return data.Errors->GetCount() == 0 ? giOK : giError;
    default: {
      const QString name = fAttributeNames.value(ViewMode() - vmFirstAttribute);
      const Ref<IStandardAttribute> attribute = fStandardAttributes->FindByName(name);
      // Only check attributes get an icon; the other kinds speak through their text alone.
      const bool checked = attribute && attribute->GetKind() == akCheck && data.Attributes &&
                           !data.Attributes->GetValue(name).isEmpty();
      return checked ? giOK : giEmpty;
    }
  }
}

void TDBSelectPlaylistForm::UpdateCells() {
  // The first LoadWeek runs before the view tabs are added. ViewMode would then be -1 and lead
  // CellText into its attribute branch with fStandardAttributes still unset.
  if (!tsViewMode || tsViewMode->count() == 0) return;
  // Indexed by TGridIcon, so the order has to stay giOK, giError, giEmpty (no icon), giUnknown.
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                         style()->standardIcon(QStyle::SP_MessageBoxCritical), QIcon(),
                         style()->standardIcon(QStyle::SP_MessageBoxQuestion)};
  for (int day = 1; day <= kGridDays; ++day)
    for (int hour = 0; hour < kGridHours; ++hour) {
      QTableWidgetItem* cell = vstGrid->item(hour, day - 1);
      cell->setText(CellText(day, hour));
      cell->setIcon(icons[CellIcon(day, hour)]);
      // The colour tells whether the hour has a playlist, whatever the view.
      cell->setBackground(CellHasPlaylist(day, hour) ? kWithPlaylist : kWithoutPlaylist);
    }
}

void TDBSelectPlaylistForm::resizeEvent(QResizeEvent* iEvent) {
  TBaseDBForm::resizeEvent(iEvent);
  ResizeColumns();
}

void TDBSelectPlaylistForm::ResizeColumns() {
  // The day columns share the width; the remainder goes one pixel each to the first ones.
  const int width = std::max(0, vstGrid->viewport()->width());
  // A width of 703 gives 100 per column and a remainder of 3, so the first three columns get 101
  // and the other four 100. Together they fill the viewport exactly, without a gap or a horizontal
  // scroll bar.
  for (int column = 0; column < kGridDays; ++column)
    vstGrid->setColumnWidth(column, width / kGridDays + (column < width % kGridDays ? 1 : 0));
}

void TDBSelectPlaylistForm::CellDoubleClicked() {
  int day = 0;
  int hour = 0;
  if (!FocusedCell(day, hour)) return;
  if (ViewMode() != vmErrorCheck) {
    accept();
    return;
  }
  const TDBSelectPlaylistData& data = Data(day, hour);
  // In the error view a double click explains the cell instead of closing the dialog. An unchecked
  // hour is checked first; its findings are shown by the next double click.
  if (data.Count == 0)
    ShowMessage(Translate("The selected playlist is empty."));
  else if (!data.Errors)
    ErrorCheck(day, day, hour, hour);
  else if (data.Errors->GetCount() > 0)
    ShowMessage(data.Errors->Join(QStringLiteral("\n")));
  else
    ShowMessage(Translate("There are no errors in this playlist."));
}

// Range operations -----------------------------------------------------------------------------------

void TDBSelectPlaylistForm::ErrorCheck(int iFirstDay, int iLastDay, int iFirstHour, int iLastHour) {
  // Switches the view first, so that the results appear in the grid while the check runs.
  SetViewMode(vmErrorCheck);
  const Ref<TProgressFormWrapper> progress =
      MakeRef<TProgressFormWrapper>(Instance(), false, std::int64_t(iLastDay - iFirstDay + 1) * (iLastHour - iFirstHour + 1),
                                    Translate("Check playlist for errors"));
  progress->StartProgress();
  for (int day = iFirstDay; day <= iLastDay; ++day)
    for (int hour = iFirstHour; hour <= iLastHour; ++hour) {
      const TDateTime slot = SlotOfCell(day, hour);
      progress->AddMessage(FormatDateTimePlain(QStringLiteral("dddddd t"), slot));
      TDBSelectPlaylistData& data = fData[std::size_t(day - 1)][std::size_t(hour)];
      // Empty hours are not loaded, but they still count as a step, since the total above covers
      // the whole range: 168 steps for a week.
      if (data.Count >= 1) {
        // A new list for each run, so that findings of an earlier check are not repeated.
        data.Errors = Instance()->GetFactory()->CreateStrings();
        Ref<IPlaylistVersionInfo> version;
        const Ref<IPlaylist> playlist = fDatabase->GetPlaylistEx(slot, fDatabase->GetStation(), fSubPlaylist, version);
        playlist->ErrorCheck(data.Errors, progress->CreateSubIndicator());
        // Underruns are added as one more finding, so a playlist that has nothing but underruns
        // still gets the error icon.
        if (const int underruns = playlist->GetUnderrunCount(); underruns > 0)
          data.Errors->Add(FormatText(Translate("Playlist has %d underruns"), {underruns}));
      }
      progress->StepIt();
      UpdateCells();
      // On a cancel the hours checked so far keep their findings; the later ones stay as they
      // were.
      if (progress->WasCanceled()) return;
    }
  progress->StopProgress();
  UpdateCells();
}

// Loads each stored hour of the range, lets TDBAdvertisingScheduler change it in memory and saves
// it only if something changed. Messages and totals are gathered over all hours and shown once at
// the end.
void TDBSelectPlaylistForm::UpdateAdvertising(int iFirstDay, int iLastDay, int iFirstHour, int iLastHour) {
  QStringList messages;
  int changedTotal = 0;
  int inspectedTotal = 0;
  {
    // The block ends this reference to the progress form before the message boxes below are
    // opened.
    const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
        Instance(), true, std::int64_t(iLastDay - iFirstDay + 1) * (iLastHour - iFirstHour + 1),
        Translate("Update advertising"));
    progress->StartProgress();
    for (int day = iFirstDay; day <= iLastDay; ++day)
      for (int hour = iFirstHour; hour <= iLastHour; ++hour) {
        const TDateTime slot = SlotOfCell(day, hour);
        const QString slotText = FormatDateTimePlain(QStringLiteral("dddddd t"), slot);
        progress->AddMessage(slotText);
        if (Data(day, hour).Count >= 1) {
          Ref<IPlaylistVersionInfo> version;
          const Ref<IPlaylist> playlist =
              fDatabase->GetPlaylistEx(slot, fDatabase->GetStation(), fSubPlaylist, version);
          // Fresh counters for each hour: changed decides below whether this playlist is saved,
          // and both are then added to the totals.
          int changed = 0;
          int inspected = 0;
          // The update starts its list afresh: the messages of the slots before stay in ours.
          QStringList slotMessages;
          TDBAdvertisingScheduler::UpdateAdvertising(Instance(), playlist, fDatabase, progress->CreateSubIndicator(),
                                                     slotMessages, changed, inspected);
          messages << slotMessages;
          changedTotal += changed;
          inspectedTotal += inspected;
          if (changed > 0) {
            // Saved over the version it was made from only: a newer save by somebody else stays.
            try {
              fDatabase->SavePlaylistEx(slot, fSubPlaylist, playlist, version, false);
            } catch (const EDBBackendException& error) {
              // 409 is the HTTP status for a conflict. It costs only this hour: the user gets a
              // line about it and the loop goes on. Other errors leave the method and end the run.
              if (error.Code() != 409) throw;
              messages << FormatText(Translate("%s: changed by another user, not updated"), {slotText});
            }
          }
        }
        progress->StepIt();
        // A cancel takes effect between two hours. What was saved before stays saved, and no
        // summary is shown.
        if (progress->WasCanceled()) {
          UpdateCells();
          return;
        }
      }
  }
  UpdateCells();
  if (!messages.isEmpty()) ShowMessage(messages.join(QStringLiteral("\n")));
  ShowMessage(FormatText(Translate("Advertising containers inspected: %d, changed: %d"), {inspectedTotal, changedTotal}));
}

// Deletes by time range on the server, then reloads. The range includes its start and ends where
// the next hour, day or week begins: for slot 45000 + 14/24, scope 1 gives 45000 to 45001 and
// scope 2 gives 44998 to 45005.
void TDBSelectPlaylistForm::Delete(int iScope) {
  TDateTime from = fSelectedSlot;
  TDateTime to = fSelectedSlot + kOneHour;
  QString question;
  switch (iScope) {
    case 0:
      question = FormatText(Translate("Delete playlist for %s?"),
                            {FormatDateTimePlain(QStringLiteral("dddd ddddd hh:00"), fSelectedSlot)});
      break;
    case 1:
      from = std::floor(fSelectedSlot);
      to = from + 1;
      question = FormatText(Translate("Delete all playlists for %s?"),
                            {FormatDateTimePlain(QStringLiteral("dddd ddddd"), from)});
      break;
    default:
      from = MondayOf(fSelectedSlot);
      to = from + kGridDays;
      question = Translate("Delete all playlists for the current week?");
      break;
  }
  // Nothing has been sent up to here, so declining leaves the playlists and the grid untouched.
  if (!ConfirmYesNo(question)) return;
  const Ref<IStrings> parameters = Instance()->GetFactory()->CreateStrings();
  parameters->Add(QStringLiteral("delete"));
  // Only the shown sub-playlist is named in the request.
  parameters->AddValue(QStringLiteral("subplaylist"), QString::number(fSubPlaylist));
  parameters->AddValue(QStringLiteral("from"), DateTimeToISO(from));
  parameters->AddValue(QStringLiteral("to"), DateTimeToISO(to));
  fDatabase->ProcessRequest(QStringLiteral("POST"), QStringLiteral("/playlists"), parameters, {}, {});
  // Reads the week back instead of clearing cells locally, so the grid shows what the server now
  // holds. The focus stays, but the error findings of the whole week are dropped.
  LoadWeek(fWeek);
}
