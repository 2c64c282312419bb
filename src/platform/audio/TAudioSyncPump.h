#pragma once

#include "platform/audio/AudioTypes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <semaphore>
#include <thread>

// One sync that fired and waits to be delivered off the audio thread.
struct TAudioSyncEvent {
  TAudioSyncProc Proc = nullptr;
  TAudioHandle Sync = 0;
  TAudioHandle Channel = 0;
  std::uint32_t Data = 0;
  void* User = nullptr;
};

// Carries non-mixtime sync events from the threads that decode (where nothing may block or
// allocate) to the "AudioSyncPump" thread, which runs the sync callbacks. This is the seam where
// the engine's callbacks turn events into posted messages: a callback here may take locks and post.
//
// The queue is a preallocated ring for many producers and one consumer; a full ring drops the
// event (counted in DroppedEvents). Its empty state is all zeros, so it lies in the program's
// zeroed memory, which the kernel hands out only as pages are first touched: the pump costs a
// process that frees a channel but never fires a sync nothing of the ring's 200 KB. Without the
// thread (tests), Drain() delivers on the caller.
class TAudioSyncPump {
public:
  // Events queued at most.
  static constexpr std::size_t kCapacity = 4096;

  static TAudioSyncPump& Instance();

  // Queues an event. [audio thread] Lock-free and allocation-free from any thread (decoding
  // channels, mixers); false when the ring is full.
  bool Post(const TAudioSyncEvent& iEvent) noexcept;
  bool Post(TAudioSyncProc iProc, TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData,
            void* iUser) noexcept {
    return Post(TAudioSyncEvent{iProc, iSync, iChannel, iData, iUser});
  }
  // Runs every queued event whose sync is still registered, on the calling thread; returns how
  // many ran.
  int Drain();
  // Starts or stops the pump thread (idempotent).
  void Start();
  void Stop();
  // Returns when no callback is running on another thread: after a sync or channel was removed,
  // its callback cannot be running or run later.
  void WaitIdle();
  std::uint64_t DroppedEvents() const { return fDropped.load(std::memory_order_relaxed); }

private:
  TAudioSyncPump() = default;
  ~TAudioSyncPump();
  bool Pop(TAudioSyncEvent& oEvent);
  void Run();

  struct TCell {
    // For the lap of positions that use the cell: its start while the cell is free for that lap's
    // producer, one more once filled, kCapacity more once read (free for the next lap's).
    std::atomic<std::size_t> Turn{0};
    TAudioSyncEvent Event;
  };
  // The lap's first position: a cell's turn counts from it.
  static constexpr std::size_t LapStart(std::size_t iPosition) { return iPosition - iPosition % kCapacity; }
  static std::array<TCell, kCapacity> sCells;
  std::atomic<std::size_t> fEnqueuePos{0};
  std::size_t fDequeuePos = 0;
  std::atomic<std::uint64_t> fDropped{0};

  std::recursive_mutex fDispatchLock; // held while callbacks run: one consumer at a time
  std::counting_semaphore<> fWake{0};
  std::atomic<bool> fStopping{false};
  std::mutex fThreadLock;
  std::thread fThread;

};

// Whether a sync is still registered on its channel (defined by the library; the pump asks before
// it delivers, so a removed sync never runs late).
bool AudioSyncIsRegistered(TAudioHandle iChannel, TAudioHandle iSync);
// The pump ran a sync's callback (a one-time sync can go now).
void AudioSyncDelivered(TAudioHandle iChannel, TAudioHandle iSync);
