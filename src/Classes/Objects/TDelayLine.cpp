#include "Classes/Objects/TDelayLine.h"

#include "Classes/Objects/TLockOrder.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TWakeableThread.h"
#include "Classes/Base/ClockListeners.h"
#include "Classes/Base/TClock.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kDelayLineEmpty = std::numeric_limits<std::int64_t>::max();

}  // namespace

TDelayLine::TDelayLine(TPost iPost) : fPost(std::move(iPost)), fFirstDue(kDelayLineEmpty) {
  fActivitySource = TMessageActivity::AddSource(
      [this] { return fFirstDue.load() <= Clock().Ticks(); });
  // A clock installed meanwhile wakes the thread, so its waits need no bound: it sleeps until the
  // first message is due or a new one comes (a wake-up a second was a tenth of what a playing
  // station's threads cost beside its decoding).
  fClockListener = AddClockListener([this] { Signal(); });
  fThread = std::make_unique<TWakeableThread>(QStringLiteral("DelayThread"), tpNormal,
                                              [this](TWakeableThread::TState&) { Execute(); });
}

TDelayLine::~TDelayLine() {
  {
    std::lock_guard lock(fMutex);
    fTerminated = true;
  }
  fChanged.notify_all();
  RemoveClockListener(fClockListener);
  fThread.reset();
  TMessageActivity::RemoveSource(fActivitySource);
}

void TDelayLine::Add(TMessageHandle iHandle, std::uint32_t iDelay, const Ref<IBaseMessage>& iMessage) {
  const std::int64_t due = Clock().Ticks() + iDelay;
  {
    TLockOrderScope order(llDelayLine);
    std::lock_guard lock(fMutex);
    auto position = std::upper_bound(fEntries.begin(), fEntries.end(), due,
                                     [](std::int64_t iDue, const TEntry& iEntry) { return iDue < iEntry.Due; });
    fEntries.insert(position, TEntry{iHandle, iMessage, due});
    PublishFirstDue();
    fSignalled = true;
  }
  fChanged.notify_all();
}

void TDelayLine::Signal() {
  {
    std::lock_guard lock(fMutex);
    fSignalled = true;
  }
  fChanged.notify_all();
}

int TDelayLine::Count() const {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fEntries.size());
}

void TDelayLine::PublishFirstDue() { fFirstDue.store(fEntries.empty() ? kDelayLineEmpty : fEntries.front().Due); }

std::vector<TDelayLine::TEntry> TDelayLine::TakeDue(std::int64_t iNow) {
  auto end = std::find_if(fEntries.begin(), fEntries.end(), [&](const TEntry& iEntry) { return iEntry.Due > iNow; });
  std::vector<TEntry> due(std::make_move_iterator(fEntries.begin()), std::make_move_iterator(end));
  fEntries.erase(fEntries.begin(), end);
  // Counted before they leave the list, so an idle check never sees them nowhere.
  if (!due.empty()) TMessageActivity::Begin(static_cast<std::int64_t>(due.size()));
  PublishFirstDue();
  return due;
}

void TDelayLine::Execute() {
  std::unique_lock lock(fMutex);
  while (!fTerminated) {
    TClock& clock = Clock();
    const std::int64_t now = clock.Ticks();
    std::vector<TEntry> due = TakeDue(now);
    if (!due.empty()) {
      lock.unlock();
      // Posting outside the lock keeps the delay line out of the dispatcher's lock order.
      for (const TEntry& entry : due) fPost(entry.Handle, entry.Message);
      TMessageActivity::End(static_cast<std::int64_t>(due.size()));
      lock.lock();
      continue;
    }
    clock.WaitUntil(lock, fChanged, fFirstDue.load(), [this] { return fSignalled || fTerminated; });
    fSignalled = false;
  }
}
