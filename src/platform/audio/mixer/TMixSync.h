#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class TMixerInput;

// What a mixer sync waits for.
enum TMixSyncKind : int {
  mskPosition,  // an input reaches a position of its source (in source frames)
  mskEnd,       // an input ends (its source ends or its length is played), or the mixer ends
  mskSlide      // an input's volume slide reaches its target
};

// Handed to a sync procedure while the mixer renders, at the exact frame of the event.
class TMixSyncContext {
public:
  TMixSyncContext(TMixerInput* iInput, std::int64_t iMixerFrame, std::uint64_t iChunk = 0)
      : fInput(iInput), fMixerFrame(iMixerFrame), fChunk(iChunk) {}
  // Stops the input from this frame on, as if it had ended but without an end event. A no-op for
  // syncs of the mixer itself.
  void StopInput();
  // The mixer frame at which the event happens.
  std::int64_t MixerFrame() const { return fMixerFrame; }
  // The number of the chunk of the block being mixed (the mixer counts them from 1).
  std::uint64_t Chunk() const { return fChunk; }

private:
  TMixerInput* fInput;
  std::int64_t fMixerFrame;
  std::uint64_t fChunk;
};

// [audio thread] Runs inside the mixing, so it must not block, allocate, log or do I/O: syncs that
// become messages hand their event to a preallocated queue.
using TMixSyncProc = void (*)(std::uint32_t iSync, TMixSyncContext& ioContext, void* iUser);

struct TMixSync {
  std::uint32_t Id = 0;
  TMixSyncKind Kind = mskPosition;
  std::int64_t Position = 0;
  bool OneTime = false;
  TMixSyncProc Proc = nullptr;
  void* User = nullptr;
  std::shared_ptr<const void> Keep;  // what User points to, freed with the sync (control side)
  std::atomic<bool> Fired{false};  // a one-time sync that fired waits for its removal
};
