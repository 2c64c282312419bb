// The "Advertising" tab of the scheduling page: the item's campaigns, loaded when the tab is first
// shown for an item and sent back as a whole when the dialog saves.
#include "DB/GUI/TDBEditPlaylistItemPageForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/DBItemPageTools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/TDBAdvertisingConfig.h"
#include "DB/TDBCampaign.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TCheckListBoxPopupMenu.h"
#include "Playlist/IPlaylistImportSettings.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Fills and runs the advertising tab: it lays out the controls, reads the item's campaigns and the
// advertising block setup from the database, and sends the whole campaign list back on saving.
// LoadCampaigns must run before the grid is used, because it sets the block count from which rows,
// hours and blocks are worked out. A selection change picks the current campaign and refills the
// controls from it; an edit travels the other way, through WriteCampaignBack or SetEntry into the
// campaign and on to CampaignEdited, which marks the list for SaveCampaigns. While fDontUpdate is
// set, control signals are not taken as edits.
constexpr int kCampaignStationIDRole = Qt::UserRole;

// Qt counts Monday as 1 and Sunday as 7, the same numbers the grid's columns and the campaign
// entries use, so the result goes straight into HasEntry.
int IsoWeekday(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  return QDate(parts.Year, parts.Month, parts.Day).dayOfWeek();
}

int HourOf(TDateTime iValue) {
  return DecodeDateTime(iValue).Hour;
}

// The constructor puts the item into the list at once, and the list owns it. Setting the check
// state afterwards can raise itemChanged, so a caller whose list is already connected has to set
// fDontUpdate first. Without an explicit check state Qt draws no check box.
QListWidgetItem* CheckItem(QListWidget& iList, const QString& iText) {
  auto* item = new QListWidgetItem(iText, &iList);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(Qt::Unchecked);
  return item;
}

}  // namespace

