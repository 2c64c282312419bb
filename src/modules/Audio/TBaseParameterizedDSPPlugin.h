#pragma once

#include "modules/Audio/IParameterizedDSPPlugin.h"
#include "modules/Audio/TBaseBassDSPPlugin.h"

// A plug-in whose settings are a fixed parameter list given by the concrete class at construction:
// the values start as the defaults, are stored under the parameters' names (numbers as floats,
// switches as on/off) and reach the running processing (ApplyParameters) at the end of the update
// bracket that changed them.
class TBaseParameterizedDSPPlugin : public TBaseBassDSPPlugin, public virtual IParameterizedDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseParameterizedDSPPlugin(const Ref<IInstanceData>& iInstance, TDSPParameterList iParameterList);

  TDSPParameterList GetParameterList() override;
  TDSPParameterValue GetParameter(int iIndex) override;
  void SetParameter(int iIndex, const TDSPParameterValue& iValue) override;
  TDSPParameterValues GetAllParameters() override;
  void SetAllParameters(const TDSPParameterValues& iValues) override;

protected:
  void IncUpdateState() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // Hands the values to the running processing; under the lock.
  virtual void ApplyParameters() {}

  const TDSPParameterList fParameterList;
  TDSPParameterValues fParameters;

private:
  void CheckParameterIndex(int iIndex) const;
};
