#pragma once

#include "modules/Audio/BassFXRecords.h"
#include "modules/Audio/TBaseParameterizedDSPPlugin.h"

// A plug-in that runs one built-in effect of the audio library layer. Its parameters follow the
// fields of the effect's record in order; the record's channel selector (always all channels)
// sits before the parameter at index fChannelParamPos, or last when that is the count.
class TBaseBassFXDSPPlugin : public TBaseParameterizedDSPPlugin, public virtual IBassFXDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseBassFXDSPPlugin(const Ref<IInstanceData>& iInstance, TAudioFXType iFXType, int iChannelParamPos,
                       TDSPParameterList iParameterList);
  ~TBaseBassFXDSPPlugin() override;

  // The record's cells as the effect gets them: adjusted, dB converted where the kind says so.
  TBassFXCells BuildCells();

protected:
  void DoAttach() override;
  void DoDetach() override;
  // Sends the values to the installed effect; a refusal is logged, never raised.
  void ApplyParameters() override;
  // May replace the value of parameter iIndex on its way to the effect.
  virtual void AdjustParameterValue(int /*iIndex*/, TDSPParameterValue& /*ioValue*/) {}

  const TAudioFXType fFXType;
  const int fChannelParamPos;

private:
  TBassFXCells BuildCells(QStringList& oTexts);
};
