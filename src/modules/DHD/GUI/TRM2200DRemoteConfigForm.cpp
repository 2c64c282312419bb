/*
 * Builds the tabbed dialog for an RM2200D remote and copies its tables in and out. The constructor
 * creates the tabs, and the player page builder records its controls in PlayerPages, which loading
 * and saving later walk. Host name and port are linked by property name, while players, cartwall,
 * voice tracking and button commands are copied by hand. Loading also begins observing the remote
 * once, and incoming send and receive messages are turned into lines on the monitor tab.
 */
#include "modules/DHD/GUI/TRM2200DRemoteConfigForm.h"

#include "modules/DHD/DHDMonitorText.h"
#include "modules/DHD/GUI/DHDConfigPages.h"
#include "modules/DHD/GUI/DHDNumberEdits.h"
#include "modules/DHD/GUI/TDHDAssignmentPanel.h"
#include "modules/DHD/IRM2200DRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The RM2200D's players know only these options.
const TDHDPlayerOption kPlayerOptions[] = {dpoPFL, dpoUsePause};
// Selects the fields the assignment panels are built with; load and save touch just these two
// edits.
constexpr unsigned kFaderFields = TDHDAssignmentPanel::afFader | TDHDAssignmentPanel::afAudioID;
// Passed to the edit helpers when loading and when saving, so the same number means "no audio ID"
// in both directions. The fader edits use the helpers' default instead.
constexpr int kNoAudioID = -1;

}  // namespace

const TConfigFormClass& TRM2200DRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TRM2200DRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TRM2200DRemoteConfigForm"), {SupportsObjectAttribute<IRM2200DRemote>()});
  return info;
}

TRM2200DRemoteConfigForm::TRM2200DRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setObjectName(QStringLiteral("RM2200DRemoteConfigForm"));
  setWindowTitle(Translate("Configure DHD RM2200D Remote Control"));
  // Must exist before the tab builders below run, since they use it as the parent of their pages.
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  pcMain->addTab(NewGeneralTab(), Translate("General"));
  // The callback fills PlayerPages as a side effect while the tabs are built, so the playout
  // configuration decides which players can be edited.
  pcPlayers = NewPlayerTabs(pcMain, iInstance->GetPlayoutConfig(), [this](QWidget* iParent, int iPlaylist, int iPlayer) {
    return NewPlayerPage(iParent, iPlaylist, iPlayer);
  });
  pcMain->addTab(pcPlayers, Translate("Players"));
  pcMain->addTab(NewCartwallTab(), Translate("Cartwall"));
  pcMain->addTab(NewVTTab(), Translate("Voice Tracking"));
  // Numbering starts at button 1, so button n sits in row n - 1.
  lvButtons = NewCommandTable(pcMain, Translate("Button"), 1, MAX_RM2200D_BUTTON, iInstance->GetCommandList());
  lvButtons->setObjectName(QStringLiteral("lvButtons"));
  pcMain->addTab(lvButtons, Translate("Buttons"));
  memMonitor = new TDHDMonitorMemo(pcMain);
  memMonitor->setObjectName(QStringLiteral("memMonitor"));
  pcMain->addTab(memMonitor, Translate("Monitor"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);
  // The links need the two edits that NewGeneralTab creates, so they come after it. DoLoad and
  // DoSave therefore leave these two values out.
  LinkTo(edHostname, QStringLiteral("Hostname"));
  LinkTo(edTCPPort, QStringLiteral("TCPPort"));
}

