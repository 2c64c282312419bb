#pragma once

#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"

#include <cstdint>

class QPushButton;

// The dialog of a Winamp DSP plug-in of a stored configuration. Such plug-ins do not run on Linux:
// the dialog keeps "Enabled" and the file, and "Show Plugin Configuration" (usable while the
// plug-in is attached and turned on) says that the plug-in's own settings are kept but cannot be
// shown. A new plug-in asks for its file first.
class TBassWADSPPluginConfigForm : public TBaseBassDSPPluginConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // The file of a new plug-in: false (nothing is added) when the user cancels.
  static bool PreConfigureObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                 const Ref<IInterface>& iObject, void* iData);

  TBassWADSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  void cbEnabledClick() override;
  void btnConfigClick();

  QPushButton* const btnConfig;

protected:
  void DoLoad() override;
};
