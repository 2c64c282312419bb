/*
 * Runs the main window of the configuration utility: a tree on the left selects a sheet of the
 * stacked widget on the right. The constructor works in a fixed order: BuildLayout makes the
 * controls, then FormCreate sets their limits, fills the choice lists, loads the settings and adds
 * tree nodes and factory pages. There is one sheet for a playlist and one for a player, while the
 * settings are held per playlist and player in fPlaylistConfig and fPlayerConfig. Questions to the
 * user, such as the password check, wait until the window is first shown.
 */
#include "GUI/Config/TConfigForm.h"

#include "GUI/Config/ConfigPageTree.h"
#include "GUI/Config/TBaseConfigPageForm.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/Config/TUpgradeConfigPageForm.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/StartupErrors.h"
#include "GUI/TColorBox.h"
#include "GUI/TPNGStore.h"
#include "GUI/TPasswordCheckForm.h"
#include "GUI/TaskbarIcon.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// QSpinBox forces values into its range, so a caller that passes a provisional maximum has to
// raise it before setting a value.
QSpinBox* NewUpDown(const char* iName, int iMinimum, int iMaximum, QWidget* iParent) {
  auto* upDown = new QSpinBox(iParent);
  upDown->setObjectName(QString::fromLatin1(iName));
  upDown->setRange(iMinimum, iMaximum);
  return upDown;
}

QComboBox* NewTimeFormatCombo(const char* iName, QWidget* iParent) {
  auto* combo = new QComboBox(iParent);
  combo->setObjectName(QString::fromLatin1(iName));
  // Editable, so that a format missing from the list can be typed in.
  combo->setEditable(true);
  return combo;
}

QListWidget* NewCheckList(const char* iName, QWidget* iParent) {
  auto* list = new QListWidget(iParent);
  list->setObjectName(QString::fromLatin1(iName));
  return list;
}

QPlainTextEdit* NewMemo(const char* iName, QWidget* iParent) {
  auto* memo = new QPlainTextEdit(iParent);
  memo->setObjectName(QString::fromLatin1(iName));
  // A text edit normally inserts a tab character; this makes the Tab key move the focus on, so the
  // sheet can be used by keyboard.
  memo->setTabChangesFocus(true);
  return memo;
}

// A sheet of a tab widget holding one control that fills it.
void AddTab(QTabWidget& ioTabs, QWidget* iControl, const QString& iCaption) {
  auto* sheet = new QWidget(&ioTabs);
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(iControl);
  // The callers create the control as a child of the tab widget; from here on it belongs to the
  // sheet and is deleted with it.
  iControl->setParent(sheet);
  ioTabs.addTab(sheet, iCaption);
}

}  // namespace

// Holds the instance in a function-local static that starts empty. It has to be assigned before a
// TConfigForm is constructed, because FormCreate dereferences it without a check.
Ref<IInstanceData>& ConfigFormInstance() {
  static Ref<IInstanceData> instance;
  return instance;
}

