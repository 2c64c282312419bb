/*
 * Builds the remote's two-tab dialog and carries its settings between the widgets and the remote.
 * IP and port are tied to the object by name through LinkTo, while the mode, the network device
 * and the actuator commands are copied by hand in DoLoad and DoSave. The constructor fills the
 * device list before DoLoad looks up the stored device in it. Both copying methods leave the
 * hand-copied settings alone when the object does not support IMambaNetRemote.
 */
#include "modules/MambaNet/GUI/TMambaNetRemoteConfigForm.h"

#include "modules/MambaNet/IMambaNetRemote.h"
#include "modules/MambaNet/TMambaNetLibrary.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column 0 holds the fixed actuator number, so these two must follow the order of the titles given
// to CreateCommandTable; DoLoad and DoSave address the cells through the same pair.
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

}  // namespace

const TConfigFormClass& TMambaNetRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TMambaNetRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TMambaNetRemoteConfigForm"), {SupportsObjectAttribute<IMambaNetRemote>()});
  return info;
}

TMambaNetRemoteConfigForm::TMambaNetRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("D&R AXUM (MambaNet)"));
  pcMain = new QTabWidget(pnlMain);
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));
  auto* group = new QGroupBox(Translate("Communication"), general);
  rbTCP = new QRadioButton(Translate("TCP"), group);
  rbUDP = new QRadioButton(Translate("UDP"), group);
  rbEthernet = new QRadioButton(Translate("Ethernet"), group);
  edIP = new QLineEdit(group);
  edIP->setObjectName(QStringLiteral("edIP"));
  edPort = new QSpinBox(group);
  edPort->setObjectName(QStringLiteral("edPort"));
  edPort->setRange(0, 65535);
  cbDevice = new QComboBox(group);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  auto* modes = new QHBoxLayout;
  for (QRadioButton* button : {rbTCP, rbUDP, rbEthernet}) modes->addWidget(button);
  modes->addStretch();
  auto* rows = new QFormLayout(group);
  rows->addRow(modes);
  rows->addRow(Translate("IP:"), edIP);
  rows->addRow(Translate("Port:"), edPort);
  rows->addRow(Translate("Device:"), cbDevice);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(group);
  generalLayout->addStretch();

  auto* commands = new QWidget(pcMain);
  pcMain->addTab(commands, Translate("Commands"));
  sgCommands = CreateCommandTable(commands, Instance(), MAMBANET_ACTUATOR_COUNT,
                                  {Translate("Actuator"), Translate("On"), Translate("Off")}, {kOnColumn, kOffColumn});
  sgCommands->setObjectName(QStringLiteral("sgCommands"));
  // The row is the actuator index itself, 0 to 15, not the object number on the network: row 3
  // stands for object 1024 + 3 = 1027.
  for (int row = 0; row < MAMBANET_ACTUATOR_COUNT; ++row) SetFixedCell(sgCommands, row, 0, QString::number(row));
  (new QVBoxLayout(commands))->addWidget(sgCommands);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  LinkTo(edIP, QStringLiteral("IP"));
  LinkTo(edPort, QStringLiteral("Port"));
  ListDevices();
}

void TMambaNetRemoteConfigForm::ListDevices() {
  QString loadError;
  const TMambaNetLibrary* library = TMambaNetLibrary::Shared(&loadError);
  // No library, a library without the listing entry and a failed listing each end in a message and
  // an empty device list; the dialog still opens and the other settings stay editable.
  if (!library || !library->EthernetIFList) {
    ShowMessage(library ? Translate("The MambaNet library lists no network interfaces") : loadError);
    return;
  }
  char error[MBN_ERROR_BUFFER_SIZE] = {};
  mbn_if_ethernet* list = library->EthernetIFList(error);
  if (!list) {
    ShowMessage(QString::fromLocal8Bit(error));
    return;
  }
  for (const mbn_if_ethernet* entry = list; entry; entry = entry->Next) {
    const unsigned char* a = entry->Address;
    // The user sees the hardware address while the item's data keeps the name that opening the
    // interface needs. Address bytes 0, 27, 33, 10, 11, 12 show as "00:1b:21:0a:0b:0c". A null
    // name becomes an empty text.
    cbDevice->addItem(FormatText(QStringLiteral("%.2x:%.2x:%.2x:%.2x:%.2x:%.2x"),
                                 {int(a[0]), int(a[1]), int(a[2]), int(a[3]), int(a[4]), int(a[5])}),
                      AnsiToText(QByteArray(entry->Name ? entry->Name : "")));
  }
  // Freed only after the loop, since every step reads Next, Name and Address from the list; the
  // combo box holds texts of its own by now.
  if (library->EthernetIFFree) library->EthernetIFFree(list);
}

void TMambaNetRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IMambaNetRemote> remote = Supports<IMambaNetRemote>(Object());
  if (!remote) return;
  switch (remote->GetCommunicationMode()) {
    case cmTCP:
      rbTCP->setChecked(true);
      break;
    case cmUDP:
      rbUDP->setChecked(true);
      break;
    case cmEthernet:
      rbEthernet->setChecked(true);
      break;
  }
  // The stored device is matched against the items' data, not the address shown. findData answers
  // -1 for a device the list lacks, and the first entry is then selected.
  const int device = cbDevice->findData(remote->GetEthernetDevice());
  cbDevice->setCurrentIndex(device >= 0 ? device : 0);
  for (int row = 0; row < MAMBANET_ACTUATOR_COUNT; ++row)
    for (const bool state : {true, false})
      SetCommandCell(sgCommands, row, state ? kOnColumn : kOffColumn, remote->GetActuatorCommand(row, state));
}

void TMambaNetRemoteConfigForm::DoSave() {
  EndCommandEdit(sgCommands);
  TBaseConfigForm::DoSave();
  const Ref<IMambaNetRemote> remote = Supports<IMambaNetRemote>(Object());
  if (!remote) return;
  // TCP is the fallback when neither of the other two buttons is checked.
  remote->SetCommunicationMode(rbUDP->isChecked() ? cmUDP : rbEthernet->isChecked() ? cmEthernet : cmTCP);
  remote->SetEthernetDevice(cbDevice->currentIndex() >= 0 ? cbDevice->currentData().toString() : QString());
  for (int row = 0; row < MAMBANET_ACTUATOR_COUNT; ++row)
    for (const bool state : {true, false})
      remote->SetActuatorCommand(row, state, CommandCell(sgCommands, row, state ? kOnColumn : kOffColumn));
}
