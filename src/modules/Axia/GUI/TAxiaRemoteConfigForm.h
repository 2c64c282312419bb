#pragma once

#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

class QTableWidget;

// The Axia GPIO remote's dialog: the connection, and on "GPO Events" one row per port and pin
// (the five pins of port 1 first) with the commands of its change to high and to low, chosen from
// the instance's commands or typed.
class TAxiaRemoteConfigForm : public TBaseTCPRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAxiaRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance);

  QWidget* tsEvents;
  // Columns "#", "Pin", "High", "Low".
  QTableWidget* lvEvents;

protected:
  void DoLoad() override;
  void DoSave() override;
};