// The size is settled last, when the pages are in place. expandedTo takes the larger value per
// dimension: a window of 794 x 540 with a size hint of 900 x 500 becomes 900 x 540.
TConfigForm::TConfigForm(QWidget* iOwner) : QDialog(iOwner), fInstance(ConfigFormInstance()) {
  setObjectName(QStringLiteral("TConfigForm"));
  setWindowTitle(QStringLiteral("Trevalon Configuration"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildLayout();
  FormCreate();
  // The window is as large as its pages need (larger fonts, longer translations) and resizable.
  resize(size().expandedTo(sizeHint()));
}

TConfigForm::~TConfigForm() = default;

void TConfigForm::BuildLayout() {
  resize(794, 540);
  tvMenu = new QTreeWidget(this);
  tvMenu->setObjectName(QStringLiteral("tvMenu"));
  tvMenu->setHeaderHidden(true);
  tvMenu->setIndentation(19);
  tvMenu->setMinimumWidth(200);
  tvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pcConfig = new QStackedWidget(this);
  pcConfig->setObjectName(QStringLiteral("pcConfig"));

  tsWelcome = new QWidget(pcConfig);
  Image1 = new QLabel(tsWelcome);
  Image1->setObjectName(QStringLiteral("Image1"));
  lblWelcome = new QLabel(tsWelcome);
  lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
  QFont welcomeFont = lblWelcome->font();
  welcomeFont.setPointSize(welcomeFont.pointSize() + 4);
  welcomeFont.setBold(true);
  lblWelcome->setFont(welcomeFont);
  auto* welcomeLayout = new QHBoxLayout(tsWelcome);
  welcomeLayout->addWidget(Image1, 0, Qt::AlignTop);
  welcomeLayout->addWidget(lblWelcome, 1, Qt::AlignTop);
  welcomeLayout->setContentsMargins(24, 24, 24, 24);
  welcomeLayout->setSpacing(24);

  tsPlaylists = new QWidget(pcConfig);
  // The range 0 to 0 is provisional. Until FormCreate sets the real maximum, the box would turn a
  // stored count of 3 into 0.
  udPlaylistCount = NewUpDown("udPlaylistCount", 0, 0, tsPlaylists);
  auto* playlistsLayout = new QFormLayout(tsPlaylists);
  playlistsLayout->addRow(Translate("Number of playlists:"), udPlaylistCount);

  tsPlaylist = BuildPlaylistSheet();
  tsPlayer = BuildPlayerSheet();
  // The stack numbers its sheets in the order they are added, so these four get the indexes 0 to 3
  // and pages added later follow them.
  for (QWidget* sheet : {tsWelcome, tsPlaylists, tsPlaylist, tsPlayer}) pcConfig->addWidget(sheet);
  tsWelcome->setObjectName(QStringLiteral("tsWelcome"));
  tsPlaylists->setObjectName(QStringLiteral("tsPlaylists"));
  tsPlaylist->setObjectName(QStringLiteral("tsPlaylist"));
  tsPlayer->setObjectName(QStringLiteral("tsPlayer"));

  btnSave = new QPushButton(Translate("Save"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setDefault(true);
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);

  auto* body = new QHBoxLayout;
  body->addWidget(tvMenu);
  body->addWidget(pcConfig, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // Reacts to a change of the current node by mouse, keyboard or code. The pointer is null when no
  // node is current any more.
  connect(tvMenu, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* iNode) { tvMenuChange(iNode); });
  connect(tvMenu, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* iNode) {
    // For nodes with the state index -1, a click on the row opens or closes the branch. This needs
    // the click signal: a second click on the same node does not change the current item, yet has
    // to close the branch again.
    if (NodeStateIndex(*iNode) == -1) iNode->setExpanded(!iNode->isExpanded());
  });
}

// Makes the controls for the settings of one playlist; the values of the individual playlists are
// kept apart from them, in fPlaylistConfig. The option lists and format combos stay empty until
// FillChoiceLists runs.
QWidget* TConfigForm::BuildPlaylistSheet() {
  auto* sheet = new QWidget(pcConfig);
  // Fixed at 1 until FormCreate raises the maximum. The minimum remains 1, so a playlist has at
  // least one player here, while the number of playlists may be 0.
  udPlayerCount = NewUpDown("udPlayerCount", 1, 1, sheet);
  udPlaylistMaxHistoryCount = NewUpDown("udPlaylistMaxHistoryCount", 0, 10000, sheet);
  udPlaylistPrebufferCount = NewUpDown("udPlaylistPrebufferCount", 0, 10000, sheet);
  auto* counts = new QFormLayout;
  counts->addRow(Translate("Number of players:"), udPlayerCount);
  counts->addRow(Translate("Maximum number of history items (0 = unlimited):"), udPlaylistMaxHistoryCount);
  counts->addRow(Translate("Number of prebuffered items:"), udPlaylistPrebufferCount);

  auto* tabs = new QTabWidget(sheet);
  clbPlaybackControlOptions = NewCheckList("clbPlaybackControlOptions", tabs);
  clbPlaylistGUIOptions = NewCheckList("clbPlaylistGUIOptions", tabs);
  clbControlBarOptions = NewCheckList("clbControlBarOptions", tabs);
  clbPlaylistProgressBarOptions = NewCheckList("clbPlaylistProgressBarOptions", tabs);
  AddTab(*tabs, clbPlaybackControlOptions, Translate("Playback"));
  AddTab(*tabs, clbPlaylistGUIOptions, Translate("Display"));
  AddTab(*tabs, clbControlBarOptions, Translate("Control Bar"));
  AddTab(*tabs, clbPlaylistProgressBarOptions, Translate("Progress Bar"));

  auto* formats = new QWidget(tabs);
  cbPlaylistTimeFormatDuration = NewTimeFormatCombo("cbPlaylistTimeFormatDuration", formats);
  cbPlaylistTimeFormatRamp = NewTimeFormatCombo("cbPlaylistTimeFormatRamp", formats);
  cbPlaylistTimeFormatRampOverlay = NewTimeFormatCombo("cbPlaylistTimeFormatRampOverlay", formats);
  cbPlaylistTimeFormatEOFWarningOverlay =
      NewTimeFormatCombo("cbPlaylistTimeFormatEOFWarningOverlay", formats);
  auto* formatLayout = new QFormLayout(formats);
  formatLayout->addRow(Translate("Duration:"), cbPlaylistTimeFormatDuration);
  formatLayout->addRow(Translate("Ramp:"), cbPlaylistTimeFormatRamp);
  formatLayout->addRow(Translate("Ramp overlay:"), cbPlaylistTimeFormatRampOverlay);
  formatLayout->addRow(Translate("EOF warning overlay:"), cbPlaylistTimeFormatEOFWarningOverlay);
  tabs->addTab(formats, Translate("Time Formats"));

  auto* texts = new QWidget(tabs);
  memPlaylistAutoCommentFormat = NewMemo("memPlaylistAutoCommentFormat", texts);
  memPlaylistAttributeColumns = NewMemo("memPlaylistAttributeColumns", texts);
  auto* textLayout = new QVBoxLayout(texts);
  textLayout->addWidget(new QLabel(Translate("Automatic comment:"), texts));
  textLayout->addWidget(memPlaylistAutoCommentFormat);
  textLayout->addWidget(new QLabel(Translate("Attribute columns (one attribute per line):"), texts));
  textLayout->addWidget(memPlaylistAttributeColumns);
  tabs->addTab(texts, Translate("Comments and Columns"));

  auto* layout = new QVBoxLayout(sheet);
  layout->addLayout(counts);
  layout->addWidget(tabs, 1);
  return sheet;
}

// Makes the controls for one player's settings. The general values sit in a grid, with labels in
// columns 0 and 2 and their controls in columns 1 and 3; the option groups below get a tab each.
QWidget* TConfigForm::BuildPlayerSheet() {
  auto* sheet = new QWidget(pcConfig);
  edPlayerName = new QLineEdit(sheet);
  edPlayerName->setObjectName(QStringLiteral("edPlayerName"));
  cbPlayerColor = new TColorBox(sheet);
  cbPlayerColor->setObjectName(QStringLiteral("cbPlayerColor"));
  cbPlayerDisplayMode = new QComboBox(sheet);
  cbPlayerDisplayMode->setObjectName(QStringLiteral("cbPlayerDisplayMode"));
  udPlayerEOFWarning = NewUpDown("udPlayerEOFWarning", 0, 1000, sheet);
  cbPlayerClickCommand = new QComboBox(sheet);
  cbPlayerClickCommand->setObjectName(QStringLiteral("cbPlayerClickCommand"));
  udPlayerFadeDuration = NewUpDown("udPlayerFadeDuration", 0, 20000, sheet);
  // The arrows move in steps of 100 ms, from 2000 to 2100 for example; values in between can still
  // be typed.
  udPlayerFadeDuration->setSingleStep(100);
  auto* general = new QGridLayout;
  general->addWidget(new QLabel(Translate("Name:"), sheet), 0, 0);
  general->addWidget(edPlayerName, 0, 1);
  general->addWidget(new QLabel(Translate("Color:"), sheet), 0, 2);
  general->addWidget(cbPlayerColor, 0, 3);
  general->addWidget(new QLabel(Translate("Display mode:"), sheet), 1, 0);
  general->addWidget(cbPlayerDisplayMode, 1, 1);
  general->addWidget(new QLabel(Translate("EOF warning (s):"), sheet), 1, 2);
  general->addWidget(udPlayerEOFWarning, 1, 3);
  general->addWidget(new QLabel(Translate("Click command:"), sheet), 2, 0);
  general->addWidget(cbPlayerClickCommand, 2, 1);
  general->addWidget(new QLabel(Translate("Fade duration (ms):"), sheet), 2, 2);
  general->addWidget(udPlayerFadeDuration, 2, 3);

  auto* tabs = new QTabWidget(sheet);
  clbPlayerControlOptions = NewCheckList("clbPlayerControlOptions", tabs);
  clbPlayerOptions = NewCheckList("clbPlayerOptions", tabs);
  clbPlayerButtons = NewCheckList("clbPlayerButtons", tabs);
  clbPlayerProgressBarOptions = NewCheckList("clbPlayerProgressBarOptions", tabs);
  clbPlayerWaveformOptions = NewCheckList("clbPlayerWaveformOptions", tabs);
  clbPlayerPeakmeterOptions = NewCheckList("clbPlayerPeakmeterOptions", tabs);
  clbPlayerItemTypes = NewCheckList("clbPlayerItemTypes", tabs);
  AddTab(*tabs, clbPlayerControlOptions, Translate("Playback"));
  AddTab(*tabs, clbPlayerOptions, Translate("Display"));
  AddTab(*tabs, clbPlayerButtons, Translate("Buttons"));
  AddTab(*tabs, clbPlayerProgressBarOptions, Translate("Progress"));
  AddTab(*tabs, clbPlayerWaveformOptions, Translate("Waveform"));
  AddTab(*tabs, clbPlayerPeakmeterOptions, Translate("Peakmeter"));
  AddTab(*tabs, clbPlayerItemTypes, Translate("Auto Load"));

  auto* formats = new QWidget(tabs);
  cbPlayerTimeFormatRemain = NewTimeFormatCombo("cbPlayerTimeFormatRemain", formats);
  cbPlayerTimeFormatElapsed = NewTimeFormatCombo("cbPlayerTimeFormatElapsed", formats);
  cbPlayerTimeFormatRamp = NewTimeFormatCombo("cbPlayerTimeFormatRamp", formats);
  auto* formatLayout = new QFormLayout(formats);
  formatLayout->addRow(Translate("Remaining time:"), cbPlayerTimeFormatRemain);
  formatLayout->addRow(Translate("Elapsed time:"), cbPlayerTimeFormatElapsed);
  formatLayout->addRow(Translate("Ramp:"), cbPlayerTimeFormatRamp);
  tabs->addTab(formats, Translate("Formats"));

  auto* layout = new QVBoxLayout(sheet);
  layout->addLayout(general);
  layout->addWidget(tabs, 1);
  return sheet;
}

// The order matters. The maxima come first, because the spin boxes would otherwise cut the values
// LoadSettings gives them. The playlist and device branches are built once the settings are in
// memory, and the factory pages follow. Selecting the first node and connecting the edit handlers
// come after that, when the tree and the controls are complete.
void TConfigForm::FormCreate() {
  udPlaylistCount->setMaximum(kMaxConfigPlaylists);
  udPlayerCount->setMaximum(kMaxConfigPlayers);
  QString caption = QStringLiteral("Trevalon ") + FormatProgramVersion(false, false) + QLatin1Char(' ') +
                    Translate("Configuration");
  // A named instance puts its name in front: "Studio" makes the title begin with "Studio -
  // Trevalon".
  if (const QString name = fInstance->GetInstanceName(); !name.isEmpty())
    caption = name + QStringLiteral(" - ") + caption;
  setWindowTitle(caption);
  // The translated text serves as a printf format, so a translation has to keep exactly one %s and
  // write a literal percent sign as %%.
  lblWelcome->setText(QString::asprintf(
      Translate("Welcome to the %s configuration utility!").toUtf8().constData(), "Trevalon"));
  Image1->setPixmap(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("oem__config"), -1, false, false, false)->GetImage()));
  fFirstShow = true;
  AddTreeNode(*tvMenu, nullptr, Translate("Welcome"), kWelcomeSheet);
  AddTreeNode(*tvMenu, nullptr, Translate("Playlists"), kPlaylistsSheet);

  FillChoiceLists();
  LoadSettings();

  // Finds the node by its sheet index instead of its position, so the search still works if
  // another node is placed before it.
  for (int i = 0; i < tvMenu->topLevelItemCount(); ++i)
    if (NodeStateIndex(*tvMenu->topLevelItem(i)) == kPlaylistsSheet)
      fPlaylistRootNode = tvMenu->topLevelItem(i);
  BuildPlaylistBranch();
  BuildPlayerDeviceNodes();
  // A provisional target for the import question in FirstShow: the last top-level node at this
  // moment. CreateFactoryPages replaces it when it meets a TUpgradeConfigPageForm.
  fUpgradeNode = tvMenu->topLevelItem(tvMenu->topLevelItemCount() - 1);
  CreateFactoryPages();

  ShowSheet(kWelcomeSheet);
  tvMenu->collapseAll();
  tvMenu->topLevelItem(0)->setExpanded(true);
  {
    // ShowSheet has already brought up the welcome sheet; with the tree's signals blocked,
    // selecting the matching node does not run tvMenuChange as well. The blocker ends with this
    // scope, so later selections are reported normally.
    const QSignalBlocker blocker(tvMenu);
    tvMenu->setCurrentItem(tvMenu->topLevelItem(0));
  }
  // Done after the controls have been filled, so that handlers connected here do not take the
  // filling for edits by the user.
  ConnectEditHandlers();
  AnnounceStartupErrors(fInstance);
}

