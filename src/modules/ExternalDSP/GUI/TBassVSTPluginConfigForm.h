#pragma once

#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"
#include "modules/Audio/DSPPluginTypes.h"
#include "platform/audio/AudioTypes.h"

class IBassMixer;
class IBassMixerPlaybackDevice;
class QLabel;
class TBassVSTPlugin;
class TDSPParameterPanel;

// The dialog of the plug-in that hosts an LV2 effect: the effect's parameters as rows like those
// of the parameterized plug-ins, each change sent to the running effect at once, Cancel putting
// back the values the effect had when the dialog opened. The effect's own editor window is not
// embedded. A plug-in that is not running (the copy a configuration page edits) is lent the
// no-playback device's mixer while the dialog is open, so its effect runs and can be edited; its
// values are stored when the dialog gives the mixer back. When the effect cannot be started the
// panel says why. A new plug-in asks for its effect's bundle folder first.
class TBassVSTPluginConfigForm : public TBaseBassDSPPluginConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // The bundle of a new plug-in's effect: false (nothing is added) when the user cancels.
  static bool PreConfigureObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                 const Ref<IInterface>& iObject, void* iData);

  TBassVSTPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);
  ~TBassVSTPluginConfigForm() override;

  // Whether the dialog lent the plug-in the no-playback device's mixer.
  bool LentChannel() const { return fChannel != 0; }

  QLabel* const lblVST;
  TDSPParameterPanel* const pnlVST;

protected:
  void FormCreate() override;
  void DoCancel() override;

private:
  TBassVSTPlugin* VSTPlugin() const;
  void LendChannel();
  void ShowParameters();

  TAudioHandle fVSTHandle = 0;
  TAudioHandle fChannel = 0;
  // Whether the dialog activated the plug-in to lend it the mixer.
  bool fActivated = false;
  Ref<IBassMixerPlaybackDevice> fNoPlaybackDevice;
  Ref<IBassMixer> fNoPlaybackMixer;
  QString fErrorMessage;
  TDSPParameterValues fOriginalParameters;
};
