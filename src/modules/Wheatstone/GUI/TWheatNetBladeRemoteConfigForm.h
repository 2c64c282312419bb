#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

class QTableWidget;

// The WheatNet-IP BLADE remote's dialog: the connection, and on "SLIO" one row per SLIO port with
// the commands of its level going on and off, chosen from the instance's commands or typed.
class TWheatNetBladeRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TWheatNetBladeRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QWidget* tsSLIO;
  // Columns "SLIO", "ON", "OFF".
  QTableWidget* lvSLIO;

protected:
  void DoLoad() override;
  void DoSave() override;
};