// Gives the lists and combos their entries. The option sets passed are empty, as no playlist or
// player has been selected yet. Both progress bar lists use the same filter and so offer the same
// options.
void TConfigForm::FillChoiceLists() {
  TGUIEnumSet<TPlaybackControlOptions>::ToCheckListBox(*clbPlaybackControlOptions, {});
  TGUIEnumSet<TPlaylistGUIOptions>::ToCheckListBox(*clbPlaylistGUIOptions, {});
  TGUIEnumSet<TControlBarOptions>::ToCheckListBox(*clbControlBarOptions, {});
  TGUIEnumSet<TPlayerControlOptions>::ToCheckListBox(*clbPlayerControlOptions, {});
  TGUIEnumSet<TPlayerOptions>::ToCheckListBoxFiltered(*clbPlayerOptions, {}, ConfigPlayerOptionsFilter());
  TGUIEnumSet<TPlayerButtons>::ToCheckListBox(*clbPlayerButtons, {});
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(*clbPlaylistProgressBarOptions, {},
                                                           ConfigProgressBarFilter());
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(*clbPlayerProgressBarOptions, {},
                                                           ConfigProgressBarFilter());
  TGUIEnumSet<TWaveformOptions>::ToCheckListBoxFiltered(*clbPlayerWaveformOptions, {},
                                                        ConfigWaveformFilter());
  TGUIEnumSet<TPeakmeterOptions>::ToCheckListBox(*clbPlayerPeakmeterOptions, {});
  TGUIEnumSet<TPlaylistItemTypes>::ToCheckListBox(*clbPlayerItemTypes, {});
  // The commands are added from 0 upwards without gaps, so an entry's index equals its command
  // value, which is stored as item data as well. pcNone gets a text of its own.
  for (int command = 0; command < TEnum<TPlayerCommand>::Count(); ++command) {
    const auto value = static_cast<TPlayerCommand>(command);
    cbPlayerClickCommand->addItem(value == pcNone ? Translate("(none)") : GetPlayerCommandName(value),
                                  command);
  }
  // No item data here: the index alone carries the mode, so the entries must stay in enum order.
  for (int mode = 0; mode < TEnum<TPlayerDisplayMode>::Count(); ++mode)
    cbPlayerDisplayMode->addItem(TEnum<TPlayerDisplayMode>::ToCaption(static_cast<TPlayerDisplayMode>(mode)));
  const Ref<IStrings> formats = fInstance->GetFactory()->CreateStrings();
  GetTimeFormatList(formats);
  for (QComboBox* combo : {cbPlaylistTimeFormatDuration, cbPlaylistTimeFormatRamp,
                           cbPlaylistTimeFormatRampOverlay, cbPlaylistTimeFormatEOFWarningOverlay,
                           cbPlayerTimeFormatRemain, cbPlayerTimeFormatElapsed, cbPlayerTimeFormatRamp})
    for (int i = 0; i < formats->GetCount(); ++i) combo->addItem(formats->GetItem(i));
}

