#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IMessageDispatcher.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TWakeableThread;

// Messages to be posted later, in due order (equal due times in posting order), delivered by the
// dispatcher's "DelayThread". Due times are ticks of the process's clock, so tests move time instead
// of waiting. Every message that is due is delivered in the same pass.
class TDelayLine {
public:
  using TPost = std::function<bool(TMessageHandle, const Ref<IBaseMessage>&)>;

  explicit TDelayLine(TPost iPost);
  // Ends and waits for the thread; messages still waiting are dropped.
  ~TDelayLine();
  TDelayLine(const TDelayLine&) = delete;
  TDelayLine& operator=(const TDelayLine&) = delete;

  void Add(TMessageHandle iHandle, std::uint32_t iDelay, const Ref<IBaseMessage>& iMessage);
  // How many messages wait (due or not).
  int Count() const;

private:
  struct TEntry {
    TMessageHandle Handle;
    Ref<IBaseMessage> Message;
    std::int64_t Due;
  };

  void Execute();
  // Moves the due entries out (counted as outstanding activity) and returns them.
  std::vector<TEntry> TakeDue(std::int64_t iNow);
  void PublishFirstDue();
  // Wakes the thread to read the clock again.
  void Signal();

  const TPost fPost;
  mutable std::mutex fMutex;
  std::condition_variable fChanged;
  std::vector<TEntry> fEntries;
  bool fSignalled = false;
  bool fTerminated = false;
  // Due tick of the first entry (INT64_MAX when empty), readable without the lock by the idle check.
  std::atomic<std::int64_t> fFirstDue;
  int fActivitySource = 0;
  int fClockListener = 0;
  std::unique_ptr<TWakeableThread> fThread;
};
