#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

class IMidiCommandList;
class IMidiModule;
class TEditMidiCommandsForm;
class TMessageQueue;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "MIDI Configuration": the input device, a monitor of the messages it sends (checking "Enable
// Monitor" opens the device for the form unless the running remote has it open already) and the
// commands, edited on a working copy that OK stores. Double-clicking a received message makes a
// command for exactly that message and opens it for editing. A stored device the computer lacks
// shows as "Device %d (not available)" and stays unless another is picked.
class TMidiRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMidiRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance);
  ~TMidiRemoteConfigForm() override;

  // Makes a command of the monitor row (the learn mode); whether one was added.
  bool LearnFromRow(int iRow);
  const Ref<IMidiCommandList>& WorkingCommands() const { return fCommands; }

  QTabWidget* pcMain;
  QGroupBox* gbDevice;
  QComboBox* cbDevice;
  QGroupBox* gbMonitor;
  QCheckBox* cbMonitor;
  QTreeWidget* lvMonitor;
  TEditMidiCommandsForm* fCommandsPage;

protected:
  void DoLoad() override;
  void DoSave() override;
  void done(int iResult) override;

private:
  struct TMonitorEntry {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    bool SysEx = false;
    QByteArray Bytes;
    bool Added = false;
  };

  void MonitorToggled(bool iChecked);
  void DeviceChanged();
  void MessageArrived(const Ref<IBaseMessage>& iMessage);
  void AddRow(const TMonitorEntry& iEntry);
  int SelectedDevice() const;

  Ref<IMidiModule> fModule;
  Ref<IMidiCommandList> fCommands;
  std::unique_ptr<TMessageQueue> fQueue;
  std::vector<TMonitorEntry> fEntries;
  // The running remote holds the device; the form acquired it (and must release it).
  bool fRemoteRunning = false;
  int fAcquiredDevice = -1;
  // The stored device when the computer does not list it; -1 otherwise.
  int fMissingDevice = -1;
};