// Arranges the widgets the page already holds as members and connects them. Fields are filled
// before their signals are connected, so adding the positions and regions here does not reach
// WriteCampaignBack.
void TDBEditPlaylistItemPageForm::CreateCampaignTab() {
  auto* layout = new QHBoxLayout(tsAdvertising);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 1);
  auto* tools = new QHBoxLayout;
  const auto tool = [&](QToolButton* iButton, const char* iText, const char* iHint, const char* iIcon) {
    iButton->setText(Translate(iText));
    iButton->setToolTip(Translate(iHint));
    iButton->setIcon(StoreIcon(QString::fromLatin1(iIcon)));
    iButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addWidget(iButton);
  };
  tool(btnAddCampaign, "Add", "Add Campaign", "trevalon__16__plus");
  tool(btnCopyCampaign, "Copy", "Create a copy of this campaign", "trevalon__16__pageplus");
  tool(btnDeleteCampaign, "Delete", "Delete selected campaigns", "trevalon__16__pagecross");
  tool(btnExportSchedule, "Export schedule", "Export schedule", "trevalon__16__document");
  tools->addStretch(1);
  left->addLayout(tools);
  left->addWidget(vstCampaign, 1);
  left->addWidget(lblAdStats);
  vstCampaign->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstCampaign->setUniformItemSizes(false);

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 2);
  auto* pages = new QTabWidget(tsAdvertising);
  right->addWidget(pages);

  auto* general = new QWidget(pages);
  auto* generalLayout = new QVBoxLayout(general);
  auto* description = new QGroupBox(Translate("Description"), general);
  (new QVBoxLayout(description))->addWidget(edCampaignDescription);
  generalLayout->addWidget(description);
  auto* period = new QGroupBox(Translate("Period"), general);
  auto* periodLayout = new QGridLayout(period);
  periodLayout->addWidget(cbCampaignNotBefore, 0, 0);
  periodLayout->addWidget(dtpCampaignNotBeforeDate, 0, 1);
  periodLayout->addWidget(dtpCampaignNotBeforeTime, 0, 2);
  periodLayout->addWidget(cbCampaignNotAfter, 1, 0);
  periodLayout->addWidget(dtpCampaignNotAfterDate, 1, 1);
  periodLayout->addWidget(dtpCampaignNotAfterTime, 1, 2);
  generalLayout->addWidget(period);
  auto* placement = new QGroupBox(Translate("Placement"), general);
  auto* placementLayout = new QGridLayout(placement);
  placementLayout->addWidget(cbCampaignPosition, 0, 0, 1, 2);
  placementLayout->addWidget(new QLabel(Translate("Priority:"), placement), 1, 0);
  placementLayout->addWidget(udCampaignPriority, 1, 1);
  placementLayout->addWidget(new QLabel(Translate("Reminder:"), placement), 2, 0);
  placementLayout->addWidget(edCampaignReminder, 2, 1);
  generalLayout->addWidget(placement);
  generalLayout->addWidget(cbCampaignEnabled);
  generalLayout->addStretch(1);
  pages->addTab(general, Translate("General"));

  auto* stations = new QWidget(pages);
  auto* stationsLayout = new QVBoxLayout(stations);
  stationsLayout->addWidget(
      new QLabel(Translate("Select the stations that the spot is scheduled on."), stations));
  stationsLayout->addWidget(tsStationGroup);
  stationsLayout->addWidget(clbCampaignStations, 1);
  pages->addTab(stations, Translate("Stations"));
  auto* regions = new QWidget(pages);
  auto* regionsLayout = new QVBoxLayout(regions);
  regionsLayout->addWidget(
      new QLabel(Translate("Check the regions that the spot is scheduled on."), regions));
  regionsLayout->addWidget(clbCampaignRegions, 1);
  pages->addTab(regions, Translate("Regions"));

  auto* blocks = new QGroupBox(Translate("Hour/Block Selection"), tsAdvertising);
  auto* blocksLayout = new QVBoxLayout(blocks);
  lblNoInternalBlocks->setWordWrap(true);
  lblNoInternalBlocks->setText(
      Translate("There are currently no advertising blocks set up for use with the internal scheduler. Go to "
                "Administration -> Advertising Settings and adjust the block definition."));
  // Hidden until LoadCampaigns has read the block setup and knows whether the hint applies.
  lblNoInternalBlocks->hide();
  blocksLayout->addWidget(lblNoInternalBlocks);
  blocksLayout->addWidget(vstCampaignEntries, 1);
  right->addWidget(blocks, 1);

  vstCampaignEntries->verticalHeader()->setVisible(false);
  vstCampaignEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A press on a cell toggles a booking, so the table's own selection is switched off and the
  // icons alone show the state.
  vstCampaignEntries->setSelectionMode(QAbstractItemView::NoSelection);
  vstCampaignEntries->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
  // Column 0 holds the hour and block, so the weekday number is also the column number.
  for (int day = 1; day <= 7; ++day)
    vstCampaignEntries->setHorizontalHeaderItem(day, new QTableWidgetItem(WeekdayCaption(day)));
  vstCampaignEntries->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  connect(vstCampaignEntries->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int iColumn) { CampaignHeaderClick(iColumn); });
  OnCellPress(*vstCampaignEntries, [this](int iRow, int iColumn, Qt::KeyboardModifiers iModifiers) {
    CampaignCellClick(iRow, iColumn, iModifiers);
  });
  vstCampaignEntries->setContextMenuPolicy(Qt::CustomContextMenu);
  QAction* loadAssignment = pmCampaignEntries->addAction(Translate("Load Assignment..."));
  QAction* saveAssignment = pmCampaignEntries->addAction(Translate("Save Assignment..."));
  connect(vstCampaignEntries, &QWidget::customContextMenuRequested, this, [this](const QPoint& iPosition) {
    for (QAction* action : pmCampaignEntries->actions()) action->setEnabled(vstCampaignEntries->isEnabled());
    pmCampaignEntries->popup(vstCampaignEntries->viewport()->mapToGlobal(iPosition));
  });
  // Returns an empty string when the dialog is cancelled, which both callers take as "do nothing".
  // They capture this lambda by value because the actions fire long after this method has
  // returned.
  const auto fileDialog = [this](const QString& iTitle, bool iSave) {
    QFileDialog dialog(this, iTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({Translate("XML file (*.xml)"), Translate("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("tre"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
  };
  connect(saveAssignment, &QAction::triggered, this, ShowingErrors([this, fileDialog] {
            const QString file = fileDialog(Translate("Save Hour Template"), true);
            if (!file.isEmpty()) SaveAssignment(file);
          }));
  connect(loadAssignment, &QAction::triggered, this, ShowingErrors([this, fileDialog] {
            const QString file = fileDialog(Translate("Load Hour Template"), false);
            if (!file.isEmpty()) LoadAssignment(file);
          }));

  // The order matters: FillCampaignControls uses the position's ordinal as the combo box index and
  // WriteCampaignBack turns the index back with FromOrd, so the entries must stand in the order of
  // the enum's values.
  for (TDBCampaignPosition position : {cpAnywhere, cpBeginning, cpEnd})
    cbCampaignPosition->addItem(TEnum<TDBCampaignPosition>::ToCaption(position));
  udCampaignPriority->setRange(0, 999999);
  edCampaignReminder->setPlaceholderText(Translate("Select..."));
  // Row i of the list stands for region i + 1 in a campaign's Regions, so the first name belongs
  // to bit 1. Without region names the list stays empty.
  const Ref<IStrings> regionNames = Instance()->GetEffectiveRegionNames(true);
  for (int i = 0; regionNames && i < regionNames->GetCount(); ++i)
    CheckItem(*clbCampaignRegions, regionNames->GetItem(i));
  EnsureCheckListBoxPopupMenu(*clbCampaignRegions).OnSelectionChange = [this](TCheckListBoxPopupMenu&) {
    if (!fDontUpdate) WriteCampaignBack();
  };
  // A change made through the station list's menu counts as a click on a station.
  EnsureCheckListBoxPopupMenu(*clbCampaignStations).OnSelectionChange = [this](TCheckListBoxPopupMenu&) {
    if (!fDontUpdate) StationCheckChanged();
  };

  connect(btnAddCampaign, &QToolButton::clicked, this, ShowingErrors([this] { AddCampaign(); }));
  connect(btnCopyCampaign, &QToolButton::clicked, this, ShowingErrors([this] { CopyCampaign(); }));
  connect(btnDeleteCampaign, &QToolButton::clicked, this, ShowingErrors([this] { DeleteCampaigns(); }));
  connect(btnExportSchedule, &QToolButton::clicked, this, ShowingErrors([this] { ExportSchedule(); }));
  // SelectOnly and the methods that add or remove rows block this signal and call
  // CampaignSelectionChange themselves once list and campaigns agree again.
  connect(vstCampaign, &QListWidget::itemSelectionChanged, this, [this] {
    if (!fDontUpdate) CampaignSelectionChange();
  });
  // The one handler for all plain fields. It writes every field back, not just the changed one, so
  // it must stay quiet while FillCampaignControls is halfway through; otherwise values of the
  // previous campaign would land in the new one.
  const auto edited = [this] {
    if (!fDontUpdate) WriteCampaignBack();
  };
  connect(edCampaignDescription, &QLineEdit::textChanged, this, edited);
  connect(cbCampaignEnabled, &QCheckBox::toggled, this, edited);
  connect(cbCampaignPosition, &QComboBox::currentIndexChanged, this, edited);
  connect(udCampaignPriority, &QSpinBox::valueChanged, this, edited);
  // The date and time fields follow their check box even while the controls are being filled, so
  // the state update stands outside the fDontUpdate test; only the write back is held off.
  for (QCheckBox* box : {cbCampaignNotBefore, cbCampaignNotAfter})
    connect(box, &QCheckBox::toggled, this, [this, edited] {
      UpdateCampaignControlStates();
      edited();
    });
  for (QDateTimeEdit* edit : {static_cast<QDateTimeEdit*>(dtpCampaignNotBeforeDate),
                              static_cast<QDateTimeEdit*>(dtpCampaignNotBeforeTime),
                              static_cast<QDateTimeEdit*>(dtpCampaignNotAfterDate),
                              static_cast<QDateTimeEdit*>(dtpCampaignNotAfterTime)})
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, edited);
  connect(clbCampaignRegions, &QListWidget::itemChanged, this, edited);
  connect(clbCampaignStations, &QListWidget::itemChanged, this, [this] {
    if (!fDontUpdate) StationCheckChanged();
  });
  // Needs no fDontUpdate test: changing the group only shows other stations of the same campaign,
  // and FillStationList guards its own changes.
  connect(tsStationGroup, &QTabBar::currentChanged, this, [this] { FillStationList(); });
  edCampaignReminder->OnClick = ShowingErrors([this] { SelectReminder(); });
  connect(edCampaignReminder->RightButton(), &QAction::triggered, this, [this] { ClearReminder(); });
  UpdateCampaignControlStates();
}

// Rebuilds one tab per station group and returns to the first. The station list itself is not
// refilled here; that happens when CampaignSelectionChange fills the controls.
void TDBEditPlaylistItemPageForm::BuildStationGroups() {
  // The leading colons are needed: the plain name would find this method instead of the free
  // function.
  fStationGroups = ::BuildStationGroups(fDatabase->GetStations());
  // Removing and adding tabs changes the current index, and each change would otherwise run
  // FillStationList against groups and tabs that do not match yet.
  const QSignalBlocker blocker(tsStationGroup);
  while (tsStationGroup->count() > 0) tsStationGroup->removeTab(0);
  for (const TDBStationGroup& group : fStationGroups) tsStationGroup->addTab(group.Name);
  tsStationGroup->setCurrentIndex(0);
}

// Block numbers start at 1. A number outside the configured range, or a call before the
// configuration is loaded, gives false.
bool TDBEditPlaylistItemPageForm::BlockIsInternal(int iBlock) const {
  return fAdConfig && iBlock >= 1 && iBlock <= fAdConfig->GetBlockCount() &&
         fAdConfig->Block(iBlock).Source < 1;
}

// Reads everything anew and discards unsaved campaign edits. The order counts: the block setup
// comes first, since the grid and the statistics filled at the end depend on it, and the changed
// flag is cleared last.
void TDBEditPlaylistItemPageForm::LoadCampaigns() {
  fAdConfig = std::make_unique<TDBAdvertisingConfig>(
      Instance(), fDatabase->GetStationConfigValue(QStringLiteral("AdvertisingConfig"), {}));
  fAdBlockCount = fAdConfig->GetBlockCount();
  // One row per block of each hour. With no blocks configured this is 0, which keeps the loops and
  // the click handler from ever dividing by fAdBlockCount.
  fTotalAdBlocks = 24 * fAdBlockCount;
  // The block number gets as many digits as the largest one needs. With 12 blocks log10 gives
  // 1.07, cut to 1, plus 1 makes two digits, so the seventh block of hour 2 reads "02 / 07"; with
  // 4 blocks one digit is enough. The test keeps log10 away from 0.
  if (fAdBlockCount > 0)
    fAdBlockFormat = QStringLiteral("%.2d / %.") + QString::number(int(std::log10(fAdBlockCount)) + 1) +
                     QStringLiteral("d");
  vstCampaignEntries->setRowCount(fTotalAdBlocks);
  bool anyInternal = false;
  for (int row = 0; row < fTotalAdBlocks; ++row) {
    // Rows run through the blocks of one hour before the next hour starts. With 3 blocks per hour,
    // row 16 is hour 5 (16 / 3) and block 2 (16 % 3 + 1). UpdateCampaignGrid and CampaignCellClick
    // use the same formula and must change with it.
    const int hour = row / fAdBlockCount;
    const int block = row % fAdBlockCount + 1;
    const bool internal = BlockIsInternal(block);
    anyInternal |= internal;
    // Rows of blocks that are not internal are hidden rather than left out, so that the row number
    // can still be turned into hour and block by plain division.
    vstCampaignEntries->setRowHidden(row, !internal);
    for (int column = 0; column < 8; ++column) {
      auto* cell = new QTableWidgetItem(column == 0 ? FormatText(fAdBlockFormat, {hour, block}) : QString());
      // Odd hours are shaded so that the blocks of one hour read as a group.
      if (hour % 2 == 1) cell->setBackground(QColor(0xE0, 0xE0, 0xE0));
      // The table takes ownership and deletes the cell that was there before, so loading again
      // does not pile up items.
      vstCampaignEntries->setItem(row, column, cell);
    }
  }
  // Also shown when no blocks are configured at all, because the loop then never runs and the flag
  // stays false.
  lblNoInternalBlocks->setVisible(!anyInternal);

  // Cleared before the campaigns it points into are destroyed, so that nothing can follow a
  // dangling pointer.
  fCurrentCampaign = nullptr;
  fCampaigns.clear();
  {
    const QSignalBlocker blocker(vstCampaign);
    vstCampaign->clear();
  }
  const Ref<IPersistentArray> campaigns =
      fDatabase
          ->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items/%1/campaigns").arg(fDatabaseID), {},
                           {}, {})
          ->AsArray();
  for (int i = 0; campaigns && i < campaigns->GetCount(); ++i) {
    auto campaign = std::make_unique<TDBCampaign>();
    campaign->Load(campaigns->GetItem(i)->AsObject());
    AppendCampaign(std::move(campaign));
  }
  // SelectOnly raises no signal, so the explicit call below is what makes the first campaign
  // current. With no campaigns the same call empties and disables the controls.
  if (!fCampaigns.empty()) SelectOnly(0);
  CampaignSelectionChange();
  fCampaignsChanged = false;
  fAdvertisingPageWasShown = true;
}

// Takes ownership and adds the matching list row. Row i of vstCampaign always has to stand for
// fCampaigns[i]; selection, renaming and deletion all rely on that.
void TDBEditPlaylistItemPageForm::AppendCampaign(std::unique_ptr<TDBCampaign> iCampaign) {
  fCampaigns.push_back(std::move(iCampaign));
  const QSignalBlocker blocker(vstCampaign);
  new QListWidgetItem(vstCampaign);
  UpdateCampaignNode(int(fCampaigns.size()) - 1);
}

QString TDBEditPlaylistItemPageForm::CampaignText(int iIndex) const {
  const TDBCampaign& campaign = *fCampaigns.at(std::size_t(iIndex));
  QString text = campaign.Description.isEmpty() ? FormatText(Translate("Campaign %d"), {iIndex + 1})
                                                : campaign.Description;
  if (!campaign.Enabled) text += QLatin1Char(' ') + Translate("(disabled)");
  const auto format = [](TDateTime iValue) { return FormatDateTimeEx(QStringLiteral("ddddd t"), iValue); };
  if (campaign.NotBefore <= 0 && campaign.NotAfter <= 0)
    text += QLatin1Char('\n') + Translate("permanent");
  else if (campaign.NotAfter <= 0)
    text += QLatin1Char('\n') + format(campaign.NotBefore) + QStringLiteral(" -");
  else if (campaign.NotBefore > 0)
    text +=
        QLatin1Char('\n') + format(campaign.NotBefore) + QStringLiteral(" -\n") + format(campaign.NotAfter);
  else
    text += QLatin1Char('\n') + QStringLiteral("- ") + format(campaign.NotAfter);
  return text;
}

void TDBEditPlaylistItemPageForm::UpdateCampaignNode(int iIndex) {
  // Qt returns null for a row outside the list, so an index of -1 from CurrentCampaignIndex does
  // nothing here.
  if (QListWidgetItem* node = vstCampaign->item(iIndex)) node->setText(CampaignText(iIndex));
}

// Walks the rows from top to bottom, so the result is in ascending order; DeleteCampaigns needs
// that to remove from the end.
QList<int> TDBEditPlaylistItemPageForm::SelectedCampaignIndexes() const {
  QList<int> indexes;
  for (int i = 0; i < vstCampaign->count(); ++i)
    if (vstCampaign->item(i)->isSelected()) indexes.append(i);
  return indexes;
}

int TDBEditPlaylistItemPageForm::CurrentCampaignIndex() const {
  for (std::size_t i = 0; i < fCampaigns.size(); ++i)
    if (fCampaigns[i].get() == fCurrentCampaign) return int(i);
  return -1;
}

// Changes the selection silently, so the caller has to follow with CampaignSelectionChange. An
// index without a row leaves nothing selected.
void TDBEditPlaylistItemPageForm::SelectOnly(int iIndex) {
  const QSignalBlocker blocker(vstCampaign);
  vstCampaign->clearSelection();
  if (QListWidgetItem* node = vstCampaign->item(iIndex)) {
    vstCampaign->setCurrentItem(node);
    node->setSelected(true);
  }
}

// A campaign is current only when exactly one is selected; with none or several the pointer is
// null and the controls show defaults and are disabled. The controls are filled before their
// states are updated, since the date fields are enabled according to the check boxes just set.
void TDBEditPlaylistItemPageForm::CampaignSelectionChange() {
  const QList<int> selected = SelectedCampaignIndexes();
  fCurrentCampaign = selected.size() == 1 ? fCampaigns[std::size_t(selected.constFirst())].get() : nullptr;
  FillCampaignControls();
  UpdateCampaignControlStates();
  UpdateStatistics();
  UpdateCampaignGrid();
}

// Copies the current campaign into the controls, or defaults when there is none. fDontUpdate stays
// set throughout, because each setter raises a change signal that would otherwise write
// half-filled controls back.
void TDBEditPlaylistItemPageForm::FillCampaignControls() {
  fDontUpdate = true;
  const TDateTime today = DateOf(Clock().Now());
  const TDBCampaign* campaign = fCurrentCampaign;
  cbCampaignEnabled->setChecked(campaign ? campaign->Enabled : true);
  edCampaignDescription->setText(campaign ? campaign->Description : QString());
  edCampaignDescription->setPlaceholderText(campaign ? Translate("Campaign") + QLatin1Char(' ') +
                                                           QString::number(CurrentCampaignIndex() + 1)
                                                     : QString());
  const TDateTime start = campaign ? campaign->NotBefore : 0;
  const TDateTime end = campaign ? campaign->NotAfter : 0;
  cbCampaignNotBefore->setChecked(start > 0);
  // An open end still shows a usable date: today for the start and the following midnight for the
  // end. As ticking the box writes the shown value back, ticking both on a permanent campaign
  // gives a period of exactly one day.
  SetDateTimeEdits(*dtpCampaignNotBeforeDate, *dtpCampaignNotBeforeTime, start > 0 ? start : today);
  cbCampaignNotAfter->setChecked(end > 0);
  SetDateTimeEdits(*dtpCampaignNotAfterDate, *dtpCampaignNotAfterTime, end > 0 ? end : today + 1);
  cbCampaignPosition->setCurrentIndex(campaign ? int(campaign->Position) : int(cpAnywhere));
  udCampaignPriority->setValue(campaign ? campaign->Priority : 0);
  // The edit only displays the reminder item; this member holds the value, and WriteCampaignBack
  // takes it from here.
  fCampaignReminder = campaign ? campaign->Reminder : QString();
  for (int i = 0; i < clbCampaignRegions->count(); ++i)
    clbCampaignRegions->item(i)->setCheckState(
        campaign && campaign->Regions.test(std::size_t(i + 1)) ? Qt::Checked : Qt::Unchecked);
  EnsureCheckListBoxPopupMenu(*clbCampaignRegions).UpdateInitialState();
  FillStationList();
  ShowItemInEdit(fDatabase, *edCampaignReminder, fCampaignReminder);
  fDontUpdate = false;
}

void TDBEditPlaylistItemPageForm::FillStationList() {
  // The previous value is restored instead of false, because FillCampaignControls calls this with
  // the flag set and still has controls to fill afterwards. After a tab change it goes back to
  // false.
  const bool dontUpdate = fDontUpdate;
  fDontUpdate = true;
  clbCampaignStations->clear();
  const int group = tsStationGroup->currentIndex();
  if (group >= 0 && group < int(fStationGroups.size()))
    for (const TDBStationInfo& station : fStationGroups[std::size_t(group)].Stations) {
      QListWidgetItem* item = CheckItem(*clbCampaignStations, station.Name);
      // The campaign stores station IDs while the list shows names, so each row carries its ID for
      // StationCheckChanged.
      item->setData(kCampaignStationIDRole, station.ID);
      if (fCurrentCampaign && fCurrentCampaign->Stations->IndexOf(station.ID) >= 0)
        item->setCheckState(Qt::Checked);
    }
  EnsureCheckListBoxPopupMenu(*clbCampaignStations).UpdateInitialState();
  fDontUpdate = dontUpdate;
}

// Brings the campaign's stations in line with the visible check boxes. Only the stations of the
// shown group are compared, so those chosen in other groups stay, and the lookup before adding
// keeps an ID from being entered twice.
void TDBEditPlaylistItemPageForm::StationCheckChanged() {
  if (!fCurrentCampaign) return;
  const Ref<IStrings> stations = fCurrentCampaign->Stations;
  for (int i = 0; i < clbCampaignStations->count(); ++i) {
    const QListWidgetItem* item = clbCampaignStations->item(i);
    const QString id = item->data(kCampaignStationIDRole).toString();
    const int index = stations->IndexOf(id);
    if (item->checkState() == Qt::Checked && index < 0)
      stations->Add(id);
    else if (item->checkState() != Qt::Checked && index >= 0)
      stations->Delete(index);
  }
  WriteCampaignBack();
}

// Copies all controls except the stations and the hour grid into the current campaign, as those
// two are changed directly in the campaign. Without a current campaign it does nothing, so nothing
// is marked as changed.
void TDBEditPlaylistItemPageForm::WriteCampaignBack() {
  if (!fCurrentCampaign) return;
  TDBCampaign& campaign = *fCurrentCampaign;
  campaign.Enabled = cbCampaignEnabled->isChecked();
  campaign.Description = edCampaignDescription->text();
  // An unticked box stores 0, the value the rest of the tab reads as an open end, whatever date
  // the disabled fields still show.
  campaign.NotBefore = cbCampaignNotBefore->isChecked()
                           ? GetDateTimeEdits(*dtpCampaignNotBeforeDate, *dtpCampaignNotBeforeTime)
                           : 0;
  campaign.NotAfter = cbCampaignNotAfter->isChecked()
                          ? GetDateTimeEdits(*dtpCampaignNotAfterDate, *dtpCampaignNotAfterTime)
                          : 0;
  // The combo box gives -1 when nothing is chosen; that is raised to 0, the first position.
  campaign.Position = TEnum<TDBCampaignPosition>::FromOrd(std::max(0, cbCampaignPosition->currentIndex()));
  campaign.Priority = udCampaignPriority->value();
  campaign.Reminder = fCampaignReminder;
  campaign.Regions.reset();
  // Regions are numbered from 1, and the second condition stops before a number the set has no
  // room for, where set would throw.
  for (int i = 0; i < clbCampaignRegions->count() && i + 1 < int(campaign.Regions.size()); ++i)
    if (clbCampaignRegions->item(i)->checkState() == Qt::Checked) campaign.Regions.set(std::size_t(i + 1));
  UpdateCampaignNode(CurrentCampaignIndex());
  CampaignEdited();
}

// Every change to a campaign ends here. It does not redraw the grid, so methods that change
// bookings call UpdateCampaignGrid as well.
void TDBEditPlaylistItemPageForm::CampaignEdited() {
  fCampaignsChanged = true;
  UpdateStatistics();
}

void TDBEditPlaylistItemPageForm::UpdateCampaignControlStates() {
  const bool editing = fCanEdit && fCurrentCampaign;
  for (QWidget* control : std::initializer_list<QWidget*>{
           edCampaignDescription, cbCampaignNotBefore, cbCampaignNotAfter, cbCampaignPosition,
           udCampaignPriority, edCampaignReminder, cbCampaignEnabled, tsStationGroup, clbCampaignStations,
           clbCampaignRegions, vstCampaignEntries})
    control->setEnabled(editing);
  dtpCampaignNotBeforeDate->setEnabled(editing && cbCampaignNotBefore->isChecked());
  dtpCampaignNotBeforeTime->setEnabled(editing && cbCampaignNotBefore->isChecked());
  dtpCampaignNotAfterDate->setEnabled(editing && cbCampaignNotAfter->isChecked());
  dtpCampaignNotAfterTime->setEnabled(editing && cbCampaignNotAfter->isChecked());
  const int selected = int(SelectedCampaignIndexes().size());
  btnAddCampaign->setEnabled(fCanEdit);
  btnCopyCampaign->setEnabled(fCanEdit && selected == 1);
  btnDeleteCampaign->setEnabled(fCanEdit && selected >= 1);
  // Exporting only reads, so it needs a single selected campaign but no right to edit.
  btnExportSchedule->setEnabled(selected == 1);
  for (QAction* action : pmCampaignEntries->actions()) action->setEnabled(editing);
}

// Counts the entries of one week, whatever the campaign's period; PlayCount is the one that
// repeats them over the dates.
int TDBEditPlaylistItemPageForm::SelectedBlockCount() const {
  if (!fCurrentCampaign) return 0;
  int count = 0;
  for (int day = 1; day <= 7; ++day)
    for (int hour = 0; hour < 24; ++hour)
      for (int block = 1; block <= fAdBlockCount; ++block)
        count += fCurrentCampaign->HasEntry(day, hour, block);
  return count;
}

// Walks the period hour by hour and adds the blocks booked for that weekday and hour. From Monday
// 08:30 to 10:00 it visits 08:00 and 09:00; the 10:00 hour is not before the end. With one block
// booked in each that makes 2 plays. An open end gives 0, as the plays could not be counted.
int TDBEditPlaylistItemPageForm::PlayCount() const {
  if (!fCurrentCampaign || fCurrentCampaign->NotBefore <= 0 || fCurrentCampaign->NotAfter <= 0) return 0;
  int count = 0;
  // Hour by hour from the full hour of the start, as the schedule export steps.
  for (TDateTime hour = TruncateToHour(fCurrentCampaign->NotBefore); hour < fCurrentCampaign->NotAfter;
       hour = TruncateToHour(hour + kOneHour + kOneMinute)) {
    const int weekday = IsoWeekday(hour);
    const int hourOfDay = HourOf(hour);
    for (int block = 1; block <= fAdBlockCount; ++block)
      count += fCurrentCampaign->HasEntry(weekday, hourOfDay, block);
  }
  return count;
}

void TDBEditPlaylistItemPageForm::UpdateStatistics() {
  if (!fCurrentCampaign) {
    lblAdStats->clear();
    return;
  }
  QString text = FormatText(Translate("%d blocks selected"), {SelectedBlockCount()});
  // The total is left out for an open period, where PlayCount returns 0 and the text would wrongly
  // read as no plays.
  if (fCurrentCampaign->NotBefore > 0 && fCurrentCampaign->NotAfter > 0)
    text += QStringLiteral(", ") + FormatText(Translate("%d plays total"), {PlayCount()});
  lblAdStats->setText(text);
}

void TDBEditPlaylistItemPageForm::UpdateCampaignGrid() {
  const QIcon booked = StoreIcon(QStringLiteral("trevalon__16__check"));
  for (int row = 0; row < fTotalAdBlocks; ++row) {
    const int hour = row / fAdBlockCount;
    const int block = row % fAdBlockCount + 1;
    for (int day = 1; day <= 7; ++day) {
      QTableWidgetItem* cell = vstCampaignEntries->item(row, day);
      if (!cell) continue;
      const bool value = fCurrentCampaign && fCurrentCampaign->HasEntry(day, hour, block);
      // The empty icon is needed to clear a booking left over from the campaign shown before.
      cell->setIcon(value ? booked : QIcon());
      // The icon alone says nothing to a screen reader, so the state is given as text too.
      cell->setData(Qt::AccessibleTextRole, value ? Translate("booked") : QString());
    }
  }
}

// A weekday cell toggles one booking. The hour column switches that block on all seven days, and
// with Shift in all 24 hours as well. The row limit also covers a setup without blocks, where
// every row is refused before the division.
void TDBEditPlaylistItemPageForm::CampaignCellClick(int iRow, int iColumn, Qt::KeyboardModifiers iModifiers) {
  if (!fCanEdit || !fCurrentCampaign || iRow < 0 || iRow >= fTotalAdBlocks || iColumn < 0 || iColumn > 7)
    return;
  const int hour = iRow / fAdBlockCount;
  const int block = iRow % fAdBlockCount + 1;
  TDBCampaign& campaign = *fCurrentCampaign;
  if (iColumn > 0) {
    campaign.SetEntry(iColumn, hour, block, !campaign.GetEntry(iColumn, hour, block));
  } else {
    // Books everything unless all seven days are booked already. With Monday to Saturday booked
    // and Sunday free, the click adds Sunday; the next click clears all seven. With Shift the
    // decision still rests on the clicked hour alone and is then applied to every hour.
    bool all = true;
    for (int day = 1; day <= 7; ++day) all &= campaign.GetEntry(day, hour, block);
    const bool shift = iModifiers & Qt::ShiftModifier;
    for (int day = 1; day <= 7; ++day)
      for (int h = shift ? 0 : hour; h <= (shift ? 23 : hour); ++h) campaign.SetEntry(day, h, block, !all);
  }
  CampaignEdited();
  UpdateCampaignGrid();
}

// Books all hours of the given weekdays, or clears them if they were fully booked. Only internal
// blocks are tested and changed, since the rows of the others are hidden and the user could not
// see the effect. The caller must make sure that there is a current campaign.
void TDBEditPlaylistItemPageForm::BookAll(const std::vector<int>& iWeekdays) {
  TDBCampaign& campaign = *fCurrentCampaign;
  // The state is gathered completely before anything is written; deciding while writing would mix
  // old and new bookings.
  bool all = true;
  for (int day : iWeekdays)
    for (int hour = 0; hour < 24; ++hour)
      for (int block = 1; block <= fAdBlockCount; ++block)
        if (BlockIsInternal(block)) all &= campaign.GetEntry(day, hour, block);
  for (int day : iWeekdays)
    for (int hour = 0; hour < 24; ++hour)
      for (int block = 1; block <= fAdBlockCount; ++block)
        if (BlockIsInternal(block)) campaign.SetEntry(day, hour, block, !all);
}

void TDBEditPlaylistItemPageForm::CampaignHeaderClick(int iColumn) {
  if (!fCanEdit || !fCurrentCampaign || iColumn < 0 || iColumn > 7) return;
  if (iColumn == 0)
    BookAll({1, 2, 3, 4, 5, 6, 7});
  else
    BookAll({iColumn});
  CampaignEdited();
  UpdateCampaignGrid();
}

void TDBEditPlaylistItemPageForm::AddCampaign() {
  auto campaign = std::make_unique<TDBCampaign>();
  // A new campaign starts with the library's current station and every region chosen, so that it
  // is not left without a place to air.
  campaign->Stations->Add(fDatabase->GetStation());
  for (int region = 1; region <= clbCampaignRegions->count() && region < int(campaign->Regions.size());
       ++region)
    campaign->Regions.set(std::size_t(region));
  AppendCampaign(std::move(campaign));
  // Selecting is silent, so the next call makes the new campaign current and fills the controls.
  // CopyCampaign relies on the new campaign being the last in the list.
  SelectOnly(int(fCampaigns.size()) - 1);
  CampaignSelectionChange();
  CampaignEdited();
}

void TDBEditPlaylistItemPageForm::CopyCampaign() {
  if (!fCurrentCampaign) return;
  // Taken before AddCampaign, which makes the new campaign the current one; saving afterwards
  // would copy the new campaign instead of the chosen one.
  const Ref<IPersistentObject> copy = fCurrentCampaign->Save(false);
  AddCampaign();
  TDBCampaign& campaign = *fCampaigns.back();
  campaign.Load(copy);
  // A campaign without a description stays without one, so the copy is named by its own position,
  // such as "Campaign 3".
  if (!campaign.Description.isEmpty()) campaign.Description += QLatin1Char(' ') + Translate("(Copy)");
  UpdateCampaignNode(int(fCampaigns.size()) - 1);
  // AddCampaign has already filled the controls with a new campaign's defaults; they have to be
  // filled again from the loaded copy, or the next edit would write those defaults over it.
  CampaignSelectionChange();
  CampaignEdited();
}

void TDBEditPlaylistItemPageForm::DeleteCampaigns() {
  const QList<int> selected = SelectedCampaignIndexes();
  if (selected.isEmpty() || !ConfirmYesNo(Translate("Delete selected campaigns?"))) return;
  // Let go before the campaign it may point to is erased below.
  fCurrentCampaign = nullptr;
  {
    // Between the two removals list and campaigns differ in length; a selection change handled at
    // that moment could pick the wrong campaign or reach past the end.
    const QSignalBlocker blocker(vstCampaign);
    // From the end, so that the positions still to remove stay where they were.
    for (auto index = selected.crbegin(); index != selected.crend(); ++index) {
      fCampaigns.erase(fCampaigns.begin() + *index);
      // takeItem hands the row over to the caller, so it must be deleted here.
      delete vstCampaign->takeItem(*index);
    }
    // Campaigns without a description are named by position, so those that moved up need a new
    // text.
    for (int i = 0; i < int(fCampaigns.size()); ++i) UpdateCampaignNode(i);
  }
  CampaignSelectionChange();
  CampaignEdited();
}

// Gives one line for each booked block within the period, in order of hour and then block number.
// The block's projected time is an offset from the full hour: 20 minutes in the 08:00 hour is
// listed as 08:20. An open period or a missing configuration gives no lines.
QStringList TDBEditPlaylistItemPageForm::ScheduleLines() const {
  QStringList lines;
  if (!fCurrentCampaign || !fAdConfig || fCurrentCampaign->NotBefore <= 0 || fCurrentCampaign->NotAfter <= 0)
    return lines;
  const TDBCampaign& campaign = *fCurrentCampaign;
  // From the full hour of the start, as the count of plays: a start at 08:30 still airs in the
  // 08:00 hour's later blocks, and times listed from 08:30 would all be half an hour late.
  for (TDateTime hour = TruncateToHour(campaign.NotBefore); hour < campaign.NotAfter;
       hour = TruncateToHour(hour + kOneHour + kOneMinute)) {
    const int weekday = IsoWeekday(hour);
    const int hourOfDay = HourOf(hour);
    for (int block = 1; block <= fAdConfig->GetBlockCount(); ++block)
      if (campaign.HasEntry(weekday, hourOfDay, block))
        lines.append(
            FormatDateTimeEx(QStringLiteral("ddddd tt"), hour + fAdConfig->Block(block).ProjectedTime));
  }
  return lines;
}

void TDBEditPlaylistItemPageForm::ExportSchedule() {
  if (!fCurrentCampaign) return;
  // Without both ends ScheduleLines returns nothing, so the user gets a message instead of an
  // empty file.
  if (fCurrentCampaign->NotBefore <= 0 || fCurrentCampaign->NotAfter <= 0) {
    ShowMessage(Translate("Campaign must have a start and end date to export the schedule."));
    return;
  }
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  for (const QString& line : ScheduleLines()) lines->Add(line);
  // The name is fixed, so each export goes to the same file in the temporary folder.
  const QString file = QDir(GetTempDirectory()).filePath(QStringLiteral("schedule.txt"));
  lines->SaveToFile(file);
  ShellOpen(file);
}

// Stores only the entries the campaign hands out as XML, not its period, stations or other fields,
// so an assignment can be loaded into another campaign.
void TDBEditPlaylistItemPageForm::SaveAssignment(const QString& iFilename) {
  if (!fCurrentCampaign) return;
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  document->SetDocumentElement(fCurrentCampaign->GetEntriesXML(document));
  document->SaveToFile(iFilename, true);
}

void TDBEditPlaylistItemPageForm::LoadAssignment(const QString& iFilename) {
  if (!fCurrentCampaign) return;
  // Read whole before anything changes: a damaged file raises here and the bookings stay.
  const Ref<ISXMLDocument> document = CreateXMLDocFromFile(iFilename);
  fCurrentCampaign->SetEntriesXML(document->GetDocumentElement());
  CampaignEdited();
  UpdateCampaignGrid();
}

// A cancelled choice leaves the campaign unmarked. Otherwise fCampaignReminder has to be written
// back explicitly, since no change signal of this edit is connected to do it.
void TDBEditPlaylistItemPageForm::SelectReminder() {
  if (!fCurrentCampaign || !fCanEdit) return;
  if (!SelectItemForEdit(Instance(), fDatabase, *edCampaignReminder, fCampaignReminder)) return;
  WriteCampaignBack();
  UpdateCampaignControlStates();
}

void TDBEditPlaylistItemPageForm::ClearReminder() {
  if (!fCurrentCampaign || !fCanEdit) return;
  ClearItemEdit(fDatabase, *edCampaignReminder, fCampaignReminder);
  WriteCampaignBack();
  UpdateCampaignControlStates();
}

// Sends the complete list, so a deleted campaign is simply absent and an empty list is sent when
// all are gone. Nothing is sent without an edit or when the backend has no advertising scheduler.
void TDBEditPlaylistItemPageForm::SaveCampaigns() {
  if (!fCampaignsChanged || !fBackendCapabilities.Contains(dbbcAdScheduler)) return;
  const Ref<IPersistentArray> campaigns = CreatePersistentArray();
  for (const auto& campaign : fCampaigns) campaigns->Add(campaign->Save(false));
  fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/items/%1/campaigns").arg(fDatabaseID), {},
                            campaigns, {});
  // Reached only when the request did not raise, so after a failure the changes still count as
  // unsaved and the next save sends them again.
  fCampaignsChanged = false;
}
