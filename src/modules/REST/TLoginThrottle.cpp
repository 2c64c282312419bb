#include "modules/REST/TLoginThrottle.h"

#include "Classes/Base/TClock.h"

#include <algorithm>

std::int64_t TLoginThrottle::RetryAfter(const QString& iAddress) {
  std::lock_guard lock(fMutex);
  const auto found = fFailures.constFind(iAddress);
  if (found == fFailures.constEnd() || found->size() < static_cast<std::size_t>(kMaxFailures)) return 0;
  return std::max<std::int64_t>(0, found->front() + kWindowMSecs - Clock().Ticks());
}

void TLoginThrottle::RecordFailure(const QString& iAddress) {
  std::lock_guard lock(fMutex);
  const std::int64_t now = Clock().Ticks();
  if (fFailures.size() >= kMaxAddresses && !fFailures.contains(iAddress)) {
    Prune(now);
    // Still full: the address whose latest failure is oldest goes.
    if (fFailures.size() >= kMaxAddresses) {
      auto oldest = std::min_element(fFailures.begin(), fFailures.end(),
                                     [](const auto& iA, const auto& iB) { return iA.back() < iB.back(); });
      fFailures.erase(oldest);
    }
  }
  std::deque<std::int64_t>& failures = fFailures[iAddress];
  while (!failures.empty() && failures.front() <= now - kWindowMSecs) failures.pop_front();
  failures.push_back(now);
  while (failures.size() > static_cast<std::size_t>(kMaxFailures)) failures.pop_front();
}

void TLoginThrottle::Prune(std::int64_t iNow) {
  for (auto it = fFailures.begin(); it != fFailures.end();) {
    while (!it->empty() && it->front() <= iNow - kWindowMSecs) it->pop_front();
    it = it->empty() ? fFailures.erase(it) : std::next(it);
  }
}
