/*
 * Shows one hour of a playlist stored in a database and offers it for loading, inserting,
 * appending or copying to the clipboard. Changes of hour, date or database, and messages about the
 * hour on show, lead to LoadSlot, which sets fPlaylistSlot, updates the controls and refills
 * fPlaylist, the list behind the menu's actions. While the code itself changes the controls,
 * fShowingSlot is true so that their signals do not start another load. fDatabases runs parallel
 * to the rows of cbDatabaseID.
 */
#include "modules/CoreGUI/Database/TDatabasePlaylistBrowserForm.h"

#include "DB/SlotTime.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TPngImageList.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "DB/DBTools.h"
#include "DB/IPlaylistVersionInfo.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

const TBrowserFormClass& TDatabasePlaylistBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TDatabasePlaylistBrowserForm, TBasePlaylistBrowserForm>(
      QStringLiteral("TDatabasePlaylistBrowserForm"),
      {ClassIDAttribute(QStringLiteral("DatabasePlaylistBrowser")),
       ClassDescriptionAttribute(QStringLiteral("Database Playlist"))});
  return info;
}

TDatabasePlaylistBrowserForm::TDatabasePlaylistBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBasePlaylistBrowserForm(FormClassInfo(), iOwner, iInstance) {}

TDatabasePlaylistBrowserForm::~TDatabasePlaylistBrowserForm() {
  // Ends the observation that FormCreate began. The queue is null if FormCreate never got that
  // far, and then there is nothing to end.
  if (fInstanceQueue)
    if (const Ref<IObservable> instance = Supports<IObservable>(Instance())) fInstanceQueue->EndObserve(instance.Get());
}

void TDatabasePlaylistBrowserForm::CreateControls() {
  // The cast is unchecked: a vertical box layout must already be in place, so this method has to
  // run after the base class's FormCreate.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  cbDatabaseID = new QComboBox(this);
  cbDatabaseID->setObjectName(QStringLiteral("cbDatabaseID"));
  layout->insertWidget(0, cbDatabaseID);

  auto* pnlTopBottom = new QWidget(this);
  pnlTopBottom->setObjectName(QStringLiteral("pnlTopBottom"));
  auto* row = new QHBoxLayout(pnlTopBottom);
  row->setContentsMargins(0, 0, 0, 0);
  dtpPlaylistDate = new QDateEdit(pnlTopBottom);
  dtpPlaylistDate->setObjectName(QStringLiteral("dtpPlaylistDate"));
  dtpPlaylistDate->setCalendarPopup(true);
  const auto button = [pnlTopBottom](const QString& iName, const QString& iIcon) {
    auto* result = new QToolButton(pnlTopBottom);
    result->setObjectName(iName);
    result->setFixedSize(21, 21);
    SetPngButtonImage(*result, iIcon);
    return result;
  };
  btnPrevious = button(QStringLiteral("btnPrevious"), QStringLiteral("dbplaylist_previous"));
  cbPlaylistHour = new QComboBox(pnlTopBottom);
  cbPlaylistHour->setObjectName(QStringLiteral("cbPlaylistHour"));
  // Room for "Now" and the 24 hours, so the list opens without scrolling.
  cbPlaylistHour->setMaxVisibleItems(25);
  cbPlaylistHour->setFixedWidth(64);
  btnNext = button(QStringLiteral("btnNext"), QStringLiteral("dbplaylist_next"));
  btnMenu = button(QStringLiteral("btnMenu"), QStringLiteral("dbplaylist_menu"));
  row->addWidget(dtpPlaylistDate, 1);
  row->addWidget(btnPrevious);
  row->addWidget(cbPlaylistHour);
  row->addWidget(btnNext);
  row->addWidget(btnMenu);
  layout->insertWidget(1, pnlTopBottom);

  lblErrorMessage = new QLabel(this);
  lblErrorMessage->setObjectName(QStringLiteral("lblErrorMessage"));
  lblErrorMessage->setWordWrap(true);
  lblErrorMessage->hide();
  layout->addWidget(lblErrorMessage);

  mnuActions = new QMenu(this);
  miLoad = mnuActions->addAction(Translate("Load into playlist"), this, [this] { CopyToFirstPlaylist(false); });
  miInsert = mnuActions->addAction(Translate("Insert into playlist"), this, [this] { DoInsertItems(fPlaylist, ipAuto); });
  miInsert->setVisible(false);
  btnAppend = mnuActions->addAction(Translate("Append to playlist"), this, [this] { CopyToFirstPlaylist(true); });
  mnuActions->addSeparator();
  // Offered by the menu's design, not by this version: it stays hidden and does nothing.
  miMerge = mnuActions->addAction(Translate("Merge into playlist"));
  miMerge->setVisible(false);
  mnuActions->addSeparator();
  miCopy = mnuActions->addAction(Translate("Copy to clipboard"), this,
                                 [this] { CopyListToClipboard(Instance(), fPlaylist); });

  // Steps may cross midnight: one hour back from 00:00 is 23:00 of the day before, and LoadSlot
  // then moves the date field as well.
  connect(btnPrevious, &QToolButton::clicked, this, [this] { LoadSlot(fPlaylistSlot - kOneHour); });
  connect(btnNext, &QToolButton::clicked, this, [this] { LoadSlot(fPlaylistSlot + kOneHour); });
  connect(btnMenu, &QToolButton::clicked, this,
          [this] { mnuActions->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height()))); });
  connect(dtpPlaylistDate, &QDateEdit::dateChanged, this, [this] { DateChanged(); });
  // The activated signal comes only from the user's choice, so setting the row in LoadSlot does
  // not come back here. It also fires when the current row is picked again.
  connect(cbPlaylistHour, &QComboBox::activated, this, [this](int iLine) { HourSelected(iLine); });
  connect(cbDatabaseID, &QComboBox::currentIndexChanged, this, [this] {
    if (!fShowingSlot) LoadSlot(fPlaylistSlot);
  });
}

