/*
 * Extends the plug-in dialog with a panel of parameter rows and a button that loads the defaults.
 * DoLoad fetches the parameter list and the current values, keeps both, and fills the panel. An
 * edited row is passed to the plug-in by its index, so the panel, the value lists and the plug-in
 * must agree on the order of the parameters. DoCancel writes the kept values back after the base
 * dialog has restored the enabled state.
 */
#include "modules/Audio/GUI/TBaseParameterizedDSPPluginConfigForm.h"

#include "modules/Audio/GUI/TDSPParameterPanel.h"
#include "modules/Audio/IParameterizedDSPPlugin.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const TConfigFormClass& TBaseParameterizedDSPPluginConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseParameterizedDSPPluginConfigForm, TBaseBassDSPPluginConfigForm>(
          QStringLiteral("TBaseParameterizedDSPPluginConfigForm"),
          {SupportsObjectAttribute<IParameterizedDSPPlugin>()});
  return info;
}

TBaseParameterizedDSPPluginConfigForm::TBaseParameterizedDSPPluginConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseParameterizedDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// The base constructor has already made tsSettings and its layout, so the new widgets can take the
// tab as parent and land below the enable box.
TBaseParameterizedDSPPluginConfigForm::TBaseParameterizedDSPPluginConfigForm(
    const TConfigFormClass& iClass, QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
    const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(iClass, iOwner, iData, iObject, iInstance),
      pnlParameters(new TDSPParameterPanel(tsSettings)),
      pnlPresets(new QWidget(tsSettings)),
      btnDefaultValues(new QPushButton(Translate("Load Defaults"), pnlPresets)) {
  pnlParameters->setObjectName(QStringLiteral("pnlParameters"));
  pnlPresets->setObjectName(QStringLiteral("pnlPresets"));
  btnDefaultValues->setObjectName(QStringLiteral("btnDefaultValues"));
  btnDefaultValues->setFixedSize(152, 27);
  // Qt makes push buttons in a dialog auto-default; without this, Return pressed in the dialog
  // could trigger the button.
  btnDefaultValues->setAutoDefault(false);
  auto* presets = new QHBoxLayout(pnlPresets);
  presets->setContentsMargins(0, 3, 0, 3);
  presets->addStretch();
  presets->addWidget(btnDefaultValues);
  // The stretch of 1 gives spare height to the parameter rows, while the button row keeps its own
  // height.
  SettingsLayout()->addWidget(pnlParameters, 1);
  SettingsLayout()->addWidget(pnlPresets);
  pnlParameters->OnChange = [this](int iIndex, const TDSPParameterValue& iValue) {
    ParameterizedPlugin()->SetParameter(iIndex, iValue);
  };
  connect(btnDefaultValues, &QPushButton::clicked, this, [this] { btnDefaultValuesClick(); });
}

Ref<IParameterizedDSPPlugin> TBaseParameterizedDSPPluginConfigForm::ParameterizedPlugin() const {
  return Supports<IParameterizedDSPPlugin>(Object());
}

void TBaseParameterizedDSPPluginConfigForm::DoLoad() {
  TBaseBassDSPPluginConfigForm::DoLoad();
  const Ref<IParameterizedDSPPlugin> plugin = ParameterizedPlugin();
  if (!plugin) return;
  fParameterList = plugin->GetParameterList();
  // Taken before the panel gets its rows, so no edit made there can slip into the values Cancel
  // restores.
  fOriginalParameters = plugin->GetAllParameters();
  pnlParameters->SetParameters(fParameterList, plugin->GetAllParameters());
}

void TBaseParameterizedDSPPluginConfigForm::btnDefaultValuesClick() {
  if (!ConfirmYesNo(Translate("Load default values?"))) return;
  TDSPParameterValues defaults;
  // Collected in list order, one value per parameter, which is the form SetAllParameters and
  // SetValues take.
  for (const TDSPParameter& parameter : fParameterList) defaults.push_back(parameter.DefaultValue);
  ParameterizedPlugin()->SetAllParameters(defaults);
  // The panel is given the same values, so its rows match what the plug-in was just sent.
  // fOriginalParameters stays as it was, and Cancel therefore undoes loading the defaults too.
  pnlParameters->SetValues(defaults);
}

void TBaseParameterizedDSPPluginConfigForm::DoCancel() {
  TBaseBassDSPPluginConfigForm::DoCancel();
  if (const Ref<IParameterizedDSPPlugin> plugin = ParameterizedPlugin()) plugin->SetAllParameters(fOriginalParameters);
}