// Reads the settings of each possible playlist and player, not just of the configured number. With
// limits of 4 playlists and 2 players, the loops would read 4 playlist and 8 player records. The
// spin box can be set freely here, since the edit handlers are not connected yet.
void TConfigForm::LoadSettings() {
  IConfiguration& config = *fInstance->GetConfig();
  udPlaylistCount->setValue(ReadConfigPlaylistCount(config));
  for (int playlist = 0; playlist < kMaxConfigPlaylists; ++playlist) {
    fPlaylistConfig[playlist] = ReadPlaylistConfig(config, playlist);
    for (int player = 0; player < kMaxConfigPlayers; ++player)
      fPlayerConfig[playlist][player] = ReadPlayerConfig(config, playlist, player);
  }
}

// Adds the pages that factories supply to the tree and the stack; the predicate accepts each
// adapter it is asked about. The loop lets a page close the whole window and looks for the upgrade
// page, whose node FirstShow may select.
void TConfigForm::CreateFactoryPages() {
  const std::vector<TConfigPageEntry> pages =
      CreateConfigPages(fInstance, *tvMenu, *pcConfig, false, [](IConfigPageAdapter&) { return true; });
  for (const TConfigPageEntry& entry : pages) {
    entry.Page->SetOnCloseConfig([this](QObject*) { CloseWithoutSaving(); });
    if (dynamic_cast<TUpgradeConfigPageForm*>(entry.Page)) fUpgradeNode = entry.Node;
    fPages.push_back(entry.Page);
  }
  // Has to wait until the pages exist, because a category is empty until a page has been placed
  // under it.
  DeleteEmptyCategoryNodes(*tvMenu);
  // The pages are made after the buttons; the buttons go before the page tree in the (circular)
  // focus chain, so that Tab leads from the tree into the page shown, as it does into the utility's
  // own sheets, and from the last control of the sheets to the buttons. (Ordering after the chain's
  // last widget is not dependable: that may be a part of a compound control, which Qt orders by.)
  setTabOrder(btnSave, btnCancel);
  setTabOrder(btnCancel, tvMenu);
}

