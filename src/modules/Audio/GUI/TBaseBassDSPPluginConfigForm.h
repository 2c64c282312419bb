#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IBassDSPPlugin;
class QCheckBox;
class QTabWidget;
class QVBoxLayout;
class TDSPLevelPanel;
class TPeakmeter;

// The base of the DSP plug-in dialogs: every change reaches the plug-in at once, so the user hears
// it while the dialog is open, and Cancel puts back what the plug-in had when the dialog opened.
// "Enable (uncheck to bypass)" switches the plug-in at once; the "In" and "Out" meters show the
// signal in front of and behind it (none while it is not attached). Not offered by itself. Main
// thread only.
class TBaseBassDSPPluginConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseBassDSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                               const Ref<IInstanceData>& iInstance);
  ~TBaseBassDSPPluginConfigForm() override;

  virtual void cbEnabledClick();

  QTabWidget* const pcMain;
  QWidget* const tsSettings;
  QCheckBox* const cbEnabled;
  TDSPLevelPanel* const pnlLevelIn;
  TDSPLevelPanel* const pnlLevelOut;
  TPeakmeter* const fPeakmeterIn;
  TPeakmeter* const fPeakmeterOut;

protected:
  TBaseBassDSPPluginConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                               const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoCancel() override;

  Ref<IBassDSPPlugin> Plugin() const;
  // The settings tab's column: the enable box at its top; derived dialogs add below it.
  QVBoxLayout* SettingsLayout() const { return fSettingsLayout; }

private:
  QVBoxLayout* const fSettingsLayout;
  bool fWasEnabled = false;
};
