/*
 * Builds the dialog that configures a DHD remote and lets assignment panels be filled from a
 * Toolbox export. The constructor creates the tabs through one builder method per page; the
 * builders set the public widget pointers, so the links and signal connections follow after them.
 * Each panel with a select button is collected in fSelectPanels, whose buttons are enabled while a
 * file name is entered. A click on one of them loads the project into fXP5 on first use and copies
 * the chosen channel into that panel. Packets sent and received arrive as messages and are added
 * to the monitor tab.
 */
#include "modules/DHD/GUI/TDHDRemoteConfigForm.h"

#include "modules/DHD/GUI/DHDConfigPages.h"
#include "modules/DHD/GUI/DHDNumberEdits.h"
#include "modules/DHD/GUI/TDHDAssignmentPanel.h"
#include "modules/DHD/DHDMonitorText.h"
#include "modules/DHD/IDHDRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TSelectSingleItemForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// Lists the captions in ordinal order, so a row in a combo box or option list equals the ordinal
// of its enum value. NewLogicTab relies on this when it looks up a row with ToOrd.
template <class E>
QStringList EnumCaptions() {
  QStringList captions;
  for (int i = 0; i < TEnum<E>::Count(); ++i) captions << TEnum<E>::ToCaption(TEnum<E>::FromOrd(i));
  return captions;
}

}  // namespace

const TConfigFormClass& TDHDRemoteConfigForm::FormClassInfo() {
  // The attribute ties this dialog to objects that support IDHDRemote.
  static const auto info = TConfigFormClass::Declare<TDHDRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TDHDRemoteConfigForm"), {SupportsObjectAttribute<IDHDRemote>()});
  return info;
}

TDHDRemoteConfigForm::TDHDRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setObjectName(QStringLiteral("DHDRemoteConfigForm"));
  setWindowTitle(Translate("Configure DHD Remote Control"));
  // Created before the pages, because the builder methods use pcMain as parent.
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  pcMain->addTab(NewGeneralTab(), Translate("General"));
  // The page builder is called back with a playlist and a player index; NewPlayerPage files the
  // widgets it makes under these two indexes.
  pcPlayers = NewPlayerTabs(pcMain, iInstance->GetPlayoutConfig(), [this](QWidget* iParent, int iPlaylist, int iPlayer) {
    return NewPlayerPage(iParent, iPlaylist, iPlayer);
  });
  pcMain->addTab(pcPlayers, Translate("Players"));
  pcMain->addTab(NewCartwallTab(), Translate("Cartwall"));
  pcMain->addTab(NewVTTab(), Translate("Voice Tracking"));
  pcMain->addTab(NewLogicTab(), Translate("Logic"));
  memMonitor = new TDHDMonitorMemo(pcMain);
  memMonitor->setObjectName(QStringLiteral("memMonitor"));
  pcMain->addTab(memMonitor, Translate("Monitor"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);

  // The links need the controls made by NewGeneralTab. The choice between serial and TCP and the
  // serial port are not among them.
  LinkTo(edHostname, QStringLiteral("Hostname"));
  LinkTo(edTCPPort, QStringLiteral("TCPPort"));
  LinkTo(cbConsoleType, QStringLiteral("ConsoleType"));
  LinkTo(edXP5File, QStringLiteral("XP5File"));
  LinkTo(udDeviceIndex, QStringLiteral("XP5DeviceIndex"));
  // One connection is enough: the two radio buttons exclude each other, so choosing either one
  // toggles rbSerial.
  connect(rbSerial, &QRadioButton::toggled, this, [this] { UpdateCommunicationFields(); });
  connect(edXP5File, &QLineEdit::textChanged, this, [this] { UpdateSelectButtons(); });
  // textChanged reports changes only, so the buttons need this first call to match the field as it
  // stands now.
  UpdateSelectButtons();
}

