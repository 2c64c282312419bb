/*
 * Builds the configuration dialog and moves settings between its controls and the remote. The
 * constructor creates everything that does not depend on the console model; DoLoad then asks the
 * remote for its model, builds the player pages and fills the controls. DoSave walks the same
 * pages, states and switches in the same way and writes them back. Combo indices and table rows
 * double as enum values or channel numbers throughout, so the order of the captions must follow
 * the enums.
 */
#include "modules/Airlite/GUI/TAirliteRemoteConfigForm.h"

#include "modules/Airlite/IAirliteRemote.h"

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
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

// Filter for the lamp table, which has a row for every player state: only states in the list that
// DoLoad and DoSave walk pass it, so each visible row is one that gets stored.
bool IsConfiguredState(int iState) {
  return std::find(std::begin(kAirlitePlayerStates), std::end(kAirlitePlayerStates), TPlayerState(iState)) !=
         std::end(kAirlitePlayerStates);
}

// The lamp colour on screen: off is the colour of a button face.
QColor AirliteColorToColor(TAirliteColor iColor, const QPalette& iPalette) {
  switch (iColor) {
    case alcRed:
      return Qt::red;
    case alcGreen:
      return QColor(0, 255, 0);
    case alcNone:
      break;
  }
  // Reached for off and also for a value outside the enum, so a colour always comes back.
  return iPalette.color(QPalette::Button);
}

// The position in this list is cast to TAirliteColor when painting and saving, so it has to keep
// the order of that enum.
QStringList ColorCaptions() {
  return {Translate("off"), Translate("Red"), Translate("Green")};
}

constexpr TAirlitePlayerOption kOptions[] = {apoPFL, apoUsePause, apoTrackState};

// "none" and a "Module %d (USB %d)" per USB module of the model.
QStringList USBChannelCaptions(const TAirliteModelConfig& iModel) {
  // Because "none" takes index 0, the combo index is the USB channel itself. A model with 4
  // modules and an offset of 3 gives "Module 4 (USB 1)" at index 1 up to "Module 7 (USB 4)" at
  // index 4.
  QStringList captions{Translate("none")};
  for (int usb = 1; usb <= iModel.USBModuleCount; ++usb)
    captions.append(FormatText(Translate("Module %d (USB %d)"), {usb + iModel.USBModuleOffset, usb}));
  return captions;
}

// The port in the field, or iCurrent when the field holds no number.
int PortOf(const QLineEdit& iField, int iCurrent) {
  bool isNumber = false;
  // Conversion fails for an empty field and for digits too large for an int, such as 99999999999,
  // which the field's validator lets through; both keep the current port.
  const int port = iField.text().trimmed().toInt(&isNumber);
  return isNumber ? port : iCurrent;
}

}  // namespace

const TConfigFormClass& TAirliteRemoteConfigForm::FormClassInfo() {
  // Bound to the interface rather than to one remote class, so a single form serves each remote
  // that implements it.
  static const auto info = TConfigFormClass::Declare<TAirliteRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TAirliteRemoteConfigForm"), {SupportsObjectAttribute<IAirliteRemote>()});
  return info;
}

