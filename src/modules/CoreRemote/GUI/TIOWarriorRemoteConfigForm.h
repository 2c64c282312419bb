#pragma once

#include "modules/CoreRemote/IHidController.h"

#include "GUI/Config/TBaseConfigForm.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QTabWidget;
class QTableWidget;

// "IO-Warrior Configuration": the board (one of the IO-Warriors found, by kind and serial number)
// and, on the tabs "Port On" and "Port Off", one command row per bit of its input reports. Another
// board keeps the rows both have and takes the rest from the remote; saving stores the board's
// serial number and the rows.
class TIOWarriorRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TIOWarriorRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QGroupBox* gbDevice;
  QComboBox* cbDevice;
  QTabWidget* pcPorts;
  // Index 0 "Port On", 1 "Port Off"; row n is pin n.
  QTableWidget* lvPorts[2];

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  QTableWidget* CreatePortList(const QString& iName);
  // One row per pin of the selected board: rows beyond cut, missing ones from the remote's lists.
  void FitRowsToSelectedDevice();

  std::vector<THidDeviceInfo> fDevices;
};