QWidget* TDHDRemoteConfigForm::NewGeneralTab() {
  auto* page = new QWidget(pcMain);
  page->setObjectName(QStringLiteral("tsGeneral"));
  auto* typeGroup = new QGroupBox(Translate("Console Type/Firmware Version"), page);
  cbConsoleType = new QComboBox(typeGroup);
  cbConsoleType->setObjectName(QStringLiteral("cbConsoleType"));
  cbConsoleType->addItems(EnumCaptions<TDHDConsoleType>());
  (new QVBoxLayout(typeGroup))->addWidget(cbConsoleType);

  auto* linkGroup = new QGroupBox(Translate("Communication"), page);
  // Both radio buttons have linkGroup as parent, which is what makes Qt treat them as mutually
  // exclusive. Moving one to another parent would allow both to be checked.
  rbSerial = new QRadioButton(Translate("Serial Port:"), linkGroup);
  rbSerial->setObjectName(QStringLiteral("rbSerial"));
  cbSerialPort = new QComboBox(linkGroup);
  cbSerialPort->setObjectName(QStringLiteral("cbSerialPort"));
  rbTCP = new QRadioButton(Translate("TCP/IP"), linkGroup);
  rbTCP->setObjectName(QStringLiteral("rbTCP"));
  edHostname = new QLineEdit(linkGroup);
  edHostname->setObjectName(QStringLiteral("edHostname"));
  edTCPPort = new QSpinBox(linkGroup);
  edTCPPort->setObjectName(QStringLiteral("edTCPPort"));
  // The full range of a 16-bit port number.
  edTCPPort->setRange(0, 65535);
  auto* linkRows = new QFormLayout(linkGroup);
  linkRows->addRow(rbSerial, cbSerialPort);
  linkRows->addRow(rbTCP);
  linkRows->addRow(Translate("Hostname or IP:"), edHostname);
  linkRows->addRow(Translate("Port:"), edTCPPort);

  auto* fileGroup = new QGroupBox(Translate("Toolbox XML Export File (optional)"), page);
  edXP5File = new QLineEdit(fileGroup);
  edXP5File->setObjectName(QStringLiteral("edXP5File"));
  btnXP5File = new QPushButton(QStringLiteral("..."), fileGroup);
  btnXP5File->setObjectName(QStringLiteral("btnXP5File"));
  connect(btnXP5File, &QPushButton::clicked, this, [this] { btnXP5FileClick(); });
  auto* file = new QHBoxLayout;
  file->addWidget(edXP5File, 1);
  file->addWidget(btnXP5File);
  udDeviceIndex = new QSpinBox(fileGroup);
  udDeviceIndex->setObjectName(QStringLiteral("udDeviceIndex"));
  udDeviceIndex->setRange(1, 999);
  udDeviceIndex->setValue(1);
  // Only the arrows change it.
  if (auto* text = udDeviceIndex->findChild<QLineEdit*>()) text->setReadOnly(true);
  auto* note = new QLabel(
      Translate("Specify an XML export file (*.xp5) of your Toolbox project here to use the Automatic Setup "
                "function for fader channel numbers and start/PFL logic IDs. The device index is the number of "
                "this particular console within the Toolbox project. This feature is available for Toolbox "
                "versions 7.x.x.x and 8.x.x.x."),
      fileGroup);
  note->setWordWrap(true);
  auto* fileRows = new QFormLayout(fileGroup);
  fileRows->addRow(Translate("XP5 file:"), file);
  fileRows->addRow(Translate("Device index:"), udDeviceIndex);
  fileRows->addRow(note);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(typeGroup);
  layout->addWidget(linkGroup);
  layout->addWidget(fileGroup);
  layout->addStretch(1);
  return page;
}

TDHDAssignmentPanel* TDHDRemoteConfigForm::NewAssignmentPanel(QWidget* iParent, const QString& iTitle,
                                                             unsigned iFields) {
  auto* panel = new TDHDAssignmentPanel(iParent, iTitle, iFields);
  // A panel can come without this button. Only panels that have one are recorded, so
  // UpdateSelectButtons can use the pointer without a test.
  if (panel->btnSelectFaderChannel) {
    fSelectPanels.push_back(panel);
    // The lambda keeps the panel's address, so a click fills the panel that the button belongs to.
    connect(panel->btnSelectFaderChannel, &QPushButton::clicked, this,
            ShowingErrors([this, panel] { SelectFaderChannel(*panel); }));
  }
  return panel;
}