TAirliteRemoteConfigForm::TAirliteRemoteConfigForm(QWidget* iOwner, void* iData,
                                                   const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Remote Control"));
  pcMain = new QTabWidget(pnlMain);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  auto* tsPlayers = new QWidget(pcMain);
  pcMain->addTab(tsPlayers, Translate("Players"));
  pcPlaylists = new QTabWidget(tsPlayers);
  (new QVBoxLayout(tsPlayers))->addWidget(pcPlaylists);

  auto* tsCartwall = new QWidget(pcMain);
  pcMain->addTab(tsCartwall, Translate("Cartwall"));
  cbCartwallEnabled = new QCheckBox(Translate("Use control switches for cartwall"), tsCartwall);
  auto* gbCartwallAssignment = new QGroupBox(Translate("Assignment"), tsCartwall);
  cbCartwallUSBChannel = new QComboBox(gbCartwallAssignment);
  auto* cartwallAssignment = new QFormLayout(gbCartwallAssignment);
  cartwallAssignment->addRow(new QLabel(Translate("USB channel used by cartwall:"), gbCartwallAssignment));
  cartwallAssignment->addRow(cbCartwallUSBChannel);
  auto* gbButtons = new QGroupBox(Translate("Buttons to use for Cartwall"), tsCartwall);
  cbCartwallButtons = ConsoleCaptionCombo(gbButtons, {});
  // Filled in enum order from 0, which lets DoLoad and DoSave convert between index and value with
  // a plain cast.
  for (int i = 0; i < TEnum<TAirliteCartwallButtons>::Count(); ++i)
    cbCartwallButtons->addItem(TEnum<TAirliteCartwallButtons>::ToCaption(TAirliteCartwallButtons(i)));
  (new QVBoxLayout(gbButtons))->addWidget(cbCartwallButtons);
  auto* gbColors = new QGroupBox(Translate("Color Settings"), tsCartwall);
  sgColors = CreateConsoleLampTable(gbColors, ColorCaptions(), IsConfiguredState,
                                    [this](QComboBox* iCombo) { PaintColorCombo(iCombo); });
  (new QVBoxLayout(gbColors))->addWidget(sgColors);
  auto* cartwallLayout = new QVBoxLayout(tsCartwall);
  cartwallLayout->addWidget(cbCartwallEnabled);
  cartwallLayout->addWidget(gbCartwallAssignment);
  cartwallLayout->addWidget(gbButtons);
  cartwallLayout->addWidget(gbColors, 1);

  auto* tsSwitches = new QWidget(pcMain);
  pcMain->addTab(tsSwitches, Translate("Switches"));
  // Gets a row for every switch of the enum, whatever the model, because the model is not asked
  // for until DoLoad; the row number is the switch value.
  sgSwitches =
      CreateCommandTable(tsSwitches, Instance(), kAirliteSwitchCount,
                         {Translate("Switch"), Translate("On"), Translate("Off")}, {kOnColumn, kOffColumn});
  sgSwitches->setObjectName(QStringLiteral("sgSwitches"));
  for (int row = 0; row < kAirliteSwitchCount; ++row)
    SetFixedCell(sgSwitches, row, 0, TEnum<TAirliteSwitch>::ToCaption(TAirliteSwitch(row)));
  (new QVBoxLayout(tsSwitches))->addWidget(sgSwitches);

  auto* tsAdvanced = new QWidget(pcMain);
  pcMain->addTab(tsAdvanced, Translate("Advanced"));
  edSendPort = new QLineEdit(tsAdvanced);
  edReceivePort = new QLineEdit(tsAdvanced);
  // The pattern accepts digits only but also an empty text, which PortOf handles on saving.
  for (QLineEdit* port : {edSendPort, edReceivePort})
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), port));
  edHost = new QLineEdit(tsAdvanced);
  auto* advanced = new QFormLayout(tsAdvanced);
  advanced->addRow(Translate("UDP send port:"), edSendPort);
  advanced->addRow(Translate("UDP receive port:"), edReceivePort);
  advanced->addRow(Translate("Host:"), edHost);
}

QComboBox* TAirliteRemoteConfigForm::LampCombo(int iRow, int iColumn) const {
  return ConsoleLampCombo(*sgColors, iRow, iColumn);
}

void TAirliteRemoteConfigForm::PaintColorCombo(QComboBox* iCombo) {
  // A combo without a selection reports -1; raising it to 0 paints it as off.
  PaintConsoleLampCombo(
      iCombo, AirliteColorToColor(TAirliteColor(std::max(iCombo->currentIndex(), 0)), sgColors->palette()));
}

// Called from DoLoad and not from the constructor, since the channel captions depend on the
// remote's model.
void TAirliteRemoteConfigForm::BuildPlayerPages(const TAirliteModelConfig& iModel) {
  QStringList options;
  for (const TAirlitePlayerOption option : kOptions)
    options.append(TEnum<TAirlitePlayerOption>::ToCaption(option));
  PlayerPages = BuildConsolePlayerPages(pcPlaylists, Instance()->GetPlayoutConfig(),
                                        USBChannelCaptions(iModel), options);
}

void TAirliteRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IAirliteRemote> remote = Supports<IAirliteRemote>(Object());
  if (!remote) return;
  const TAirliteModelConfig model = remote->GetModelConfig();
  // Removes the tabs of an earlier load, so that loading again does not show each playlist twice.
  pcPlaylists->clear();
  BuildPlayerPages(model);
  cbCartwallUSBChannel->clear();
  cbCartwallUSBChannel->addItems(USBChannelCaptions(model));
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      // Keeps the index within the combo: a stored channel 6 on a model with 4 modules shows as 4,
      // and saving the dialog then stores 4.
      page.cbUSBChannel->setCurrentIndex(
          std::clamp(remote->GetPlayerUSBChannel(int(p), int(n)), 0, model.USBModuleCount));
      const TAirlitePlayerOptions options = remote->GetPlayerOptions(int(p), int(n));
      for (const TAirlitePlayerOption option : kOptions)
        page.lbOptions->item(int(option))
            ->setCheckState(options.Contains(option) ? Qt::Checked : Qt::Unchecked);
    }
  cbCartwallEnabled->setChecked(remote->GetCartwallEnabled());
  cbCartwallUSBChannel->setCurrentIndex(std::clamp(remote->GetCartwallUSBChannel(), 0, model.USBModuleCount));
  cbCartwallButtons->setCurrentIndex(int(remote->GetCartwallButtons()));
  for (const TPlayerState state : kAirlitePlayerStates) {
    const int row = int(state);
    LampCombo(row, clcColor)->setCurrentIndex(int(remote->GetCartwalLEDColor(state)));
    LampCombo(row, clcBlinkColor)->setCurrentIndex(int(remote->GetCartwalLEDBlinkColor(state)));
    LampCombo(row, clcSpeed)->setCurrentIndex(int(remote->GetCartwalLEDBlinkSpeed(state)));
    sgColors->item(row, clcBlink)
        ->setCheckState(remote->GetCartwalLEDBlink(state) ? Qt::Checked : Qt::Unchecked);
    // Painted explicitly, because setting a combo to the index it already has emits no change
    // signal.
    PaintColorCombo(LampCombo(row, clcColor));
    PaintColorCombo(LampCombo(row, clcBlinkColor));
  }
  for (int s = 0; s < kAirliteSwitchCount; ++s) {
    SetCommandCell(sgSwitches, s, kOnColumn, remote->GetSwitchOnCommand(TAirliteSwitch(s)));
    SetCommandCell(sgSwitches, s, kOffColumn, remote->GetSwitchOffCommand(TAirliteSwitch(s)));
    // Only hides the row. Commands of switches the model lacks are still loaded above and written
    // back by DoSave, so they are not lost.
    sgSwitches->setRowHidden(s, !model.Switches.Contains(TAirliteSwitch(s)));
  }
  edHost->setText(remote->GetHost());
  edSendPort->setText(QString::number(remote->GetSendPort()));
  edReceivePort->setText(QString::number(remote->GetReceivePort()));
}

void TAirliteRemoteConfigForm::DoSave() {
  // Has to come before the cells are read, so that a command still being edited is included in
  // what is saved.
  EndCommandEdit(sgSwitches);
  TBaseConfigForm::DoSave();
  const Ref<IAirliteRemote> remote = Supports<IAirliteRemote>(Object());
  if (!remote) return;
  // Runs over the pages DoLoad built; if it built none, no player setting is touched.
  for (std::size_t p = 0; p < PlayerPages.size(); ++p)
    for (std::size_t n = 0; n < PlayerPages[p].size(); ++n) {
      const TPlayerPage& page = PlayerPages[p][n];
      remote->SetPlayerUSBChannel(int(p), int(n), page.cbUSBChannel->currentIndex());
      // Starts empty and takes in the checked options, so an unchecked one is cleared in the
      // remote.
      TAirlitePlayerOptions options;
      for (const TAirlitePlayerOption option : kOptions)
        if (page.lbOptions->item(int(option))->checkState() == Qt::Checked) options.Include(option);
      remote->SetPlayerOptions(int(p), int(n), options);
    }
  remote->SetCartwallEnabled(cbCartwallEnabled->isChecked());
  remote->SetCartwallUSBChannel(std::max(cbCartwallUSBChannel->currentIndex(), 0));
  remote->SetCartwallButtons(TAirliteCartwallButtons(std::max(cbCartwallButtons->currentIndex(), 0)));
  // Visits the configured states only; the settings of other player states stay as they are in the
  // remote.
  for (const TPlayerState state : kAirlitePlayerStates) {
    const int row = int(state);
    remote->SetCartwallLEDColor(state, TAirliteColor(std::max(LampCombo(row, clcColor)->currentIndex(), 0)));
    remote->SetCartwallLEDBlink(state, sgColors->item(row, clcBlink)->checkState() == Qt::Checked);
    remote->SetCartwallLEDBlinkSpeed(
        state, TAirliteBlinkSpeed(std::max(LampCombo(row, clcSpeed)->currentIndex(), 0)));
    remote->SetCartwallLEDBlinkColor(
        state, TAirliteColor(std::max(LampCombo(row, clcBlinkColor)->currentIndex(), 0)));
  }
  for (int s = 0; s < kAirliteSwitchCount; ++s) {
    remote->SetSwitchOnCommand(TAirliteSwitch(s), CommandCell(sgSwitches, s, kOnColumn));
    remote->SetSwitchOffCommand(TAirliteSwitch(s), CommandCell(sgSwitches, s, kOffColumn));
  }
  remote->SetHost(edHost->text());
  // The remote's present port is passed as the fallback, so clearing the field leaves the port
  // unchanged.
  remote->SetSendPort(PortOf(*edSendPort, remote->GetSendPort()));
  remote->SetReceivePort(PortOf(*edReceivePort, remote->GetReceivePort()));
}
