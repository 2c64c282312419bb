/*
 * Edits a board's address, its update interval and two commands per input. Unlike a table with an
 * edit delegate, each command cell holds a permanent, editable combo box, so the widgets
 * themselves carry the edited values. The constructor builds both lists with empty commands,
 * DoLoad copies the remote's settings into the widgets, and DoSave copies them back. Both do
 * nothing beyond the base class's part when the object is no K8055 remote.
 */
#include "modules/CoreRemote/GUI/TK8055RemoteConfigForm.h"

#include "modules/CoreRemote/IK8055Remote.h"
#include "modules/CoreRemote/TK8055Remote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rows of the command lists offer this many commands at once.
constexpr int kVisibleInputCommands = 16;

// The cast is unchecked: it holds because CreateCommandList puts a combo box into column 1 of each
// row.
QComboBox* CommandCell(QTableWidget* iList, int iRow) {
  return static_cast<QComboBox*>(iList->cellWidget(iRow, 1));
}

}  // namespace

const TConfigFormClass& TK8055RemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TK8055RemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TK8055RemoteConfigForm"), {SupportsObjectAttribute<IK8055Remote>()});
  return info;
}

TK8055RemoteConfigForm::TK8055RemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure K8055 Remote"));
  gbGeneral = new QGroupBox(Translate("General"), pnlMain);
  seDeviceAddress = new QSpinBox(gbGeneral);
  seDeviceAddress->setObjectName(QStringLiteral("seDeviceAddress"));
  seDeviceAddress->setRange(0, 3);
  seUpdateInterval = new QSpinBox(gbGeneral);
  seUpdateInterval->setObjectName(QStringLiteral("seUpdateInterval"));
  seUpdateInterval->setRange(0, 1000);
  seUpdateInterval->setSingleStep(10);
  // Only the arrows change them.
  for (QSpinBox* field : {seDeviceAddress, seUpdateInterval}) field->findChild<QLineEdit*>()->setReadOnly(true);
  auto* general = new QFormLayout(gbGeneral);
  general->addRow(Translate("Device address:"), seDeviceAddress);
  general->addRow(Translate("Update interval:"), seUpdateInterval);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbGeneral);
  lvCommands[0] = CreateCommandList(Translate("Command when Digital Input Goes ON"), QStringLiteral("lvOn"));
  lvCommands[1] = CreateCommandList(Translate("Command when Digital Input Goes OFF"), QStringLiteral("lvOff"));
  // Each list already sits in its titled group box, so it is the parent that joins the form's
  // layout, on above off.
  for (QTableWidget* list : lvCommands) layout->addWidget(list->parentWidget());
}

QTableWidget* TK8055RemoteConfigForm::CreateCommandList(const QString& iTitle, const QString& iName) {
  auto* group = new QGroupBox(iTitle, pnlMain);
  auto* list = new QTableWidget(TK8055Remote::kInputCount, 2, group);
  list->setObjectName(iName);
  list->setHorizontalHeaderLabels({Translate("Port"), Translate("Command")});
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  const Ref<IStrings> commands = Instance()->GetCommandList();
  for (int row = 0; row < TK8055Remote::kInputCount; ++row) {
    auto* port = new QTableWidgetItem(FormatText(Translate("Input %d"), {row + 1}));
    port->setFlags(port->flags() & ~Qt::ItemIsEditable);
    list->setItem(row, 0, port);
    auto* command = new QComboBox(list);
    command->setEditable(true);
    command->setMaxVisibleItems(kVisibleInputCommands);
    // Without a command list the boxes offer nothing but still take typed text.
    if (commands)
      for (int i = 0; i < commands->GetCount(); ++i) command->addItem(commands->GetItem(i));
    // The first item added to an empty combo box becomes its text; clearing it keeps an input
    // without a command from showing that one.
    command->setCurrentText(QString());
    list->setCellWidget(row, 1, command);
  }
  // Comes after the rows are filled, as the width is measured from their texts.
  list->resizeColumnToContents(0);
  (new QVBoxLayout(group))->addWidget(list);
  return list;
}

void TK8055RemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IK8055Remote> remote = Supports<IK8055Remote>(Object());
  if (!remote) return;
  // Spin boxes clamp what they are given to their range: a stored interval of 1500 shows as 1000,
  // and saving then writes 1000.
  seDeviceAddress->setValue(remote->GetDeviceAddress());
  seUpdateInterval->setValue(remote->GetUpdateInterval());
  // Rows count from 0 and inputs from 1: row 2 is input 3, with its on-command in lvCommands[0]
  // and its off-command in lvCommands[1].
  for (int row = 0; row < TK8055Remote::kInputCount; ++row)
    for (const bool state : {true, false})
      CommandCell(lvCommands[state ? 0 : 1], row)->setCurrentText(remote->GetCommand(row + 1, state));
}

void TK8055RemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IK8055Remote> remote = Supports<IK8055Remote>(Object());
  if (!remote) return;
  remote->SetDeviceAddress(seDeviceAddress->value());
  remote->SetUpdateInterval(seUpdateInterval->value());
  // currentText is what the box shows, picked or typed, so no editor has to be closed first; a
  // cleared box stores an empty command.
  for (int row = 0; row < TK8055Remote::kInputCount; ++row)
    for (const bool state : {true, false})
      remote->SetCommand(row + 1, state, CommandCell(lvCommands[state ? 0 : 1], row)->currentText());
}
