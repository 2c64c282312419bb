#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <mutex>

// A copy of what a device's mixer plays, for a reader on another clock: the streaming encoder
// carries the programme this way. A stage at the end of the mixer's DSP chain puts each block into
// a push stream with a cushion (AudioStreamCreatePush), which plays in the target mixer. The mixing
// thread only writes into the stream's ring, never waits, locks or allocates for the copy, and what
// does not fit (the reader is behind or not pulled at all) is dropped and counted: the copy never
// holds up, pulls or opens the output it copies. The reader gets silence until the cushion is
// there, and again for a cushion after the copy ran dry (the output stopped, or its clock is
// slower), so an output that mixes ahead in bursts plays without gaps.
class TBassMixerTap final : public TInterfacedObject {
public:
  // The copy plays into iTarget, a mixer channel of the caller's that outlives the tap.
  explicit TBassMixerTap(TAudioHandle iTarget);
  ~TBassMixerTap() override;
  TBassMixerTap(const TBassMixerTap&) = delete;
  TBassMixerTap& operator=(const TBassMixerTap&) = delete;

  // Copies what iMixer plays from now on, in place of the mixer copied so far. Control threads.
  void Attach(TAudioHandle iMixer);
  // Stops copying iMixer; nothing when another mixer is copied. Control threads.
  void Detach(TAudioHandle iMixer);
  // The mixer copied now; 0 for none.
  TAudioHandle Mixer();
  // Frames of the copy dropped because the reader was behind, and the times it ran dry.
  std::int64_t DroppedFrames();
  std::int64_t Underruns();

  static constexpr double kCushionSeconds = 0.5;
  static constexpr double kCapacitySeconds = 4.0;

private:
  // A stream of the mixer's format playing in the target (the one there when the format is the
  // same).
  void UseStreamFor(TAudioHandle iMixer);
  void RemoveStage();

  std::mutex fLock;
  const TAudioHandle fTarget;
  TAudioHandle fStream = 0;
  std::uint32_t fStreamRate = 0;
  std::uint32_t fStreamChannels = 0;
  TAudioHandle fMixer = 0;
  TAudioHandle fStage = 0;
};
