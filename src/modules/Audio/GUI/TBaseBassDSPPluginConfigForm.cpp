/*
 * Shows a DSP plug-in's enable switch on a settings tab, with a level meter for its input and one
 * for its output below. The constructor builds the controls without touching the plug-in; DoLoad
 * then reads its state, remembers it for Cancel and connects the meters. Clicks go straight to the
 * plug-in, and DoCancel writes the remembered state back. Derived dialogs add their own controls
 * to the settings tab.
 */
#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"

#include "modules/Audio/GUI/TDSPLevelPanel.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/IBassDSPPlugin.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Playlist/IAudioSource.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseBassDSPPluginConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseBassDSPPluginConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseBassDSPPluginConfigForm"), {SupportsObjectAttribute<IBassDSPPlugin>()});
  return info;
}

TBaseBassDSPPluginConfigForm::TBaseBassDSPPluginConfigForm(QWidget* iOwner, void* iData,
                                                           const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs enter here with their own form class. The members are initialized in the order
// the header declares them, which matters: tsSettings needs pcMain as its parent, and the meter
// pointers are read from the level panels, so the panels must come first.
TBaseBassDSPPluginConfigForm::TBaseBassDSPPluginConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                           void* iData, const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance),
      pcMain(new QTabWidget(pnlMain)),
      tsSettings(new QWidget(pcMain)),
      cbEnabled(new QCheckBox(Translate("Enable (uncheck to bypass)"), tsSettings)),
      pnlLevelIn(new TDSPLevelPanel(pnlMain, iInstance, Translate("In"), QStringLiteral("pnlLevelIn"))),
      pnlLevelOut(new TDSPLevelPanel(pnlMain, iInstance, Translate("Out"), QStringLiteral("pnlLevelOut"))),
      fPeakmeterIn(pnlLevelIn->Meter),
      fPeakmeterOut(pnlLevelOut->Meter),
      fSettingsLayout(new QVBoxLayout(tsSettings)) {
  setWindowTitle(Translate("Sound Processing Configuration"));
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsSettings->setObjectName(QStringLiteral("tsSettings"));
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  pcMain->addTab(tsSettings, Translate("Settings"));
  fSettingsLayout->addWidget(cbEnabled);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addWidget(pcMain, 1);
  layout->addWidget(pnlLevelIn);
  layout->addWidget(pnlLevelOut);
  // clicked is emitted for the user's clicks but not for setChecked, so DoLoad can set the box
  // without switching the plug-in. The call is virtual and reaches a derived dialog's override.
  connect(cbEnabled, &QCheckBox::clicked, this, [this] { cbEnabledClick(); });
}

TBaseBassDSPPluginConfigForm::~TBaseBassDSPPluginConfigForm() {
  // The meters let go of their level probes before the plug-in the dialog edits may go.
  fPeakmeterIn->SetLevelInfo({});
  fPeakmeterOut->SetLevelInfo({});
}

// Null when the edited object is no IBassDSPPlugin, so the callers test the result before they use
// it.
Ref<IBassDSPPlugin> TBaseBassDSPPluginConfigForm::Plugin() const {
  return Supports<IBassDSPPlugin>(Object());
}

void TBaseBassDSPPluginConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IBassDSPPlugin> plugin = Plugin();
  if (!plugin) return;
  // Read before the user can click the box, as DoCancel puts back this value and not the one last
  // clicked.
  fWasEnabled = plugin->GetEnabled();
  cbEnabled->setChecked(fWasEnabled);
  fPeakmeterIn->SetLevelInfo(plugin->GetLevelBefore());
  fPeakmeterOut->SetLevelInfo(plugin->GetLevelAfter());
  setWindowTitle(Translate("Sound Processing Configuration") + QStringLiteral(" - ") +
                 plugin->GetObjectClassDescription());
}

void TBaseBassDSPPluginConfigForm::cbEnabledClick() {
  if (const Ref<IBassDSPPlugin> plugin = Plugin()) plugin->SetEnabled(cbEnabled->isChecked());
}

void TBaseBassDSPPluginConfigForm::DoCancel() {
  TBaseConfigForm::DoCancel();
  if (const Ref<IBassDSPPlugin> plugin = Plugin()) plugin->SetEnabled(fWasEnabled);
}
