#pragma once

#include "Playlist/AudioEngineServices.h"
#include "Classes/Objects/TInstanceObject.h"

#include <array>
#include <cstdint>

class TBassAnalysisPass;

// The engine's automatic cue engine (registered for IAutoCueEngine): sets an item's Cue In to the
// first sample above a level and its Fade Out and Cue Out to the end of the last sample above their
// levels, searching forwards from the start and backwards block by block from the end. Thresholds
// count on the file as stored, so the item's amplification is taken off them. Settings: category
// "Trevalon", section "AutoCue", read when the engine is created.
class TBassAutoCueEngine : public TInstanceObject, public virtual IAutoCueEngine {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassAutoCueEngine(const Ref<IInstanceData>& iInstance);

  void PerformAutoCue(const Ref<IPlaylistItem>& iItem);
  void PerformAutoCueSelective(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes) override;

  // The points searched (enabled and asked for) with their levels on the file as stored, and what
  // was found (0 where nothing was).
  struct TSearch {
    bool CueIn = false, FadeOut = false, CueOut = false;
    float CueInLevel = 0, FadeOutLevel = 0, CueOutLevel = 0;
    double CueInResult = 0, FadeOutResult = 0, CueOutResult = 0;
  };
  // The search the settings ask for among iTypes on an item played with iAmplification (dB).
  TSearch PlanSearch(const TCuePositionTypes& iTypes, float iAmplification) const;
  // The results from a pass that kept its loud samples (TBassAnalysisPass::LoudSamplesComplete).
  static void SearchInPass(const TBassAnalysisPass& iPass, TSearch& ioSearch);
  // The settings that decide the engine's answers, as text (part of the key of a kept analysis).
  QString SettingsKey() const;
  // Sets the item's cue positions of iTypes (within an update of the item).
  void ApplySearch(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes, TSearch iSearch) const;

private:
  void Search(const Ref<IPlaylistItem>& iItem, TSearch& ioSearch);

  std::array<bool, 16> fEnabled{};
  std::array<int, 16> fThreshold{};
  double fMaxFadeLength = 0;
  std::uint32_t fSearchBufferSize = 262144;
};