QWidget* TDHDRemoteConfigForm::NewPlayerPage(QWidget* iParent, int iPlaylist, int iPlayer) {
  // Both levels grow on demand, so the pages may be asked for in any order and each playlist may
  // have its own number of players. Asking first for playlist 1, player 2 gives two playlists, the
  // second with three entries; entries not built yet hold null pointers.
  if (int(PlayerPages.size()) <= iPlaylist) PlayerPages.resize(std::size_t(iPlaylist) + 1);
  std::vector<TPlayerPage>& pages = PlayerPages[std::size_t(iPlaylist)];
  if (int(pages.size()) <= iPlayer) pages.resize(std::size_t(iPlayer) + 1);
  // This reference stays valid to the end of the method because nothing below resizes the vectors;
  // a resize in between could leave it dangling.
  TPlayerPage& page = pages[std::size_t(iPlayer)];
  auto* widget = new QWidget(iParent);
  page.Assignment = NewAssignmentPanel(widget, Translate("Assignment"),
                                       TDHDAssignmentPanel::afStartLogic | TDHDAssignmentPanel::afPFLLogic |
                                           TDHDAssignmentPanel::afFaderChannel | TDHDAssignmentPanel::afFader);
  auto* states = new QGroupBox(Translate("State Indication Logics"), widget);
  // One row per state, in the order Idle, Ready, Active of the captions below; column 0 holds the
  // caption and column 1 the logic.
  page.StateLogics = new QTableWidget(3, 2, states);
  page.StateLogics->setObjectName(QStringLiteral("lvStateLogics"));
  page.StateLogics->setHorizontalHeaderLabels({Translate("State"), Translate("Logic")});
  page.StateLogics->verticalHeader()->hide();
  page.StateLogics->horizontalHeader()->setStretchLastSection(true);
  const QString stateCaptions[] = {Translate("Idle"), Translate("Ready"), Translate("Active")};
  for (int row = 0; row < 3; ++row) {
    auto* caption = new QTableWidgetItem(stateCaptions[row]);
    // The caption is fixed, so only the logic beside it can be edited.
    caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
    page.StateLogics->setItem(row, 0, caption);
    // An empty item is set on purpose: QTableWidget returns null for a cell that never got one.
    page.StateLogics->setItem(row, 1, new QTableWidgetItem);
  }
  (new QVBoxLayout(states))->addWidget(page.StateLogics);
  auto* options = new QGroupBox(Translate("Options"), widget);
  page.Options = NewOptionList(options, EnumCaptions<TDHDPlayerOption>());
  (new QVBoxLayout(options))->addWidget(page.Options);
  auto* layout = new QVBoxLayout(widget);
  layout->addWidget(page.Assignment);
  auto* lists = new QHBoxLayout;
  lists->addWidget(states);
  lists->addWidget(options);
  layout->addLayout(lists, 1);
  return widget;
}

QWidget* TDHDRemoteConfigForm::NewCartwallTab() {
  auto* page = new QWidget(pcMain);
  pnlCartwall = NewAssignmentPanel(page, Translate("Cartwall Fader"),
                                   TDHDAssignmentPanel::afStartLogic | TDHDAssignmentPanel::afPFLLogic |
                                       TDHDAssignmentPanel::afFaderChannel | TDHDAssignmentPanel::afFader);
  auto* players = new QGroupBox(Translate("Player Logic IDs"), page);
  // A negative player count becomes 0 and gives a table without rows.
  const int count = std::max(Instance()->GetPlayoutConfig().CartPlayerCount, 0);
  lvCartPlayers = new QTableWidget(count, 6, players);
  lvCartPlayers->setObjectName(QStringLiteral("lvCartPlayers"));
  lvCartPlayers->setHorizontalHeaderLabels(
      {QStringLiteral("#"), Translate("Start"), Translate("Type"), Translate("Idle"), Translate("Ready"), Translate("Active")});
  lvCartPlayers->verticalHeader()->hide();
  for (int row = 0; row < count; ++row) {
    // Players are shown counting from 1, so row 0 reads "1".
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    lvCartPlayers->setItem(row, 0, number);
    // Column 2 is left out because a combo box fills it. Its value must be read through
    // cellWidget, not through an item.
    for (int column : {1, 3, 4, 5}) lvCartPlayers->setItem(row, column, new QTableWidgetItem);
    auto* type = new QComboBox(lvCartPlayers);
    // The order sets the index: 0 is Pulse and 1 is Tally.
    type->addItems({Translate("Pulse"), Translate("Tally")});
    lvCartPlayers->setCellWidget(row, 2, type);
  }
  (new QVBoxLayout(players))->addWidget(lvCartPlayers);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(pnlCartwall);
  layout->addWidget(players, 1);
  return page;
}

QWidget* TDHDRemoteConfigForm::NewVTTab() {
  auto* channels = new QTabWidget(pcMain);
  channels->setObjectName(QStringLiteral("pcVT"));
  // The array index doubles as the ordinal of TDHDVTChannel, so the size of pnlVT has to agree
  // with that enum. Unlike the player and cartwall panels, these are made without the PFL logic
  // field.
  for (int channel = 0; channel < int(pnlVT.size()); ++channel) {
    auto* page = new QWidget(channels);
    pnlVT[std::size_t(channel)] =
        NewAssignmentPanel(page, Translate("Assignment"),
                           TDHDAssignmentPanel::afStartLogic | TDHDAssignmentPanel::afFaderChannel |
                               TDHDAssignmentPanel::afFader);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pnlVT[std::size_t(channel)]);
    layout->addStretch(1);
    channels->addTab(page, TEnum<TDHDVTChannel>::ToCaption(TEnum<TDHDVTChannel>::FromOrd(channel)));
  }
  return channels;
}