void TDatabasePlaylistBrowserForm::FormCreate() {
  // LoadSlot and the menu's actions use fPlaylist without a null check, so it is created before
  // any control exists.
  fPlaylist = CreatePlaylist(Instance());
  TBasePlaylistBrowserForm::FormCreate();
  CreateControls();

  using TColumn = TTextPlaylistTreeView::TColumn;
  fTreeView->SetReadOnly(true);
  // Each column is one bit of the set; clearing the bit of tcTime keeps the other default columns.
  fTreeView->UseColumns(fTreeView->GetDefaultColumns() & ~(1u << TColumn::tcTime));
  // Title and artist share what the pane leaves: a fixed artist would squeeze the title to nothing.
  fTreeView->header()->setSectionResizeMode(TColumn::tcTitle, QHeaderView::Stretch);
  fTreeView->header()->setSectionResizeMode(TColumn::tcArtist, QHeaderView::Stretch);
  fTreeView->sortByColumn(TColumn::tcNumber, Qt::AscendingOrder);

  // The first entry added to the database box already changes its current row. Without the flag
  // that would start a load before the hour rows exist.
  fShowingSlot = true;
  FillDatabaseEntries();
  // "Now" takes row 0, which puts hour h in row h + 1: 13:00 is row 14. LoadSlot and HourSelected
  // both depend on this offset.
  cbPlaylistHour->addItem(Translate("Now"));
  for (int hour = 0; hour < 24; ++hour) cbPlaylistHour->addItem(QLocale::system().toString(QTime(hour, 0), QLocale::ShortFormat));
  fShowingSlot = false;

  fInstanceQueue =
      std::make_unique<TMainThreadMessageQueue>(Instance(), false, QStringLiteral("TDatabasePlaylistBrowserForm"));
  fInstanceQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });
  // Observation starts before the first load, so a change made while that load runs can still lead
  // to a reload.
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance())) fInstanceQueue->BeginObserve(instance.Get());
  LoadSlot(CurrentSlot());
}

void TDatabasePlaylistBrowserForm::FillDatabaseEntries() {
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  // Held for the whole loop, so that count and the indexes keep referring to the same state of the
  // list.
  const TReadGuard guard(*databases);
  const int count = databases->GetCount();
  for (int i = 0; i < count; ++i) {
    const Ref<IDatabase> database = databases->GetItem(i);
    if (!database->GetEnabled()) continue;
    const Ref<IStrings> subPlaylists = database->GetSubPlaylists();
    const int subCount = subPlaylists ? subPlaylists->GetCount() : 0;
    for (int sub = 0; sub < subCount; ++sub) {
      QString entry;
      // A database with a single sub-playlist goes by its caption alone. With several, the
      // sub-playlist's name is enough if the list holds just one database; otherwise both are
      // joined. Disabled databases are included in count, so one enabled and one disabled database
      // still give the joined form.
      if (subCount == 1)
        entry = database->GetCaption();
      else if (count < 2)
        entry = subPlaylists->GetItem(sub);
      else
        entry = FormatText(QStringLiteral("%s - %s"), {database->GetCaption(), subPlaylists->GetItem(sub)});
      // The row carries the sub-playlist's index as its data, and the database is appended once
      // per row: one with three sub-playlists appears three times in fDatabases, so a row number
      // can index it directly.
      cbDatabaseID->addItem(entry, sub);
      fDatabases.push_back(database);
    }
  }
  if (cbDatabaseID->count() > 0) cbDatabaseID->setCurrentIndex(0);
  cbDatabaseID->setVisible(cbDatabaseID->count() > 1);
}

