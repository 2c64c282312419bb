/*
 * Lets the user pick a connected board and edit an on-command and an off-command for each of its
 * pins. The constructor lists the boards once into fDevices in combo box order, so an entry's
 * index finds its device. Edits stay in the tables until DoSave writes them to the remote. Rows
 * are made in FitRowsToSelectedDevice, which runs on a board change and at the end of a load,
 * after DoLoad has emptied the tables.
 */
#include "modules/CoreRemote/GUI/TIOWarriorRemoteConfigForm.h"

#include "modules/CoreRemote/IIOWarriorRemote.h"
#include "modules/CoreRemote/IOWarriorDevices.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/TComboBoxEditLink.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

const TConfigFormClass& TIOWarriorRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TIOWarriorRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TIOWarriorRemoteConfigForm"), {SupportsObjectAttribute<IIOWarriorRemote>()});
  return info;
}

TIOWarriorRemoteConfigForm::TIOWarriorRemoteConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("IO-Warrior Configuration"));
  gbDevice = new QGroupBox(Translate("Device"), pnlMain);
  cbDevice = new QComboBox(gbDevice);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  (new QVBoxLayout(gbDevice))->addWidget(cbDevice);
  fDevices = IOWarriorDevices();
  // The report length in bytes times 8 gives the number shown: 3-byte reports appear as
  // IO-Warrior24, 5-byte ones as IO-Warrior40.
  for (const THidDeviceInfo& device : fDevices)
    cbDevice->addItem(
        FormatText(Translate("IO-Warrior%d (%s)"), {8 * device.InputReportLength, device.Serial}));
  // Adding the first entry to an empty combo box selects it; this takes the selection back, so no
  // board counts as chosen before the load.
  cbDevice->setCurrentIndex(-1);

  pcPorts = new QTabWidget(pnlMain);
  lvPorts[0] = CreatePortList(QStringLiteral("lvPortOn"));
  lvPorts[1] = CreatePortList(QStringLiteral("lvPortOff"));
  pcPorts->addTab(lvPorts[0], Translate("Port On"));
  pcPorts->addTab(lvPorts[1], Translate("Port Off"));

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbDevice);
  layout->addWidget(pcPorts, 1);
  connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { FitRowsToSelectedDevice(); });
}

QTableWidget* TIOWarriorRemoteConfigForm::CreatePortList(const QString& iName) {
  auto* list = new QTableWidget(0, 2, pcPorts);
  list->setObjectName(iName);
  list->setHorizontalHeaderLabels({Translate("Port"), Translate("Command")});
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  list->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AllEditTriggers);
  list->setItemDelegateForColumn(1, new TComboBoxEditLink(Instance()->GetCommandList(), list));
  return list;
}

void TIOWarriorRemoteConfigForm::FitRowsToSelectedDevice() {
  const Ref<IIOWarriorRemote> remote = Supports<IIOWarriorRemote>(Object());
  const int entry = cbDevice->currentIndex();
  const int rows = entry >= 0 ? 8 * fDevices[std::size_t(entry)].InputReportLength : 0;
  for (int list = 0; list < 2; ++list) {
    QTableWidget& ports = *lvPorts[list];
    // Leaving the current cell closes its editor, so text being typed reaches the cell before rows
    // are cut.
    ports.setCurrentIndex(QModelIndex());
    // From 24 to 40 pins, rows 0 to 23 keep their text and 24 to 39 are filled below; from 40 to
    // 24, nothing is filled and the cut rows' text is gone.
    const int kept = std::min(ports.rowCount(), rows);
    ports.setRowCount(rows);
    const Ref<IStrings> commands =
        remote ? (list == 0 ? remote->GetPortOn() : remote->GetPortOff()) : Ref<IStrings>();
    for (int row = kept; row < rows; ++row) {
      auto* port = new QTableWidgetItem(QString::number(row));
      port->setFlags(port->flags() & ~Qt::ItemIsEditable);
      ports.setItem(row, 0, port);
      ports.setItem(
          row, 1,
          new QTableWidgetItem(commands && row < commands->GetCount() ? commands->GetItem(row) : QString()));
    }
  }
}

void TIOWarriorRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IIOWarriorRemote> remote = Supports<IIOWarriorRemote>(Object());
  if (!remote) return;
  const QString serial = remote->GetSerial();
  int entry = -1;
  for (std::size_t i = 0; i < fDevices.size() && entry < 0; ++i)
    if (fDevices[i].Serial == serial) entry = int(i);
  // With no rows left, kept is 0 and the remote fills each row, so nothing survives from an
  // earlier load.
  for (QTableWidget* list : lvPorts) list->setRowCount(0);
  cbDevice->setCurrentIndex(entry);
  // setCurrentIndex signals only a change, so an unchanged entry would leave the tables empty;
  // after a signal, this call finds the rows in place and adds none.
  FitRowsToSelectedDevice();
}

void TIOWarriorRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IIOWarriorRemote> remote = Supports<IIOWarriorRemote>(Object());
  if (!remote) return;
  const int entry = cbDevice->currentIndex();
  remote->SetSerial(entry >= 0 ? fDevices[std::size_t(entry)].Serial : QString());
  for (int list = 0; list < 2; ++list) {
    QTableWidget& ports = *lvPorts[list];
    // An open editor's text counts.
    ports.setCurrentIndex(QModelIndex());
    const Ref<IStrings> commands = list == 0 ? remote->GetPortOn() : remote->GetPortOff();
    // The remote hands out its own lists, so they are changed in place without a setter; adding in
    // row order makes the index the pin.
    commands->Clear();
    for (int row = 0; row < ports.rowCount(); ++row) commands->Add(ports.item(row, 1)->text());
  }
}
