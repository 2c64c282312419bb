/*
 * Edits a MIDI remote: its device, its commands on a working copy, and a live monitor from which
 * commands can be learned. Module messages pass through fQueue to MessageArrived, which keeps
 * fEntries and the rows of lvMonitor in step; a double-click leads to LearnFromRow, which adds to
 * fCommands. DoLoad fills the form from the remote and DoSave writes device and commands back. The
 * monitor acquires the device itself unless the remote is running, and fAcquiredDevice records
 * what MonitorToggled or the destructor has to release.
 */
#include "modules/MIDI/GUI/TMidiRemoteConfigForm.h"

#include "modules/MIDI/GUI/MidiHexText.h"
#include "modules/MIDI/GUI/TEditMidiCommandsForm.h"
#include "modules/MIDI/IMidiModule.h"
#include "modules/MIDI/IMidiRemote.h"
#include "modules/MIDI/MidiMessages.h"
#include "modules/MIDI/TMidiCommand.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

const TConfigFormClass& TMidiRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TMidiRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TMidiRemoteConfigForm"), {SupportsObjectAttribute<IMidiRemote>()});
  return info;
}

TMidiRemoteConfigForm::TMidiRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fModule(GetModule<IMidiModule>(iInstance, false)),
      fCommands(MakeRef<TMidiCommandList>(iInstance, true)) {
  setWindowTitle(Translate("MIDI Configuration"));
  pcMain = new QTabWidget(pnlMain);
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));

  gbDevice = new QGroupBox(Translate("Device"), general);
  cbDevice = new QComboBox(gbDevice);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  // The names come in device-number order, so an index in cbDevice is the device number. Without a
  // module the list starts empty.
  if (fModule) cbDevice->addItems(fModule->GetInputDevices());
  (new QVBoxLayout(gbDevice))->addWidget(cbDevice);

  gbMonitor = new QGroupBox(Translate("Monitor"), general);
  cbMonitor = new QCheckBox(Translate("Enable Monitor"), gbMonitor);
  cbMonitor->setObjectName(QStringLiteral("cbMonitor"));
  lvMonitor = new QTreeWidget(gbMonitor);
  lvMonitor->setObjectName(QStringLiteral("lvMonitor"));
  lvMonitor->setRootIsDecorated(false);
  lvMonitor->setHeaderLabels({Translate("Status/Channel"), Translate("Data1"), Translate("Data2")});
  auto* monitor = new QVBoxLayout(gbMonitor);
  monitor->addWidget(cbMonitor);
  monitor->addWidget(lvMonitor);
  monitor->addWidget(
      new QLabel(Translate("Double-click a message to add it to the command list."), gbMonitor));

  auto* page = new QVBoxLayout(general);
  page->addWidget(gbDevice);
  page->addWidget(gbMonitor, 1);

  auto* commands = new QWidget(pcMain);
  pcMain->addTab(commands, Translate("Commands"));
  fCommandsPage = static_cast<TEditMidiCommandsForm*>(
      TEditMidiCommandsForm::FormClassInfo().CreatePage(commands, true, Instance()));
  fCommandsPage->SetList(fCommands);
  (new QVBoxLayout(commands))->addWidget(fCommandsPage);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  fQueue =
      std::make_unique<TMainThreadMessageQueue>(Instance(), false, QStringLiteral("TMidiRemoteConfigForm"));
  // Widgets may be touched only on the GUI thread, so messages reach the form through the queue
  // and not straight from the module.
  fQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { MessageArrived(iMessage); });
  if (const Ref<IObservable> module = Supports<IObservable>(fModule)) fQueue->BeginObserve(module.Get());

  // Connected after the boxes are filled, so that filling them does not call the handlers.
  connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { DeviceChanged(); });
  connect(cbMonitor, &QCheckBox::toggled, this, [this](bool iChecked) { MonitorToggled(iChecked); });
  connect(lvMonitor, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* iItem) { LearnFromRow(lvMonitor->indexOfTopLevelItem(iItem)); });
}

TMidiRemoteConfigForm::~TMidiRemoteConfigForm() {
  // Covers a form destroyed with the monitor still on; once done() has unchecked it,
  // fAcquiredDevice is -1 and nothing is released twice. An exception must not leave a destructor,
  // hence the catch.
  if (fAcquiredDevice >= 0 && fModule) {
    try {
      fModule->ReleaseInputDevice(fAcquiredDevice);
    } catch (const Exception&) {
      // Nothing is left to undo in a dialog that goes.
    }
  }
  if (const Ref<IObservable> module = Supports<IObservable>(fModule)) fQueue->EndObserve(module.Get());
}

void TMidiRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  setWindowTitle(Translate("MIDI Configuration"));
  const Ref<IMidiRemote> remote = Supports<IMidiRemote>(Object());
  if (!remote) return;
  const int device = remote->GetDevice();
  if (device >= 0 && device < cbDevice->count()) {
    cbDevice->setCurrentIndex(device);
  } else {
    // With two devices listed and 5 stored, the extra entry gets index 2. SelectedDevice answers
    // -1 for it, so DoSave writes the 5 back from fMissingDevice.
    fMissingDevice = device;
    cbDevice->addItem(FormatText(Translate("Device %d (not available)"), {device}));
    cbDevice->setCurrentIndex(cbDevice->count() - 1);
  }
  // Copied as configuration, so edits in the form do not reach the remote's live list before
  // DoSave.
  fCommands->SetConfig(remote->GetCommands()->GetConfig());
  fRemoteRunning = remote->GetActive() && remote->GetEnabled();
  if (fRemoteRunning) {
    // The running remote has the device open already: the box shows the monitor as on without an
    // acquisition, and both controls are locked.
    const QSignalBlocker blocker(cbMonitor);
    cbMonitor->setChecked(true);
    cbMonitor->setEnabled(false);
    cbDevice->setEnabled(false);
  } else {
    cbMonitor->setEnabled(SelectedDevice() >= 0);
  }
}

void TMidiRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IMidiRemote> remote = Supports<IMidiRemote>(Object());
  if (!remote) return;
  remote->SetDevice(SelectedDevice() >= 0 ? SelectedDevice() : fMissingDevice);
  remote->GetCommands()->SetConfig(fCommands->GetConfig());
}

// Unchecking runs MonitorToggled, which releases the device before the base class ends the dialog.
// With a running remote the form acquired nothing, so the box is left alone.
void TMidiRemoteConfigForm::done(int iResult) {
  if (!fRemoteRunning) cbMonitor->setChecked(false);
  TBaseConfigForm::done(iResult);
}

// Asks the module for its list on each call. -1 means no module, no selection or the "not
// available" entry, whose index lies past the real devices.
int TMidiRemoteConfigForm::SelectedDevice() const {
  const int index = cbDevice->currentIndex();
  return fModule && index >= 0 && index < fModule->GetInputDevices().size() ? index : -1;
}

void TMidiRemoteConfigForm::DeviceChanged() {
  if (fRemoteRunning) return;
  cbMonitor->setEnabled(SelectedDevice() >= 0);
}

void TMidiRemoteConfigForm::MonitorToggled(bool iChecked) {
  if (fRemoteRunning || !fModule) return;
  if (iChecked) {
    lvMonitor->clear();
    fEntries.clear();
    const int device = SelectedDevice();
    try {
      fModule->AcquireInputDevice(device);
    } catch (const Exception& error) {
      // Blocked, because unchecking would otherwise call this method again from within itself.
      // fAcquiredDevice is still -1, so there is nothing to release.
      const QSignalBlocker blocker(cbMonitor);
      cbMonitor->setChecked(false);
      QMessageBox::critical(this, windowTitle(), error.Message());
      return;
    }
    // Recorded only after the acquisition succeeded. Locking the device box keeps its index equal
    // to the monitored device, which MessageArrived relies on.
    fAcquiredDevice = device;
    cbDevice->setEnabled(false);
  } else if (fAcquiredDevice >= 0) {
    const int device = fAcquiredDevice;
    // Cleared before the call, so that if the release raises, the destructor does not try it a
    // second time.
    fAcquiredDevice = -1;
    fModule->ReleaseInputDevice(device);
    cbDevice->setEnabled(true);
  }
}

void TMidiRemoteConfigForm::MessageArrived(const Ref<IBaseMessage>& iMessage) {
  // Observers hear of every open device, not just the selected one, and a queued message may still
  // come after the box is unchecked; both are dropped here. Item 0 is the device index in both
  // message types.
  if (!cbMonitor->isChecked() || iMessage->GetData(0).toInt() != cbDevice->currentIndex()) return;
  TMonitorEntry entry;
  if (iMessage->GetMessageType() == kMidiMessage) {
    entry.Status = std::uint8_t(iMessage->GetData(1).toInt());
    entry.Data1 = std::uint8_t(iMessage->GetData(2).toInt());
    entry.Data2 = std::uint8_t(iMessage->GetData(3).toInt());
  } else if (iMessage->GetMessageType() == kMidiSysEx) {
    entry.SysEx = true;
    entry.Bytes = iMessage->GetData(1).toByteArray();
  } else {
    return;
  }
  // Entry and row are added together here and cleared together in MonitorToggled, so row n of
  // lvMonitor belongs to fEntries[n].
  fEntries.push_back(entry);
  AddRow(entry);
}

void TMidiRemoteConfigForm::AddRow(const TMonitorEntry& iEntry) {
  auto* row = new QTreeWidgetItem(lvMonitor);
  if (iEntry.SysEx) {
    row->setText(0, QStringLiteral("SYSEX"));
    row->setText(2, QString::fromLatin1(iEntry.Bytes.toHex(' ').toUpper()));
  } else {
    row->setText(0, MidiHexByte(iEntry.Status));
    row->setText(1, MidiHexByte(iEntry.Data1));
    row->setText(2, MidiHexByte(iEntry.Data2));
  }
}

bool TMidiRemoteConfigForm::LearnFromRow(int iRow) {
  // The sign is tested first, because the cast would turn -1, the index of an unknown item, into a
  // huge number.
  if (iRow < 0 || std::size_t(iRow) >= fEntries.size()) return false;
  TMonitorEntry& entry = fEntries[std::size_t(iRow)];
  if (entry.SysEx) {
    QMessageBox::information(this, windowTitle(), Translate("SYSEX messages cannot be used for commands."));
    return false;
  }
  const Ref<TMidiCommand> command = MakeRef<TMidiCommand>(Instance());
  command->SetStatus(entry.Status);
  command->SetData1(entry.Data1);
  command->SetData2(entry.Data2);
  command->SetData2Condition(dcEquals);
  // The command is opened for editing before it joins the list, so a false result discards it and
  // leaves fCommands unchanged.
  if (!ConfigureObjectByAdapter(Instance(), Ref<IInterface>(Ref<IMidiCommand>(command)), nullptr))
    return false;
  fCommands->Add(Ref<IMidiCommand>(command));
  entry.Added = true;
  lvMonitor->topLevelItem(iRow)->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
  return true;
}