TDateTime TDatabasePlaylistBrowserForm::CurrentSlot() const {
  // The time comes from the instance instead of straight from the system clock; 14:35 gives the
  // slot 14:00.
  return TruncateToHour(Instance()->FakeNow());
}

void TDatabasePlaylistBrowserForm::LoadSlot(TDateTime iSlot) {
  // Callers reach a slot by adding or subtracting hours, so the value is brought to a whole hour
  // before the date and the hour are taken from it.
  iSlot = SlotWholeHour(iSlot);
  const int hour = SlotHourOf(iSlot);
  fPlaylistSlot = iSlot;
  // Without the flag, setDate would emit dateChanged and DateChanged would load the slot a second
  // time.
  fShowingSlot = true;
  dtpPlaylistDate->setDate(DateTimeToQDateTime(DateOf(iSlot)).date());
  cbPlaylistHour->setCurrentIndex(hour + 1);
  fShowingSlot = false;

  const int entry = cbDatabaseID->currentIndex();
  // With no database to read from, the slot is still remembered and shown in the controls, but the
  // list is emptied.
  if (entry < 0 || entry >= int(fDatabases.size())) {
    fPlaylist->Clear();
    return;
  }
  try {
    const Ref<IPlaylist> stored = fDatabases[std::size_t(entry)]->GetPlaylist(iSlot, cbDatabaseID->itemData(entry).toInt());
    // Refills the existing object instead of replacing it, so that holders of fPlaylist see the
    // new hour.
    fPlaylist->Copy(stored);
    lblErrorMessage->hide();
  } catch (const std::exception& error) {
    // Items of the hour shown before must not remain under the new date and hour when the load
    // fails.
    fPlaylist->Clear();
    lblErrorMessage->setText(FormatText(Translate("Error: %s"), {QString::fromUtf8(error.what())}));
    lblErrorMessage->show();
  }
}

void TDatabasePlaylistBrowserForm::HourSelected(int iLine) {
  // Row 0 jumps to the current hour, whatever date is set. Other rows stay on the date shown: row
  // 14 adds 13 hours to its midnight and gives 13:00.
  if (iLine <= 0)
    LoadSlot(CurrentSlot());
  else
    LoadSlot(QDateTimeToDateTime(dtpPlaylistDate->date().startOfDay()) + (iLine - 1) * kOneHour);
}

void TDatabasePlaylistBrowserForm::DateChanged() {
  if (fShowingSlot) return;
  // Keeps the hour when the date changes: from a 22:00 slot, the new date opens at 22:00 too.
  LoadSlot(QDateTimeToDateTime(dtpPlaylistDate->date().startOfDay()) + TimeOf(fPlaylistSlot));
}

void TDatabasePlaylistBrowserForm::CopyToFirstPlaylist(bool iAppend) {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  // An instance without playback controls has no target, so the command does nothing.
  if (!playout || playout->GetPlaybackControlCount() < 1) return;
  // Replacing the content loses unsaved edits unless the window agrees first, as for "Open".
  if (!iAppend && !PlaylistSaveConfirmation(0)) return;
  const Ref<IPlaybackControl> control = playout->GetPlaybackControl(0);
  // The control receives a clone, so the pane's own list is not handed over to it.
  const Ref<ISerializableList> items = fPlaylist->CloneList();
  if (iAppend)
    control->Append(items, true);
  else
    control->Copy(items);
}

void TDatabasePlaylistBrowserForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const int entry = cbDatabaseID->currentIndex();
  if (entry < 0 || entry >= int(fDatabases.size())) return;
  // A database that does not offer IDBConnection gives null here, and messages then never cause a
  // reload.
  const Ref<IDBConnection> connection = Supports<IDBConnection>(fDatabases[std::size_t(entry)]);
  // Compares the message with the selected connection, sub-playlist and hour, so that changes
  // elsewhere do not reload the pane.
  if (connection && IsPlaylistChangeMessage(iMessage, connection, cbDatabaseID->itemData(entry).toInt(), {},
                                            fPlaylistSlot))
    LoadSlot(fPlaylistSlot);
}