// The flag is read and cleared in one step, so showing the window again does not repeat the
// questions. The zero timer runs FirstShow from the event loop after this event has been handled;
// as the window is the timer's context, the call is dropped if the window is destroyed first.
void TConfigForm::showEvent(QShowEvent* iEvent) {
  QDialog::showEvent(iEvent);
  // The questions of the first show come once the window is on the screen.
  if (std::exchange(fFirstShow, false)) QTimer::singleShot(0, this, [this] { FirstShow(); });
}

// The password check comes first, and a failure closes the window before the import question can
// appear. The conditions for that question are tested from left to right, so the user is not asked
// when this configuration exists already or no older folder is found. Agreeing merely selects the
// upgrade node; nothing is imported here.
void TConfigForm::FirstShow() {
  IConfiguration& config = *fInstance->GetConfig();
  if (!TPasswordCheckForm::CheckPassword(config.ReadPassword(
          QStringLiteral("passwords"), QStringLiteral("Passwords"), QStringLiteral("Config"), {}))) {
    CloseWithoutSaving();
    return;
  }
  // Asked only where there is an older version to import from.
  if (!config.ConfigExists(kInstanceCategory) &&
      !TUpgradeConfigPageForm::OlderVersionFolders(fInstance->GetRootFolder()).isEmpty() &&
      ConfirmYesNo(Translate("Do you want to import the configuration from an older program version?")))
    SelectNode(fUpgradeNode);
  tvMenu->setFocus();
}

void TConfigForm::changeEvent(QEvent* iEvent) {
  QDialog::changeEvent(iEvent);
  // The event arrives both when the window becomes active and when it stops being so; the second
  // test limits the update to the first case.
  if (iEvent->type() == QEvent::ActivationChange && isActiveWindow()) UpdateTaskbarIcon(fInstance, *this);
}

// Ends the dialog with the result Rejected and asks nothing itself. That suits a failed password
// check and pages that request closing; btnCancelClick puts its question first.
void TConfigForm::CloseWithoutSaving() {
  done(QDialog::Rejected);
}

// Asks on each click, whether or not something was edited. With "No" the window stays open and the
// edits are kept.
void TConfigForm::btnCancelClick() {
  if (ConfirmYesNo(Translate("Discard all changes and close?"))) CloseWithoutSaving();
}
