/*
 * Edits the commands of up to 256 buttons while showing only as many rows as the selected device
 * has. fCommands is the working copy: DoLoad fills it, TakeRows writes the visible cells back to
 * it, and ShowButtonsOfSelectedDevice rebuilds the rows from it, so commands of hidden buttons
 * survive a device change and are saved too. The combo box has one entry more than fDevices, so
 * entry n is device n - 1, while fButtonCounts has an element for the first entry as well.
 */
#include "modules/CoreRemote/GUI/TJoystickRemoteConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/TComboBoxEditLink.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPressedColumn = 1;
constexpr int kReleasedColumn = 2;
constexpr int kUnknownButtonCount = 256;

}  // namespace

const TConfigFormClass& TJoystickRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TJoystickRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TJoystickRemoteConfigForm"), {SupportsObjectAttribute<IJoystickRemote>()});
  return info;
}

TJoystickRemoteConfigForm::TJoystickRemoteConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Joystick/Gamepad Configuration"));
  gbDevice = new QGroupBox(Translate("Device"), pnlMain);
  cbDevice = new QComboBox(gbDevice);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  (new QVBoxLayout(gbDevice))->addWidget(cbDevice);
  cbDevice->addItem(Translate("(First available device)"));
  fButtonCounts.push_back(kUnknownButtonCount);
  // Each device is opened once to count its buttons.
  fDevices = JoystickDevices(Instance()->GetConfig());
  for (const TJoystickDevice& device : fDevices) {
    cbDevice->addItem(device.Name);
    fButtonCounts.push_back(JoystickButtonCount(device.Path));
  }

  lvButtons = new QTableWidget(0, 3, pnlMain);
  lvButtons->setObjectName(QStringLiteral("lvButtons"));
  lvButtons->setHorizontalHeaderLabels({Translate("Button"), Translate("Pressed"), Translate("Released")});
  lvButtons->verticalHeader()->hide();
  lvButtons->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Must follow the call above, which sets the mode of all columns and would otherwise stretch
  // this one too.
  lvButtons->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // A command cell edits as soon as it is selected.
  lvButtons->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AllEditTriggers);
  lvButtons->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* commands = new TComboBoxEditLink(Instance()->GetCommandList(), lvButtons);
  lvButtons->setItemDelegateForColumn(kPressedColumn, commands);
  lvButtons->setItemDelegateForColumn(kReleasedColumn, commands);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbDevice);
  layout->addWidget(lvButtons, 1);
  connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { ShowButtonsOfSelectedDevice(); });
}

void TJoystickRemoteConfigForm::TakeRows() {
  // An open editor's text counts.
  lvButtons->setCurrentIndex(QModelIndex());
  for (int row = 0; row < lvButtons->rowCount(); ++row) {
    auto& commands = fCommands[std::size_t(row)];
    // Index 1 is the pressed command and 0 the released one, the reverse of the column order.
    commands[1] = lvButtons->item(row, kPressedColumn)->text();
    commands[0] = lvButtons->item(row, kReleasedColumn)->text();
  }
}

void TJoystickRemoteConfigForm::ShowButtonsOfSelectedDevice() {
  // Must come before the row count changes. Going from 12 buttons to 4 drops rows 4 to 11, but
  // their text is by then in fCommands and returns when the larger device is selected again.
  TakeRows();
  const int entry = cbDevice->currentIndex();
  // No selected entry means no rows; the cap keeps each row a valid index into fCommands.
  const int count =
      entry >= 0 ? std::min(fButtonCounts[std::size_t(entry)], IJoystickRemote::kButtonCount) : 0;
  lvButtons->setRowCount(count);
  for (int row = 0; row < count; ++row) {
    auto* button = new QTableWidgetItem(QString::number(row + 1));
    button->setFlags(button->flags() & ~Qt::ItemIsEditable);
    lvButtons->setItem(row, 0, button);
    lvButtons->setItem(row, kPressedColumn, new QTableWidgetItem(fCommands[std::size_t(row)][1]));
    lvButtons->setItem(row, kReleasedColumn, new QTableWidgetItem(fCommands[std::size_t(row)][0]));
  }
}

void TJoystickRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IJoystickRemote> remote = Supports<IJoystickRemote>(Object());
  if (!remote) return;
  fCommands = remote->GetCommands();
  const QUuid id = QUuid::fromString(remote->GetGUID());
  int entry = 0;
  // IDs are compared as UUIDs, so letter case doesn't matter. An empty, unreadable or unmatched ID
  // leaves entry 0; among equal IDs the last device wins.
  for (std::size_t i = 0; i < fDevices.size() && !id.isNull(); ++i)
    if (QUuid::fromString(fDevices[i].ID) == id) entry = int(i) + 1;
  // The rows are shown anew from the loaded table, not taken from the ones shown before.
  lvButtons->setRowCount(0);
  // The signal would build the rows a second time; the direct call below also covers an unchanged
  // entry, which sends no signal.
  const QSignalBlocker quiet(cbDevice);
  cbDevice->setCurrentIndex(entry);
  ShowButtonsOfSelectedDevice();
}

void TJoystickRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IJoystickRemote> remote = Supports<IJoystickRemote>(Object());
  if (!remote) return;
  TakeRows();
  const int entry = cbDevice->currentIndex();
  // Entry 0 stores an empty ID; entry 2 stores that of fDevices[1].
  remote->SetGUID(entry > 0 ? fDevices[std::size_t(entry - 1)].ID : QString());
  remote->SetCommands(fCommands);
}
