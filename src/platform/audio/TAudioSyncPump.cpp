/*
 * Passes sync events from posting threads to callbacks through a ring whose cells carry turn
 * numbers. Post claims a position by compare-exchange, fills the cell and wakes Run, which calls
 * Drain. Drain holds the dispatch lock across Pop and the callbacks, so fDequeuePos needs no
 * atomic.
 */
#include "platform/audio/TAudioSyncPump.h"

#include <pthread.h>

TAudioSyncPump& TAudioSyncPump::Instance() {
  static TAudioSyncPump pump;
  return pump;
}

constinit std::array<TAudioSyncPump::TCell, TAudioSyncPump::kCapacity> TAudioSyncPump::sCells{};

TAudioSyncPump::~TAudioSyncPump() { Stop(); }

// [audio thread]
bool TAudioSyncPump::Post(const TAudioSyncEvent& iEvent) noexcept {
  std::size_t pos = fEnqueuePos.load(std::memory_order_relaxed);
  for (;;) {
    TCell& cell = sCells[pos % kCapacity];
    const std::size_t turn = cell.Turn.load(std::memory_order_acquire);
    // Position 4097 uses cell 1 with lap start 4096. A turn of 4096 means free, 1 means the
    // previous lap's event is still unread (ring full), and 4097 means another producer already
    // filled it.
    const auto difference = static_cast<std::ptrdiff_t>(turn - LapStart(pos));
    if (difference == 0) {
      if (fEnqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        cell.Event = iEvent;
        cell.Turn.store(LapStart(pos) + 1, std::memory_order_release);
        // Released only after the turn is stored, so the woken pump can see this event.
        fWake.release();
        return true;
      }
    } else if (difference < 0) {
      fDropped.fetch_add(1, std::memory_order_relaxed);
      return false;
    } else {
      pos = fEnqueuePos.load(std::memory_order_relaxed);
    }
  }
}

bool TAudioSyncPump::Pop(TAudioSyncEvent& oEvent) {
  TCell& cell = sCells[fDequeuePos % kCapacity];
  const std::size_t turn = cell.Turn.load(std::memory_order_acquire);
  // Also stops at a cell that is claimed but not yet filled; its producer's own release wakes the
  // pump again.
  if (static_cast<std::ptrdiff_t>(turn - (LapStart(fDequeuePos) + 1)) < 0) return false;
  oEvent = cell.Event;
  cell.Turn.store(LapStart(fDequeuePos) + kCapacity, std::memory_order_release);
  ++fDequeuePos;
  return true;
}

int TAudioSyncPump::Drain() {
  std::lock_guard guard(fDispatchLock);
  int count = 0;
  TAudioSyncEvent event;
  while (Pop(event)) {
    if (!AudioSyncIsRegistered(event.Channel, event.Sync)) continue;
    try {
      event.Proc(event.Sync, event.Channel, event.Data, event.User);
    } catch (...) {
      // A callback's failure stays with that callback: the pump goes on with the next event.
    }
    AudioSyncDelivered(event.Channel, event.Sync);
    ++count;
  }
  return count;
}

void TAudioSyncPump::Start() {
  std::lock_guard guard(fThreadLock);
  if (fThread.joinable()) return;
  fStopping = false;
  fThread = std::thread([this] { Run(); });
}

void TAudioSyncPump::Stop() {
  std::lock_guard guard(fThreadLock);
  if (!fThread.joinable()) return;
  fStopping = true;
  fWake.release();
  fThread.join();
}

void TAudioSyncPump::WaitIdle() {
  // Drain holds this lock while callbacks run, so getting it means they have returned. It is
  // recursive, so a callback may call this itself.
  std::lock_guard guard(fDispatchLock);
}

void TAudioSyncPump::Run() {
  pthread_setname_np(pthread_self(), "AudioSyncPump");
  while (!fStopping.load()) {
    fWake.acquire();
    Drain();
  }
  Drain();
}