QWidget* TRM2200DRemoteConfigForm::NewGeneralTab() {
  auto* page = new QWidget(pcMain);
  auto* group = new QGroupBox(Translate("Communication"), page);
  edHostname = new QLineEdit(group);
  edHostname->setObjectName(QStringLiteral("edHostname"));
  edTCPPort = new QSpinBox(group);
  edTCPPort->setObjectName(QStringLiteral("edTCPPort"));
  // A TCP port is a 16-bit number, hence the upper end.
  edTCPPort->setRange(0, 65535);
  auto* rows = new QFormLayout(group);
  rows->addRow(Translate("Hostname or IP:"), edHostname);
  rows->addRow(Translate("Port:"), edTCPPort);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

// Grows the table as needed, so pages may be created in any order. With an empty table, playlist 1
// and player 2 give two playlists, the second with three entries. Entries skipped this way hold
// null pointers until their own page is built, and DoLoad and DoSave use every entry unchecked, so
// no gap may remain.
QWidget* TRM2200DRemoteConfigForm::NewPlayerPage(QWidget* iParent, int iPlaylist, int iPlayer) {
  if (int(PlayerPages.size()) <= iPlaylist) PlayerPages.resize(std::size_t(iPlaylist) + 1);
  std::vector<TPlayerPage>& pages = PlayerPages[std::size_t(iPlaylist)];
  if (int(pages.size()) <= iPlayer) pages.resize(std::size_t(iPlayer) + 1);
  // A later resize can move the entries, so this reference is good only within this call; the
  // widgets themselves stay where they are.
  TPlayerPage& page = pages[std::size_t(iPlayer)];
  auto* widget = new QWidget(iParent);
  page.Assignment = new TDHDAssignmentPanel(widget, Translate("Assignment"), kFaderFields);
  auto* options = new QGroupBox(Translate("Options"), widget);
  QStringList captions;
  // The captions follow the array's order, which makes the list row the index into kPlayerOptions.
  // Load and save depend on that.
  for (const TDHDPlayerOption option : kPlayerOptions) captions << TEnum<TDHDPlayerOption>::ToCaption(option);
  page.Options = NewOptionList(options, captions);
  (new QVBoxLayout(options))->addWidget(page.Options);
  auto* layout = new QVBoxLayout(widget);
  layout->addWidget(page.Assignment);
  layout->addWidget(options, 1);
  return widget;
}

QWidget* TRM2200DRemoteConfigForm::NewCartwallTab() {
  auto* page = new QWidget(pcMain);
  pnlCartwall = new TDHDAssignmentPanel(page, Translate("Cartwall Fader"), kFaderFields);
  auto* players = new QGroupBox(Translate("Player Logic IDs"), page);
  // A negative count would not be a valid table size, so it becomes an empty table.
  const int count = std::max(Instance()->GetPlayoutConfig().CartPlayerCount, 0);
  lvCartPlayers = new QTableWidget(count, 3, players);
  lvCartPlayers->setObjectName(QStringLiteral("lvCartPlayers"));
  lvCartPlayers->setHorizontalHeaderLabels({QStringLiteral("#"), Translate("Start"), Translate("Type")});
  lvCartPlayers->verticalHeader()->hide();
  for (int row = 0; row < count; ++row) {
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    // Only the number column is locked; the start button beside it stays editable.
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    lvCartPlayers->setItem(row, 0, number);
    lvCartPlayers->setItem(row, 1, new QTableWidgetItem);
    auto* type = new QComboBox(lvCartPlayers);
    // The entry's index is used as the ordinal of TDHDLogicType, so "Pulse" stands for 0 and
    // "Tally" for 1. Reordering them would change the meaning of stored values.
    type->addItems({Translate("Pulse"), Translate("Tally")});
    lvCartPlayers->setCellWidget(row, 2, type);
  }
  (new QVBoxLayout(players))->addWidget(lvCartPlayers);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(pnlCartwall);
  layout->addWidget(players, 1);
  return page;
}

QWidget* TRM2200DRemoteConfigForm::NewVTTab() {
  auto* channels = new QTabWidget(pcMain);
  // The array's fixed size sets the number of tabs, and its index is the channel's ordinal, 0 to
  // 2.
  for (int channel = 0; channel < int(pnlVT.size()); ++channel) {
    auto* page = new QWidget(channels);
    pnlVT[std::size_t(channel)] = new TDHDAssignmentPanel(page, Translate("Assignment"), kFaderFields);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pnlVT[std::size_t(channel)]);
    layout->addStretch(1);
    channels->addTab(page, TEnum<TDHDVTChannel>::ToCaption(TEnum<TDHDVTChannel>::FromOrd(channel)));
  }
  return channels;
}

