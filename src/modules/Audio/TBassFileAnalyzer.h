#pragma once

#include "Playlist/AudioEngineServices.h"
#include "Classes/Objects/TInstanceObject.h"

#include <cstdint>

// The engine's file analyser (registered for IFileAnalyzer, which the file import uses): one
// decoding pass (TBassAnalysisPass) gives an item its levels, its normalisation and its auto cue
// points, and, only when a peak data service is registered to receive them, the peak chunks of its
// waveform down to the finest level the service keeps. What a pass found in a local file is kept
// (TBassAnalysisCache): the same version of the file asked the same again is answered without
// decoding it. Runs on the caller's thread.
class TBassFileAnalyzer : public TInstanceObject, public virtual IFileAnalyzer {
public:
  // The finest peak level computed for the service: 64 chunks, a value per 2.7 ms of a 3-minute
  // file; finer ones come from the waveform's own analyser when a display zooms in that far.
  static constexpr int kMaxPeakLevel = 6;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassFileAnalyzer(const Ref<IInstanceData>& iInstance);

  void AnalyzeItem(const Ref<IFilePlaylistItem>& iItem, TAudioAnalysis& ioAnalysis,
                   const Ref<IProgressIndicator>& iIndicator) override;

  // The decoding passes run so far in the process (those answered from what was kept do not count).
  static std::int64_t PassesRun();
};
