#pragma once

#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"

class QTableWidget;

// The Sonifex S0 remote's dialog: the serial port, and on "Commands" a row per channel and event
// (the seven events of channel 1 first) with its command, chosen from the instance's commands or
// typed.
class TSonifexS0RemoteConfigForm : public TBaseComPortRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSonifexS0RemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  // Columns "Ch.", "Event", "Command".
  QTableWidget* sgCommands;

protected:
  void DoLoad() override;
  void DoSave() override;
};
