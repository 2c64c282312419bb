#pragma once

#include "platform/audio/mixer/MixingMatrix.h"
#include "platform/audio/mixer/TMixSync.h"
#include "platform/audio/mixer/TVolumeEnvelope.h"

#include <cstdint>
#include <memory>
#include <vector>

class IMixSource;
class TMixerInput;

// A change that the render thread applies once: it compares Seq with the last one it applied, so
// repeated publications of one request act once and a newer request replaces an older one unseen.
struct TMixerRequest {
  std::uint64_t Seq = 0;
  std::int64_t Value = 0;
};

struct TMixerVolumeRequest {
  std::uint64_t Seq = 0;
  float Target = 1.0f;
  std::int64_t Frames = 0;  // 0: set at once, else a linear slide over that many mixer frames
};

// The settings of one input as the render thread sees them in one snapshot. Immutable once
// published; everything behind the pointers is immutable too, except the render state of Input.
struct TMixerInputSettings {
  std::shared_ptr<TMixerInput> Input;
  std::shared_ptr<const TMixMatrix> Matrix;  // null: input channel i plays on output channel i
  // The matrix is the identity: mixed without it, which the channel-by-channel matrix loop costs
  // many times over (every encoder connection's region matrix of a stereo programme is one).
  bool IdentityMatrix = false;
  std::shared_ptr<const TVolumeEnvelope> Envelope;
  std::vector<std::shared_ptr<TMixSync>> Syncs;
  bool Paused = false;
  bool Buffered = false;
  std::int64_t StartFrame = 0;  // the mixer frame where the input begins
  // Not 0: the input also waits for a trigger, a one-time sync of another input (the leader) that
  // starts it on the frame it fires; each new wait has a new number.
  std::uint64_t TriggerSeq = 0;
  const IMixSource* TriggerLeader = nullptr;  // control side: whose syncs they are
  std::int64_t Length = -1;     // mixer frames it plays from there; -1 until its source ends
  TMixerRequest Position;       // a new source position (the source has been moved already)
  std::shared_ptr<IMixSource> Reader;  // what Position's render state reads: the source or a resampler
  TMixerRequest EnvelopePosition;
  TMixerVolumeRequest Volume;
};
