/*
 * Edits the parameters of a running LV2 effect. FormCreate takes the effect's handle, or has
 * LendChannel start the effect on the no-playback mixer, and ShowParameters then fills the panel
 * or shows a message instead. From there the panel's OnChange writes straight to the effect, so
 * Cancel has to write the values in fOriginalParameters back. The destructor undoes exactly what
 * LendChannel did, guided by fChannel and fActivated.
 */
#include "modules/ExternalDSP/GUI/TBassVSTPluginConfigForm.h"

#include "modules/Audio/GUI/TDSPParameterPanel.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixer.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/ExternalDSP/GUI/ExternalDSPFileDialog.h"
#include "modules/ExternalDSP/TBassVSTPlugin.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

const TConfigFormClass& TBassVSTPluginConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBassVSTPluginConfigForm, TBaseBassDSPPluginConfigForm>(
      QStringLiteral("TBassVSTPluginConfigForm"), {SupportsObjectAttribute<IBassVSTPlugin>()});
  return info;
}

bool TBassVSTPluginConfigForm::PreConfigureObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                                  const Ref<IInterface>& iObject, void*) {
  QString bundle;
  if (!ChooseExternalDSPFile(Translate("LV2 effect plugins (*.lv2)"), QString(), QFileDialog::Directory, bundle))
    return false;
  // The new object is changed only after a folder was chosen, so a cancelled dialog leaves it as
  // it was.
  Supports<IBassVSTPlugin>(iObject)->SetFilename(bundle);
  return true;
}

TBassVSTPluginConfigForm::TBassVSTPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      lblVST(new QLabel(tsSettings)),
      pnlVST(new TDSPParameterPanel(nullptr)) {
  lblVST->setObjectName(QStringLiteral("lblVST"));
  pnlVST->setObjectName(QStringLiteral("pnlVST"));
  lblVST->setWordWrap(true);
  lblVST->hide();
  auto* scroll = new QScrollArea(tsSettings);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The panel was created without a parent; the scroll area takes ownership of it here.
  scroll->setWidget(pnlVST);
  SettingsLayout()->addWidget(lblVST);
  SettingsLayout()->addWidget(scroll, 1);
  resize(459, 541);
  pnlVST->OnChange = [this](int iIndex, const TDSPParameterValue& iValue) {
    VSTPlugin()->SetParam(iIndex, iValue.ToFloat());
  };
}

TBassVSTPluginConfigForm::~TBassVSTPluginConfigForm() {
  // Giving the mixer back stores the effect's values in the plug-in.
  if (fChannel) VSTPlugin()->Detach();
  // Comes after Detach, so the plug-in is given back in the reverse order of LendChannel:
  // activate, attach, detach, deactivate.
  if (fActivated) VSTPlugin()->SetActive(false);
}

TBassVSTPlugin* TBassVSTPluginConfigForm::VSTPlugin() const {
  // IBassVSTPlugin itself declares no parameter methods, so the form reaches through the interface
  // to the implementing class.
  return dynamic_cast<TBassVSTPlugin*>(Supports<IBassVSTPlugin>(Object())->GetImplementor());
}

void TBassVSTPluginConfigForm::FormCreate() {
  TBaseBassDSPPluginConfigForm::FormCreate();
  fVSTHandle = Supports<IBassVSTPlugin>(Object())->GetHandle();
  if (!fVSTHandle) LendChannel();
  ShowParameters();
}

void TBassVSTPluginConfigForm::LendChannel() {
  const Ref<IBassVSTPlugin> plugin = Supports<IBassVSTPlugin>(Object());
  try {
    fNoPlaybackDevice = GetBassAudioModule(Instance())->GetNoPlaybackDevice();
    fNoPlaybackMixer = fNoPlaybackDevice->GetMixer(0);
    // Set before Attach is tried, so the destructor calls Detach even if the attach failed;
    // TBassVSTPlugin::DoDetach does nothing without an effect.
    fChannel = fNoPlaybackMixer->GetChannel();
    // The copy a configuration page edits is not active; it runs only while it is lent the mixer.
    // Activated first, so that a failing start reaches this dialog from Attach instead of the log.
    fActivated = !plugin->GetActive();
    if (fActivated) plugin->SetActive(true);
    plugin->Attach(fChannel, 0);
    fVSTHandle = plugin->GetHandle();
  } catch (const Exception& error) {
    fErrorMessage = error.Message();
    fVSTHandle = 0;
  }
}

void TBassVSTPluginConfigForm::ShowParameters() {
  if (!fVSTHandle) {
    // A plug-in that is switched off is not started on the lent mixer either.
    lblVST->setText(fErrorMessage.isEmpty()
                        ? Translate("The plugin is switched off; switch it on to edit its parameters.")
                        : Translate("Error loading VST plugin.") + QLatin1Char(' ') + fErrorMessage);
    lblVST->show();
    return;
  }
  const TDSPParameterList parameters = VSTPlugin()->GetParameterList();
  if (parameters.empty()) {
    lblVST->setText(Translate("The plugin cannot be edited."));
    lblVST->show();
    return;
  }
  TDSPParameterValues values;
  // The position in the list is the parameter index that GetParam and SetParam use, so values must
  // keep the order of parameters.
  for (int i = 0; i < static_cast<int>(parameters.size()); ++i)
    values.push_back(TDSPParameterValue::Double(VSTPlugin()->GetParam(i)));
  fOriginalParameters = values;
  pnlVST->SetParameters(parameters, values);
}

void TBassVSTPluginConfigForm::DoCancel() {
  TBaseBassDSPPluginConfigForm::DoCancel();
  // SetParam throws when no effect is loaded, so the old values go back only while one is running.
  // On a lent channel the later Detach then stores these restored values.
  if (!fVSTHandle || !Supports<IBassVSTPlugin>(Object())->GetHandle()) return;
  for (int i = 0; i < static_cast<int>(fOriginalParameters.size()); ++i)
    VSTPlugin()->SetParam(i, fOriginalParameters[std::size_t(i)].ToFloat());
}
