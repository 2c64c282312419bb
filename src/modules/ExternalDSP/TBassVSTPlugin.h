#pragma once

#include "modules/ExternalDSP/IBassVSTPlugin.h"
#include "modules/Audio/TBaseBassDSPPlugin.h"

#include <memory>
#include <vector>

class TLV2Effect;

// Hosts one outside effect on its channel: on Linux an LV2 plug-in (class ID "VST", the slot of
// the system's VST effects, which cannot load here). Each attach starts the effect anew and gives
// it the stored parameter values; its values are read back at every detach, at every save while
// it runs and at destruction, and stored under "Param0", "Param1", ….
class TBassVSTPlugin : public TBaseBassDSPPlugin,
                       public virtual IBassStreamDSPPlugin,
                       public virtual IBassFileDSPPlugin,
                       public virtual IBassVSTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassVSTPlugin(const Ref<IInstanceData>& iInstance);
  ~TBassVSTPlugin() override;

  void Preprocess(TAudioHandle, const Ref<IProgressIndicator>&) override {}
  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetField(fFilename, 2, iValue); }
  TAudioHandle GetHandle() override { return ReadLocked(fDSP); }

  // The parameters: those of the running effect, else the stored ones.
  int GetParamCount();
  float GetParam(int iIndex);
  // Sets a parameter of the running effect (the editor's part); stored at the next save.
  void SetParam(int iIndex, float iValue);
  // The running effect's parameters as its dialog shows them (numbers over the effect's range,
  // switches); none while no effect runs.
  TDSPParameterList GetParameterList();

protected:
  QString DoGetCaption() override;
  void DoAttach() override;
  void DoDetach() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  static void DSPProc(TAudioHandle iDSP, TAudioHandle iChannel, float* ioFrames, int iFrames, int iChannels,
                      void* iUser);
  // Takes the running effect's values into fParams.
  void StoreParams();

  QString fFilename;
  std::vector<float> fParams;
  std::unique_ptr<TLV2Effect> fEffect;
};
