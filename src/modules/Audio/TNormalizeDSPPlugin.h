#pragma once

#include "modules/Audio/TBaseBassFXDSPPlugin.h"

// The normaliser of offline file processing: it scans the whole file for its peak first
// (Preprocess) and then scales it so that the peak reaches "TargetLevel" (dB). The measured peak
// lives only in the object that scanned; without a scan the peak counts as 1.5.
class TNormalizeDSPPlugin : public TBaseBassFXDSPPlugin, public virtual IBassFileDSPPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNormalizeDSPPlugin(const Ref<IInstanceData>& iInstance);

  TBassDSPPluginCapabilities GetCapabilities() override { return {pcHandleFile, pcNeedsPreprocessing}; }
  // Reads the channel to its end, showing progress, and rewinds it (also after an error).
  // ERangeError for a stream of 2^32 bytes or more.
  void Preprocess(TAudioHandle iChannel, const Ref<IProgressIndicator>& iProgressIndicator) override;

  float PeakLevel() { return ReadLocked(fPeakLevel); }

protected:
  // The target level becomes the linear factor that brings the measured peak to it; a silent scan
  // (peak 0) raises instead of sending an infinite gain.
  void AdjustParameterValue(int iIndex, TDSPParameterValue& ioValue) override;

private:
  float fPeakLevel = 1.5f;
};
