/*
 * Builds the configuration dialog of the console remote and moves its settings between the
 * controls and an IAirenceRemote. The constructor creates the tabs that do not depend on the
 * remote, DoLoad() adds the player pages and fills everything in, and DoSave() writes it all back
 * through the setters. Table rows and combo indexes stand directly for enum values or signal
 * numbers, so the order in which captions are added is part of the logic.
 */
#include "modules/Airence/GUI/TAirenceRemoteConfigForm.h"

#include "modules/Airence/IAirenceRemote.h"

#include "Classes/Remotes/GUI/ConsoleConfigPages.h"
#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Column 0 holds the fixed signal number.
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

// Takes the number of a player state, which is also its row in the lamp table. States outside
// kAirencePlayerStates have no lamp settings to edit.
bool IsConfiguredState(int iState) {
  return std::find(std::begin(kAirencePlayerStates), std::end(kAirencePlayerStates), TPlayerState(iState)) !=
         std::end(kAirencePlayerStates);
}

// The lamp colour on screen: off is the colour of a button face.
QColor AirenceColorToColor(TAirenceColor iColor, const QPalette& iPalette) {
  switch (iColor) {
    case acRed:
      return Qt::red;
    case acGreen:
      return QColor(0, 255, 0);
    case acYellow:
      return Qt::yellow;
    case acNone:
      // Leaves the switch for the return below, which also serves a value outside the enum.
      break;
  }
  return iPalette.color(QPalette::Button);
}

// The order must be that of TAirenceColor, since combo indexes are cast to it: index 2 is "Green"
// and becomes acGreen.
QStringList ColorCaptions() {
  return {Translate("off"), Translate("Red"), Translate("Green"), Translate("Yellow")};
}

}  // namespace

const TConfigFormClass& TAirenceRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TAirenceRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TAirenceRemoteConfigForm"), {SupportsObjectAttribute<IAirenceRemote>()});
  return info;
}

TAirenceRemoteConfigForm::TAirenceRemoteConfigForm(QWidget* iOwner, void* iData,
                                                   const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("D&R Airence Configuration"));
  // The widgets are created with Qt parents, which delete them, so the pointers kept in the form
  // own nothing.
  pcMain = new QTabWidget(pnlMain);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  auto* tsPlayers = new QWidget(pcMain);
  pcMain->addTab(tsPlayers, Translate("Players"));
  pcPlaylists = new QTabWidget(tsPlayers);
  (new QVBoxLayout(tsPlayers))->addWidget(pcPlaylists);

  auto* tsCartwall = new QWidget(pcMain);
  pcMain->addTab(tsCartwall, Translate("Cartwall"));
  cbCartwallEnabled = new QCheckBox(Translate("Use control switches for cartwall"), tsCartwall);
  auto* gbButtons = new QGroupBox(Translate("Buttons to use for Cartwall"), tsCartwall);
  // Created empty and filled in enum order, so that an entry's index is its
  // TAirenceCartwallButtons value. DoLoad() and DoSave() cast between the two.
  cbCartwallButtons = ConsoleCaptionCombo(gbButtons, {});
  for (int i = 0; i < TEnum<TAirenceCartwallButtons>::Count(); ++i)
    cbCartwallButtons->addItem(TEnum<TAirenceCartwallButtons>::ToCaption(TAirenceCartwallButtons(i)));
  (new QVBoxLayout(gbButtons))->addWidget(cbCartwallButtons);
  auto* gbColors = new QGroupBox(Translate("Color Settings"), tsCartwall);
  // Painting goes through the form because the colour for "off" comes from the table's own
  // palette.
  sgColors = CreateConsoleLampTable(gbColors, ColorCaptions(), IsConfiguredState,
                                    [this](QComboBox* iCombo) { PaintColorCombo(iCombo); });
  (new QVBoxLayout(gbColors))->addWidget(sgColors);
  auto* cartwallLayout = new QVBoxLayout(tsCartwall);
  cartwallLayout->addWidget(cbCartwallEnabled);
  cartwallLayout->addWidget(gbButtons);
  // Only this group has a stretch factor, so it takes the spare height of the tab.
  cartwallLayout->addWidget(gbColors, 1);

  auto* tsSwitches = new QWidget(pcMain);
  pcMain->addTab(tsSwitches, Translate("Switches"));
  // One row per control signal, with row r for signal r + 1: the encoder's push, signal 25, is in
  // row 24.
  sgSwitches =
      CreateCommandTable(tsSwitches, Instance(), AIRENCE_SW_MAX,
                         {Translate("SW #"), Translate("On"), Translate("Off")}, {kOnColumn, kOffColumn});
  sgSwitches->setObjectName(QStringLiteral("sgSwitches"));
  for (int row = 0; row < AIRENCE_SW_MAX; ++row) SetFixedCell(sgSwitches, row, 0, QString::number(row + 1));
  (new QVBoxLayout(tsSwitches))->addWidget(sgSwitches);

  auto* tsAdvanced = new QWidget(pcMain);
  pcMain->addTab(tsAdvanced, Translate("Advanced"));
  // Index 0 stands for the stored value -1, index 1 for a time-out taken from the field below.
  cbReadMode = ConsoleCaptionCombo(tsAdvanced, {Translate("Blocking"), Translate("Non-blocking")});
  edReadTimeout = new QLineEdit(tsAdvanced);
  cbEnableLogging = new QCheckBox(Translate("Enable debug log file"), tsAdvanced);
  auto* advanced = new QFormLayout(tsAdvanced);
  advanced->addRow(Translate("Read mode:"), cbReadMode);
  advanced->addRow(Translate("Read timeout (ms):"), edReadTimeout);
  advanced->addRow(cbEnableLogging);
}