QWidget* TDHDRemoteConfigForm::NewLogicTab() {
  auto* logic = new QTabWidget(pcMain);
  logic->setObjectName(QStringLiteral("pcLogic"));
  pcStates = new QTabWidget(logic);
  pcStates->setObjectName(QStringLiteral("pcStates"));
  // The position in StatePages is the ordinal of the global state, so the array size and the enum
  // have to change together.
  for (int state = 0; state < int(StatePages.size()); ++state) {
    TStatePage& statePage = StatePages[std::size_t(state)];
    auto* page = new QWidget(pcStates);
    auto* general = new QGroupBox(Translate("General"), page);
    statePage.Logic = NewNumberEdit(general, QStringLiteral("edLogic"));
    (new QFormLayout(general))->addRow(Translate("Logic:"), statePage.Logic);
    auto* options = new QGroupBox(Translate("Options"), page);
    statePage.Options = NewOptionList(options, EnumCaptions<TDHDGlobalStateOption>());
    // Only these states can be taken from the console at startup.
    const auto globalState = TEnum<TDHDGlobalState>::FromOrd(state);
    // For the other states the option stays in the list but is disabled, so the user cannot tick
    // it and the rows keep the same order on every page.
    if (globalState != gsOnAir && globalState != gsAutomation1) {
      QListWidgetItem* master = statePage.Options->item(TEnum<TDHDGlobalStateOption>::ToOrd(gsoConsoleIsMaster));
      master->setFlags(master->flags() & ~Qt::ItemIsEnabled);
    }
    (new QVBoxLayout(options))->addWidget(statePage.Options);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(general);
    layout->addWidget(options, 1);
    pcStates->addTab(page, TEnum<TDHDGlobalState>::ToCaption(globalState));
  }
  logic->addTab(pcStates, Translate("States"));
  // Addresses start at 0, so the table needs one row more than the highest address.
  lvCommands = NewCommandTable(logic, Translate("Address"), 0, MAX_DHD_ADDRESS + 1, Instance()->GetCommandList());
  logic->addTab(lvCommands, Translate("Commands"));
  return logic;
}

// Exactly one side is enabled at a time: the port list for a serial link, host name and port for
// TCP/IP.
void TDHDRemoteConfigForm::UpdateCommunicationFields() {
  const bool serial = rbSerial->isChecked();
  cbSerialPort->setEnabled(serial);
  edHostname->setEnabled(!serial);
  edTCPPort->setEnabled(!serial);
}

void TDHDRemoteConfigForm::UpdateSelectButtons() {
  // Tests only that some text is entered. Whether the file can be read shows when
  // SelectFaderChannel loads it.
  const bool hasFile = !edXP5File->text().isEmpty();
  for (TDHDAssignmentPanel* panel : fSelectPanels) panel->btnSelectFaderChannel->setEnabled(hasFile);
}

void TDHDRemoteConfigForm::btnXP5FileClick() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), edXP5File->text(),
                                                    Translate("Toolbox XML Export (*.xp5);;Any file (*)"));
  // A cancelled file dialog returns an empty string, and the field then keeps its text. Setting a
  // new text fires textChanged, which updates the select buttons without a call here.
  if (!file.isEmpty()) edXP5File->setText(file);
}

void TDHDRemoteConfigForm::SelectFaderChannel(TDHDAssignmentPanel& ioPanel) {
  if (!fXP5) {
    // Loaded into a local object and moved to fXP5 only afterwards. If Load throws, fXP5 stays
    // empty and the next click tries again instead of offering a half-read project.
    TDHDXP5 project;
    project.Load(edXP5File->text(), udDeviceIndex->value());
    fXP5 = std::move(project);
  }
  const Ref<IStrings> labels = Instance()->GetFactory()->CreateStrings();
  // Labels are added in the order of FaderChannels and nothing is left out, so the chosen index is
  // also the channel's position: index 2 is the third channel.
  for (const TXP5FaderChannel& channel : fXP5->FaderChannels) labels->Add(channel.ChannelLabel);
  int index = -1;
  if (!SelectSingleItemDialog(Translate("Select Item"), labels, index)) return;
  // The index starts at -1, so confirming without a selection, or with an empty list, leaves the
  // panel as it was.
  if (index >= 0 && index < int(fXP5->FaderChannels.size())) ioPanel.ApplyFaderChannel(fXP5->FaderChannels[std::size_t(index)]);
}

void TDHDRemoteConfigForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // The base class sees every message first; of the rest, only sent and received packets matter
  // here. Item 0 of their data is read as a number and item 1 as the raw bytes.
  TBaseConfigForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("DHD_SEND"))
    memMonitor->AddLine(DHDSendText(iMessage->GetData(0).toUInt(), iMessage->GetData(1).toByteArray()));
  else if (type == QLatin1String("DHD_RECEIVE"))
    memMonitor->AddLine(DHDReceiveText(iMessage->GetData(0).toUInt(), iMessage->GetData(1).toByteArray()));
}
