#include "modules/Airence/GUI/TAirenceRemoteConfigForm.h"

#include "modules/Airence/IAirenceRemote.h"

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

enum TLampColumn { lcState, lcColor, lcBlink, lcBlinkColor, lcSpeed };
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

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
      break;
  }
  return iPalette.color(QPalette::Button);
}

QComboBox* CaptionCombo(QWidget* iParent, const QStringList& iCaptions) {
  auto* combo = new QComboBox(iParent);
  combo->addItems(iCaptions);
  return combo;
}

QStringList ColorCaptions() {
  return {Translate("off"), Translate("Red"), Translate("Green"), Translate("Yellow")};
}

QStringList SpeedCaptions() {
  return {Translate("Slow"), Translate("Normal"), Translate("Fast")};
}

}  // namespace

const TConfigFormClass& TAirenceRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TAirenceRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TAirenceRemoteConfigForm"), {SupportsObjectAttribute<IAirenceRemote>()});
  return info;
}

TAirenceRemoteConfigForm::TAirenceRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("D&R Airence Configuration"));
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
  cbCartwallButtons = CaptionCombo(gbButtons, {});
  for (int i = 0; i < TEnum<TAirenceCartwallButtons>::Count(); ++i)
    cbCartwallButtons->addItem(TEnum<TAirenceCartwallButtons>::ToCaption(TAirenceCartwallButtons(i)));
  (new QVBoxLayout(gbButtons))->addWidget(cbCartwallButtons);
  auto* gbColors = new QGroupBox(Translate("Color Settings"), tsCartwall);
  const int stateCount = TEnum<TPlayerState>::Count();
  sgColors = new QTableWidget(stateCount, 5, gbColors);
  sgColors->setObjectName(QStringLiteral("sgColors"));
  sgColors->setHorizontalHeaderLabels(
      {Translate("State"), Translate("Color"), Translate("Blink"), Translate("Blink Color"), Translate("Speed")});
  sgColors->verticalHeader()->hide();
  for (int row = 0; row < stateCount; ++row) {
    auto* state = new QTableWidgetItem(TEnum<TPlayerState>::ToKey(TPlayerState(row)));
    state->setFlags(Qt::ItemIsEnabled);
    sgColors->setItem(row, lcState, state);
    auto* blink = new QTableWidgetItem(Translate("Blink"));
    blink->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    blink->setCheckState(Qt::Unchecked);
    sgColors->setItem(row, lcBlink, blink);
    for (const int column : {lcColor, lcBlinkColor}) {
      QComboBox* combo = CaptionCombo(sgColors, ColorCaptions());
      connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { PaintColorCombo(combo); });
      sgColors->setCellWidget(row, column, combo);
    }
    sgColors->setCellWidget(row, lcSpeed, CaptionCombo(sgColors, SpeedCaptions()));
    sgColors->setRowHidden(row, !IsConfiguredState(row));
  }
  (new QVBoxLayout(gbColors))->addWidget(sgColors);
  auto* cartwallLayout = new QVBoxLayout(tsCartwall);
  cartwallLayout->addWidget(cbCartwallEnabled);
  cartwallLayout->addWidget(gbButtons);
  cartwallLayout->addWidget(gbColors, 1);

  auto* tsSwitches = new QWidget(pcMain);
  pcMain->addTab(tsSwitches, Translate("Switches"));
  sgSwitches = CreateCommandTable(tsSwitches, Instance(), AIRENCE_SW_MAX,
                                  {Translate("SW #"), Translate("On"), Translate("Off")}, {kOnColumn, kOffColumn});
  sgSwitches->setObjectName(QStringLiteral("sgSwitches"));
  for (int row = 0; row < AIRENCE_SW_MAX; ++row) SetFixedCell(sgSwitches, row, 0, QString::number(row + 1));
  (new QVBoxLayout(tsSwitches))->addWidget(sgSwitches);

  auto* tsAdvanced = new QWidget(pcMain);
  pcMain->addTab(tsAdvanced, Translate("Advanced"));
  cbReadMode = CaptionCombo(tsAdvanced, {Translate("Blocking"), Translate("Non-blocking")});
  edReadTimeout = new QLineEdit(tsAdvanced);
  cbEnableLogging = new QCheckBox(Translate("Enable debug log file"), tsAdvanced);
  auto* advanced = new QFormLayout(tsAdvanced);
  advanced->addRow(Translate("Read mode:"), cbReadMode);
  advanced->addRow(Translate("Read timeout (ms):"), edReadTimeout);
  advanced->addRow(cbEnableLogging);
}

QComboBox* TAirenceRemoteConfigForm::LampCombo(int iRow, int iColumn) const {
  return static_cast<QComboBox*>(sgColors->cellWidget(iRow, iColumn));
}

void TAirenceRemoteConfigForm::PaintColorCombo(QComboBox* iCombo) {
  QPalette palette = iCombo->palette();
  palette.setColor(QPalette::Button,
                   AirenceColorToColor(TAirenceColor(std::max(iCombo->currentIndex(), 0)), sgColors->palette()));
  iCombo->setPalette(palette);
  iCombo->setAutoFillBackground(true);
}

