#pragma once

#include "platform/audio/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

// The tempo and pitch stage at the end of a channel's pipeline (SoundTouch): it stretches the
// frames the channel produced, after syncs, DSP/FX and volume, so positions, syncs and envelopes
// stay on the file's own timeline. Tempo is a change in percent (-95 .. +5000: +100 plays twice
// as fast), pitch a shift in semitones (-60 .. +60).
//
// The stage stays out of the way (frames pass untouched) until tempo or pitch first differ from
// 0, and again after a seek while both are 0. Values set from a control thread are taken over by
// the reading thread at its next block. SoundTouch's buffers are grown to their largest when the
// stage is made, so that stretching at any tempo never allocates on the reading thread.
class TAudioTempoStage {
public:
  // Produces up to iFrames frames of the channel's stretched audio; iPull(oFrames, iFrames,
  // iContext) delivers the channel's own frames (0 at its end, -1 in a stall). [audio thread]
  using TPull = int (*)(float* oFrames, int iFrames, void* iContext);

  TAudioTempoStage(int iRate, int iChannels);
  ~TAudioTempoStage();
  TAudioTempoStage(const TAudioTempoStage&) = delete;
  TAudioTempoStage& operator=(const TAudioTempoStage&) = delete;

  // False (aeIllParam) outside the attribute's range.
  bool Set(TAudioAttribute iAttribute, float iValue);
  float Get(TAudioAttribute iAttribute) const;

  // Takes new settings; whether frames run through the stretcher now. [audio thread]
  bool Engage();
  int Read(float* oFrames, int iFrames, TPull iPull, void* iContext); // [audio thread]
  // Output frames per frame of the channel, as set.
  double Speed() const;
  // The channel moved: frames still inside the stretcher belong to the old position.
  void Reset(); // [audio thread]

private:
  void TakeSettings();
  void Prime();

  int fChannels;
  std::unique_ptr<soundtouch::SoundTouch> fTouch;
  std::vector<float> fScratch;
  std::atomic<float> fTempo{0.0f};
  std::atomic<float> fPitch{0.0f};
  std::atomic<std::uint32_t> fSettingsVersion{0};
  std::uint32_t fTakenVersion = 0;
  bool fEngaged = false;     // frames run through SoundTouch
  bool fSourceEnded = false; // the channel's end was pulled; SoundTouch was flushed
};
