#pragma once

#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"

class QTableWidget;

// "D&R Airlab Configuration": the serial port on "Communication", the On and Off commands of the
// 16 channels on "Channels" and of the two ON AIR signals on "On Air", each chosen from the
// instance's commands or typed.
class TAirlabRemoteConfigForm : public TBaseComPortRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAirlabRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance);

  // Columns "Ch #", "On", "Off".
  QTableWidget* sgChannels;
  // Columns "Signal", "On", "Off".
  QTableWidget* sgOnAir;

protected:
  void DoLoad() override;
  void DoSave() override;
};