void TAirenceRemoteConfigForm::BuildPlayerPages() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  PlayerPages.assign(std::size_t(std::max(config.PlaybackControlCount, 0)), {});
  for (std::size_t p = 0; p < PlayerPages.size(); ++p) {
    auto* players = new QTabWidget(pcPlaylists);
    pcPlaylists->addTab(players, FormatText(Translate("Playlist %d"), {p + 1}));
    const int count = p < config.PlayerCount.size() ? config.PlayerCount[p] : 0;
    for (int n = 0; n < count; ++n) {
      auto* page = new QWidget(players);
      players->addTab(page, FormatText(Translate("Player %d"), {n + 1}));
      auto* gbAssignment = new QGroupBox(Translate("Assignment"), page);
      auto* cbUSBChannel = CaptionCombo(gbAssignment, {Translate("none"), Translate("USB 1"), Translate("USB 2"),
                                                       Translate("USB 3"), Translate("USB 4")});
      auto* assignment = new QFormLayout(gbAssignment);
      assignment->addRow(new QLabel(Translate("USB channel used by this player:"), gbAssignment));
      assignment->addRow(cbUSBChannel);
      auto* gbOptions = new QGroupBox(Translate("Options"), page);
      auto* lbOptions = new QListWidget(gbOptions);
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause}) {
        auto* item = new QListWidgetItem(TEnum<TAirencePlayerOption>::ToCaption(option), lbOptions);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
      (new QVBoxLayout(gbOptions))->addWidget(lbOptions);
      auto* layout = new QVBoxLayout(page);
      layout->addWidget(gbAssignment);
      layout->addWidget(gbOptions, 1);
      PlayerPages[p].push_back({cbUSBChannel, lbOptions});
    }
  }
}

void TAirenceRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IAirenceRemote> remote = Supports<IAirenceRemote>(Object());
  if (!remote) return;
  pcPlaylists->clear();
  BuildPlayerPages();
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      page.cbUSBChannel->setCurrentIndex(std::clamp(remote->GetPlayerUSBChannel(int(p), int(n)), 0, 4));
      const TAirencePlayerOptions options = remote->GetPlayerOptions(int(p), int(n));
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        page.lbOptions->item(int(option))->setCheckState(options.Contains(option) ? Qt::Checked : Qt::Unchecked);
    }
  cbCartwallEnabled->setChecked(remote->GetCartwallEnabled());
  cbCartwallButtons->setCurrentIndex(int(remote->GetCartwallButtons()));
  for (const TPlayerState state : kAirencePlayerStates) {
    const int row = int(state);
    LampCombo(row, lcColor)->setCurrentIndex(int(remote->GetCartwalLEDColor(state)));
    LampCombo(row, lcBlinkColor)->setCurrentIndex(int(remote->GetCartwalLEDBlinkColor(state)));
    LampCombo(row, lcSpeed)->setCurrentIndex(int(remote->GetCartwalLEDBlinkSpeed(state)));
    sgColors->item(row, lcBlink)->setCheckState(remote->GetCartwalLEDBlink(state) ? Qt::Checked : Qt::Unchecked);
    PaintColorCombo(LampCombo(row, lcColor));
    PaintColorCombo(LampCombo(row, lcBlinkColor));
  }
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    SetCommandCell(sgSwitches, s - 1, kOnColumn, remote->GetSwitchOnCommand(s));
    SetCommandCell(sgSwitches, s - 1, kOffColumn, remote->GetSwitchOffCommand(s));
  }
  const int readMode = remote->GetReadMode();
  cbReadMode->setCurrentIndex(readMode == -1 ? 0 : 1);
  if (readMode != -1) edReadTimeout->setText(QString::number(readMode));
  cbEnableLogging->setChecked(remote->GetEnableLogging());
}

void TAirenceRemoteConfigForm::DoSave() {
  EndCommandEdit(sgSwitches);
  TBaseConfigForm::DoSave();
  const Ref<IAirenceRemote> remote = Supports<IAirenceRemote>(Object());
  if (!remote) return;
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      remote->SetPlayerUSBChannel(int(p), int(n), page.cbUSBChannel->currentIndex());
      TAirencePlayerOptions options;
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        if (page.lbOptions->item(int(option))->checkState() == Qt::Checked) options.Include(option);
      remote->SetPlayerOptions(int(p), int(n), options);
    }
  remote->SetCartwallEnabled(cbCartwallEnabled->isChecked());
  remote->SetCartwallButtons(TAirenceCartwallButtons(std::max(cbCartwallButtons->currentIndex(), 0)));
  for (const TPlayerState state : kAirencePlayerStates) {
    const int row = int(state);
    remote->SetCartwallLEDColor(state, TAirenceColor(std::max(LampCombo(row, lcColor)->currentIndex(), 0)));
    remote->SetCartwallLEDBlink(state, sgColors->item(row, lcBlink)->checkState() == Qt::Checked);
    remote->SetCartwallLEDBlinkSpeed(state, TAirenceBlinkSpeed(std::max(LampCombo(row, lcSpeed)->currentIndex(), 0)));
    remote->SetCartwallLEDBlinkColor(state, TAirenceColor(std::max(LampCombo(row, lcBlinkColor)->currentIndex(), 0)));
  }
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    remote->SetSwitchOnCommand(s, CommandCell(sgSwitches, s - 1, kOnColumn));
    remote->SetSwitchOffCommand(s, CommandCell(sgSwitches, s - 1, kOffColumn));
  }
  // A time-out that is no number stores 0.
  remote->SetReadMode(cbReadMode->currentIndex() == 0 ? -1 : edReadTimeout->text().trimmed().toInt());
  remote->SetEnableLogging(cbEnableLogging->isChecked());
}