QComboBox* TAirenceRemoteConfigForm::LampCombo(int iRow, int iColumn) const {
  return ConsoleLampCombo(*sgColors, iRow, iColumn);
}

// A combo without a selection has index -1 and is painted like acNone.
void TAirenceRemoteConfigForm::PaintColorCombo(QComboBox* iCombo) {
  PaintConsoleLampCombo(
      iCombo, AirenceColorToColor(TAirenceColor(std::max(iCombo->currentIndex(), 0)), sgColors->palette()));
}

// Creates the pages from the current playout configuration, so their number follows the playlists
// and players configured there.
void TAirenceRemoteConfigForm::BuildPlayerPages() {
  QStringList options;
  // In enum order, because the list items are later addressed by int(option).
  for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
    options.append(TEnum<TAirencePlayerOption>::ToCaption(option));
  // A caption's index is the channel number it stands for: "none" is 0 and "USB 3" is 3.
  PlayerPages = BuildConsolePlayerPages(
      pcPlaylists, Instance()->GetPlayoutConfig(),
      {Translate("none"), Translate("USB 1"), Translate("USB 2"), Translate("USB 3"), Translate("USB 4")},
      options);
}

void TAirenceRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IAirenceRemote> remote = Supports<IAirenceRemote>(Object());
  if (!remote) return;
  // Drops the tabs of an earlier load; otherwise loading again would put the new pages behind the
  // old ones.
  pcPlaylists->clear();
  BuildPlayerPages();
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      // A stored channel outside 0 to 4 shows as the nearest valid one. A stored 7 appears as "USB
      // 4", and the next save writes 4.
      page.cbUSBChannel->setCurrentIndex(std::clamp(remote->GetPlayerUSBChannel(int(p), int(n)), 0, 4));
      const TAirencePlayerOptions options = remote->GetPlayerOptions(int(p), int(n));
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        page.lbOptions->item(int(option))
            ->setCheckState(options.Contains(option) ? Qt::Checked : Qt::Unchecked);
    }
  cbCartwallEnabled->setChecked(remote->GetCartwallEnabled());
  cbCartwallButtons->setCurrentIndex(int(remote->GetCartwallButtons()));
  // Only these states are loaded and saved; the row of any other state is left alone.
  for (const TPlayerState state : kAirencePlayerStates) {
    const int row = int(state);
    LampCombo(row, clcColor)->setCurrentIndex(int(remote->GetCartwalLEDColor(state)));
    LampCombo(row, clcBlinkColor)->setCurrentIndex(int(remote->GetCartwalLEDBlinkColor(state)));
    LampCombo(row, clcSpeed)->setCurrentIndex(int(remote->GetCartwalLEDBlinkSpeed(state)));
    sgColors->item(row, clcBlink)
        ->setCheckState(remote->GetCartwalLEDBlink(state) ? Qt::Checked : Qt::Unchecked);
    // Painted explicitly, since setCurrentIndex() emits no change signal when the combo already
    // has that index.
    PaintColorCombo(LampCombo(row, clcColor));
    PaintColorCombo(LampCombo(row, clcBlinkColor));
  }
  // Signals count from 1 and rows from 0, hence s - 1.
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    SetCommandCell(sgSwitches, s - 1, kOnColumn, remote->GetSwitchOnCommand(s));
    SetCommandCell(sgSwitches, s - 1, kOffColumn, remote->GetSwitchOffCommand(s));
  }
  const int readMode = remote->GetReadMode();
  // Every value except -1 counts as a time-out, 0 included. For -1 the time-out field is not
  // touched.
  cbReadMode->setCurrentIndex(readMode == -1 ? 0 : 1);
  if (readMode != -1) edReadTimeout->setText(QString::number(readMode));
  cbEnableLogging->setChecked(remote->GetEnableLogging());
}

