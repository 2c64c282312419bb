#pragma once

#include "Playlist/AudioEngineServices.h"
#include "Classes/Objects/TInstanceObject.h"

// The engine's loudness analyser (registered for ILoudnessAnalyzer): one decoding pass over a file
// measures the sample peak, the true peak and the integrated loudness (EBU R128 through libebur128)
// and, from a histogram of sample magnitudes, where the sound first and last reaches each level
// from -100 to 0 dB. Normalising sets an item's amplification so that its peak reaches the target
// ("Trevalon", "Normalization", "PeakTargetLevel"). Stateless; runs on the caller's thread.
class TBassLoudnessAnalyzer : public TInstanceObject, public virtual ILoudnessAnalyzer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassLoudnessAnalyzer(const Ref<IInstanceData>& iInstance);

  void AnalyzeFile(const Ref<IFileData>& iFileData, TLoudnessInfo& oResult,
                   const Ref<IProgressIndicator>& iIndicator) override;
  void NormalizeFile(const Ref<IPlaylistItem>& iItem, const Ref<IProgressIndicator>& iIndicator) override;
  void NormalizeFiles(const Ref<IPlaylist>& iItems, const Ref<IProgressIndicator>& iIndicator) override;
};
