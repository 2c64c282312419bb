#pragma once

#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"
#include "modules/Audio/DSPPluginTypes.h"

class IParameterizedDSPPlugin;
class QPushButton;
class TDSPParameterPanel;

// The dialog of every parameterized plug-in, its rows built from the plug-in's parameter list (see
// TDSPParameterPanel); each edit is sent to the plug-in at once. "Load Defaults" asks first;
// Cancel puts back every value read when the dialog opened.
class TBaseParameterizedDSPPluginConfigForm : public TBaseBassDSPPluginConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseParameterizedDSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                        const Ref<IInstanceData>& iInstance);

  void btnDefaultValuesClick();

  TDSPParameterPanel* const pnlParameters;
  QWidget* const pnlPresets;
  QPushButton* const btnDefaultValues;

protected:
  TBaseParameterizedDSPPluginConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                        const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoCancel() override;

private:
  Ref<IParameterizedDSPPlugin> ParameterizedPlugin() const;

  TDSPParameterList fParameterList;
  TDSPParameterValues fOriginalParameters;
};
