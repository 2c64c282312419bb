#pragma once

#include "modules/DMAX/DMAXTypes.h"

#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"

#include <array>

class QTableWidget;

// "D.MAX Interface Configuration": the serial port; on "Commands" a page per key (Fader, PFL,
// Next, OPT) with the ON and OFF commands of channels 1 to 32; on "Volume" the volume command of
// each channel. Commands are chosen from the instance's commands or typed.
class TDMAXRemoteConfigForm : public TBaseComPortRemoteConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDMAXRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance);

  QTabWidget* tcKeys;
  // Per key, columns "Channel", "ON", "OFF".
  std::array<QTableWidget*, kDMAXKeyCount> sgCommands{};
  // Columns "Channel", "Command".
  QTableWidget* lvVolume;

protected:
  void DoLoad() override;
  void DoSave() override;
};
