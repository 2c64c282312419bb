#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

class QTableWidget;

// The WheatNet-IP mixer remote's dialog: the connection, and on "Input Commands" one row per input
// and switch change (the four of input 1 first) with its command, chosen from the instance's
// commands or typed.
class TWheatNetMixerRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TWheatNetMixerRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QWidget* tsInputCommands;
  // Columns "Input", "Function", "Command".
  QTableWidget* lvInputCommands;

protected:
  void DoLoad() override;
  void DoSave() override;
};
