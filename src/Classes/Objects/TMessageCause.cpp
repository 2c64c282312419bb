#include "Classes/Objects/TMessageCause.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

thread_local TMessageCauseRef tCurrentCause;

// The causes of messages by their address, beside the messages, whose form stays as small as it
// is: a message built at an address notes its cause there or clears what an earlier message at the
// same address left, so a live message always finds its own. Most messages have none, and while
// no message ever had one, building a message costs a single atomic read. Sharded by address, so
// the threads that build messages rarely meet on one lock; an oversized shard forgets its entries
// (those of messages long gone, at worst a loop that turns once more before it is cut again).
class TMessageCauses {
public:
  void Note(const IBaseMessage* iMessage, const TMessageCauseRef& iCause) {
    if (!iCause && !fUsed.load(std::memory_order_acquire)) return;
    fUsed.store(true, std::memory_order_release);
    TShard& shard = ShardOf(iMessage);
    std::lock_guard lock(shard.Mutex);
    if (!iCause) {
      shard.Causes.erase(iMessage);
      return;
    }
    if (shard.Causes.size() >= kMaxShardEntries) shard.Causes.clear();
    shard.Causes[iMessage] = iCause;
  }
  TMessageCauseRef Of(const IBaseMessage* iMessage) {
    if (!fUsed.load(std::memory_order_acquire)) return nullptr;
    TShard& shard = ShardOf(iMessage);
    std::lock_guard lock(shard.Mutex);
    const auto found = shard.Causes.find(iMessage);
    return found == shard.Causes.end() ? nullptr : found->second;
  }

private:
  static constexpr std::size_t kShardCount = 16;
  static constexpr std::size_t kMaxShardEntries = 4096;
  struct TShard {
    std::mutex Mutex;
    std::unordered_map<const IBaseMessage*, TMessageCauseRef> Causes;
  };
  TShard& ShardOf(const IBaseMessage* iMessage) {
    return fShards[(std::hash<const void*>()(iMessage) >> 4) % kShardCount];
  }

  std::atomic<bool> fUsed{false};
  std::array<TShard, kShardCount> fShards;
};

TMessageCauses& Causes() {
  // Never destroyed: messages are built and freed until the process ends.
  static TMessageCauses* const causes = new TMessageCauses();
  return *causes;
}

}  // namespace

TMessageCauseScope::TMessageCauseScope(TMessageCauseRef iCause)
    : fPrevious(std::exchange(tCurrentCause, std::move(iCause))) {}

TMessageCauseScope::~TMessageCauseScope() {
  tCurrentCause = std::move(fPrevious);
}

const TMessageCauseRef& TMessageCauseScope::Current() {
  return tCurrentCause;
}

void NoteMessageCause(const IBaseMessage* iMessage) {
  Causes().Note(iMessage, tCurrentCause);
}

TMessageCauseRef MessageCauseOf(const IBaseMessage* iMessage) {
  return Causes().Of(iMessage);
}