void TAirenceRemoteConfigForm::DoSave() {
  // Comes before any cell is read, so that a command still being typed is saved too.
  EndCommandEdit(sgSwitches);
  TBaseConfigForm::DoSave();
  const Ref<IAirenceRemote> remote = Supports<IAirenceRemote>(Object());
  if (!remote) return;
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      remote->SetPlayerUSBChannel(int(p), int(n), page.cbUSBChannel->currentIndex());
      // Starts empty, so an option that is not ticked is removed from the remote.
      TAirencePlayerOptions options;
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        if (page.lbOptions->item(int(option))->checkState() == Qt::Checked) options.Include(option);
      remote->SetPlayerOptions(int(p), int(n), options);
    }
  remote->SetCartwallEnabled(cbCartwallEnabled->isChecked());
  // std::max turns the index -1 of a combo without a selection into the first enum value, here
  // acbAButtons. The lamp combos below are treated the same way.
  remote->SetCartwallButtons(TAirenceCartwallButtons(std::max(cbCartwallButtons->currentIndex(), 0)));
  for (const TPlayerState state : kAirencePlayerStates) {
    const int row = int(state);
    remote->SetCartwallLEDColor(state, TAirenceColor(std::max(LampCombo(row, clcColor)->currentIndex(), 0)));
    remote->SetCartwallLEDBlink(state, sgColors->item(row, clcBlink)->checkState() == Qt::Checked);
    remote->SetCartwallLEDBlinkSpeed(
        state, TAirenceBlinkSpeed(std::max(LampCombo(row, clcSpeed)->currentIndex(), 0)));
    remote->SetCartwallLEDBlinkColor(
        state, TAirenceColor(std::max(LampCombo(row, clcBlinkColor)->currentIndex(), 0)));
  }
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    remote->SetSwitchOnCommand(s, CommandCell(sgSwitches, s - 1, kOnColumn));
    remote->SetSwitchOffCommand(s, CommandCell(sgSwitches, s - 1, kOffColumn));
  }
  // A time-out that is no number stores 0.
  remote->SetReadMode(cbReadMode->currentIndex() == 0 ? -1 : edReadTimeout->text().trimmed().toInt());
  remote->SetEnableLogging(cbEnableLogging->isChecked());
}
