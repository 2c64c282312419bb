/*
 * Shows the settings of a Winamp DSP plug-in that cannot run here. The one control it adds,
 * btnConfig, follows the "Enabled" check box: cbEnabledClick sets its state, and DoLoad calls that
 * once the base class has loaded. A click on the button leads to a message, not to a plug-in
 * window.
 */
#include "modules/ExternalDSP/GUI/TBassWADSPPluginConfigForm.h"

#include "modules/ExternalDSP/GUI/ExternalDSPFileDialog.h"
#include "modules/ExternalDSP/IBassWADSPPlugin.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

const TConfigFormClass& TBassWADSPPluginConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBassWADSPPluginConfigForm, TBaseBassDSPPluginConfigForm>(
      QStringLiteral("TBassWADSPPluginConfigForm"), {SupportsObjectAttribute<IBassWADSPPlugin>()});
  return info;
}

bool TBassWADSPPluginConfigForm::PreConfigureObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                                    const Ref<IInterface>& iObject, void*) {
  QString file;
  if (!ChooseExternalDSPFile(Translate("Winamp DSP Plugin"), Translate("Winamp DSP plugins (*.dll)"),
                             QFileDialog::ExistingFile, file))
    return false;
  // Reached only with a chosen file; on cancel the object keeps its file name and the caller gets
  // false.
  Supports<IBassWADSPPlugin>(iObject)->SetFilename(file);
  return true;
}

TBassWADSPPluginConfigForm::TBassWADSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      btnConfig(new QPushButton(Translate("Show Plugin Configuration"), tsSettings)) {
  btnConfig->setObjectName(QStringLiteral("btnConfig"));
  // Keeps Enter from pressing this button when the focus is elsewhere in the dialog.
  btnConfig->setAutoDefault(false);
  SettingsLayout()->addWidget(btnConfig, 0, Qt::AlignLeft);
  SettingsLayout()->addStretch();
  connect(btnConfig, &QPushButton::clicked, this, [this] { btnConfigClick(); });
}

void TBassWADSPPluginConfigForm::DoLoad() {
  TBaseBassDSPPluginConfigForm::DoLoad();
  // Called directly so that the button matches the loaded check box even if loading it causes no
  // click.
  cbEnabledClick();
}

void TBassWADSPPluginConfigForm::cbEnabledClick() {
  TBaseBassDSPPluginConfigForm::cbEnabledClick();
  // No Winamp DSP library ever loads here, so there is no handle to wait for: the button answers
  // whenever the plug-in is switched on.
  btnConfig->setEnabled(cbEnabled->isChecked());
}

void TBassWADSPPluginConfigForm::btnConfigClick() {
  const Ref<IBassWADSPPlugin> plugin = Supports<IBassWADSPPlugin>(Object());
  // The message names the file without its folder, so "/opt/dsp/enhancer.dll" appears as
  // "enhancer.dll". The name is cut from the path as text, so the file need not exist.
  ShowMessage(FormatText(Translate("Winamp DSP plugins do not run on this system. The settings of %s are "
                                   "kept with the plugin but cannot be shown."),
                         {QFileInfo(plugin->GetFilename()).fileName()}));
}
