#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QSpinBox;
class QTableWidget;

// "Configure K8055 Remote": the board's address and update interval, and for each of the five
// inputs the command when it goes on and when it goes off, chosen from the instance's commands or
// typed.
class TK8055RemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TK8055RemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                         const Ref<IInstanceData>& iInstance);

  QGroupBox* gbGeneral;
  QSpinBox* seDeviceAddress;
  QSpinBox* seUpdateInterval;
  // Row n is input n + 1; index 0 the "on" list, 1 the "off" list.
  QTableWidget* lvCommands[2];

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  QTableWidget* CreateCommandList(const QString& iTitle, const QString& iName);
};
