#pragma once

#include "platform/audio/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
// 0, and again after a seek while both are 0. Nothing here allocates on the reading thread: a
// stretcher is made on a control thread and driven there through silence at both ends of a tempo
// range (by default -50 .. +100 %), in the stage's own pattern, until SoundTouch's buffers have
// grown as large as they get in it. A tempo inside that range is taken by the reader at its next
// block; a tempo outside it, and any new pitch (which makes SoundTouch compute a new anti-alias
// filter), get a new stretcher made on the control thread and handed over. The reader feeds the
// new one the last block the old one took in, so the stretched audio runs on.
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
  // The channel moved: frames still inside the stretcher belong to the old position.
  void Reset(); // [audio thread]
  // Output frames per frame of the channel, as set.
  double Speed() const;

private:
  // A stretcher at iPitch and iTempo with its buffers grown for tempos fLowest .. fHighest.
  // Control thread, control lock held.
  std::unique_ptr<soundtouch::SoundTouch> MakeStretcher(float iPitch, float iTempo) const;
  // Hands a new stretcher to the reader. Control lock held.
  void Replace(std::unique_ptr<soundtouch::SoundTouch> iNext);
  void TakeSettings();                              // [audio thread]
  void Remember(const float* iFrames, int iCount);  // [audio thread]
  void HandOver(soundtouch::SoundTouch& ioNext);    // [audio thread]

  const int fRate;
  const int fChannels;
  std::unique_ptr<soundtouch::SoundTouch> fTouch;           // the reader's
  std::atomic<soundtouch::SoundTouch*> fIncoming{nullptr};  // made for a new pitch, for the reader
  std::atomic<soundtouch::SoundTouch*> fOutgoing{nullptr};  // replaced, for the control side to free
  std::mutex fControlLock;
  float fLowest = -50.0f;  // the tempo range the current stretchers are grown for
  float fHighest = 100.0f;
  std::vector<float> fScratch;
  std::vector<float> fHistory;  // the last input frames, a ring
  int fHistoryEnd = 0;
  int fHistoryCount = 0;
  std::atomic<float> fTempo{0.0f};
  std::atomic<float> fPitch{0.0f};
  std::atomic<std::uint32_t> fSettingsVersion{0};
  std::uint32_t fTakenVersion = 0;
  bool fEngaged = false;     // frames run through SoundTouch
  bool fSourceEnded = false; // the channel's end was pulled; SoundTouch was flushed
};