// Fills the tabs after the base class has loaded. An object that is not an IRM2200DRemote leaves
// them untouched and is not observed.
void TRM2200DRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IRM2200DRemote> remote = Supports<IRM2200DRemote>(Object());
  if (!remote) return;
  for (int playlist = 0; playlist < int(PlayerPages.size()); ++playlist)
    for (int player = 0; player < int(PlayerPages[std::size_t(playlist)].size()); ++player) {
      const TPlayerPage& page = PlayerPages[std::size_t(playlist)][std::size_t(player)];
      const TRM2200DPlayerConfig config = remote->GetPlayerConfig(playlist, player);
      SetNumberEdit(*page.Assignment->edFader, config.Fader);
      SetNumberEdit(*page.Assignment->edAudioID, config.AudioID, kNoAudioID);
      // Row 0 is dpoPFL and row 1 dpoUsePause, as the list was built from the same array.
      for (int row = 0; row < page.Options->count(); ++row)
        page.Options->item(row)->setCheckState(config.Options.Contains(kPlayerOptions[row]) ? Qt::Checked : Qt::Unchecked);
    }
  const TRM2200DCartwallConfig cartwall = remote->GetCartwallConfig();
  SetNumberEdit(*pnlCartwall->edFader, cartwall.Fader);
  SetNumberEdit(*pnlCartwall->edAudioID, cartwall.AudioID, kNoAudioID);
  for (int row = 0; row < lvCartPlayers->rowCount(); ++row) {
    // Cart players count from 1, so row 0 reads player 1.
    const TRM2200DCartPlayerConfig config = remote->GetCartPlayerConfig(row + 1);
    SetCellNumber(*lvCartPlayers, row, 1, config.StartButton);
    static_cast<QComboBox*>(lvCartPlayers->cellWidget(row, 2))->setCurrentIndex(TEnum<TDHDLogicType>::ToOrd(config.StartLogicType));
  }
  for (int channel = 0; channel < int(pnlVT.size()); ++channel) {
    const TRM2200DVTConfig config = remote->GetVTConfig(TEnum<TDHDVTChannel>::FromOrd(channel));
    SetNumberEdit(*pnlVT[std::size_t(channel)]->edFader, config.Fader);
    SetNumberEdit(*pnlVT[std::size_t(channel)]->edAudioID, config.AudioID, kNoAudioID);
  }
  // Button 1 fills row 0 and button 165 row 164, with the pressed command in column 1 and the
  // released one in column 2.
  for (int button = 1; button <= MAX_RM2200D_BUTTON; ++button) {
    lvButtons->item(button - 1, 1)->setText(remote->GetButtonCommand(button, true));
    lvButtons->item(button - 1, 2)->setText(remote->GetButtonCommand(button, false));
  }
  // Loading again must not register the remote twice, so the flag is set once observing has begun.
  if (!fObserving)
    if (const Ref<IObservable> observable = Supports<IObservable>(remote)) {
      MessageQueue().BeginObserve(observable.Get());
      fObserving = true;
    }
}

// Mirrors DoLoad, table by table, and relies on the same row and column positions.
void TRM2200DRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IRM2200DRemote> remote = Supports<IRM2200DRemote>(Object());
  if (!remote) return;
  for (int playlist = 0; playlist < int(PlayerPages.size()); ++playlist)
    for (int player = 0; player < int(PlayerPages[std::size_t(playlist)].size()); ++player) {
      const TPlayerPage& page = PlayerPages[std::size_t(playlist)][std::size_t(player)];
      // The stored configuration is the starting point because the list shows only two options.
      // Including or excluding just those leaves any other option in the set as it was.
      TRM2200DPlayerConfig config = remote->GetPlayerConfig(playlist, player);
      config.Fader = NumberOfEdit(*page.Assignment->edFader);
      config.AudioID = NumberOfEdit(*page.Assignment->edAudioID, kNoAudioID);
      for (int row = 0; row < page.Options->count(); ++row) {
        if (page.Options->item(row)->checkState() == Qt::Checked)
          config.Options.Include(kPlayerOptions[row]);
        else
          config.Options.Exclude(kPlayerOptions[row]);
      }
      remote->SetPlayerConfig(playlist, player, config);
    }
  // Matched by position, with the audio ID before the fader, the reverse of the order in which
  // DoLoad fills the edits. Both are plain numbers, so a swap would go unnoticed by the compiler.
  remote->SetCartwallConfig({NumberOfEdit(*pnlCartwall->edAudioID, kNoAudioID), NumberOfEdit(*pnlCartwall->edFader)});
  // The start button comes first, then the type. An empty combo box selection, -1, is saved as
  // ordinal 0.
  for (int row = 0; row < lvCartPlayers->rowCount(); ++row)
    remote->SetCartPlayerConfig(
        row + 1, {CellNumber(*lvCartPlayers, row, 1),
                  TEnum<TDHDLogicType>::FromOrd(std::max(static_cast<QComboBox*>(lvCartPlayers->cellWidget(row, 2))->currentIndex(), 0))});
  // As with the cartwall, the audio ID precedes the fader.
  for (int channel = 0; channel < int(pnlVT.size()); ++channel)
    remote->SetVTConfig(TEnum<TDHDVTChannel>::FromOrd(channel),
                        {NumberOfEdit(*pnlVT[std::size_t(channel)]->edAudioID, kNoAudioID),
                         NumberOfEdit(*pnlVT[std::size_t(channel)]->edFader)});
  // Every button is written in both states, so an emptied cell is stored as an empty command.
  for (int button = 1; button <= MAX_RM2200D_BUTTON; ++button) {
    remote->SetButtonCommand(button, true, lvButtons->item(button - 1, 1)->text());
    remote->SetButtonCommand(button, false, lvButtons->item(button - 1, 2)->text());
  }
}

// Handles messages after the base class has seen them. The two payload types each add one line to
// the monitor, worded for their direction, and any other type adds nothing there.
void TRM2200DRemoteConfigForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseConfigForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("RM2200D_SEND"))
    memMonitor->AddLine(RM2200DSendText(iMessage->GetData(0).toByteArray()));
  else if (type == QLatin1String("RM2200D_RECEIVE"))
    memMonitor->AddLine(RM2200DReceiveText(iMessage->GetData(0).toByteArray()));
}
