/*
 * Slows down password guessing by keeping the times of recent failures for each pair of user and
 * address. RetryAfter only reads the table; RecordFailure adds to it and also does the cleaning,
 * and no method clears a pair after a successful login. One mutex guards all of it.
 */
#include "modules/REST/TLoginThrottle.h"

#include "Classes/Base/TClock.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// An address is at most an IPv6 text; anything longer is no address of ours and is digested too.
constexpr qsizetype kMaxAddressChars = 64;

}  // namespace

QByteArray TLoginThrottle::Key(const QString& iUser, const QString& iAddress) {
  const QByteArray address = iAddress.size() <= kMaxAddressChars
                                 ? iAddress.toUtf8()
                                 : QCryptographicHash::hash(iAddress.toUtf8(), QCryptographicHash::Sha256);
  return address + '\n' + QCryptographicHash::hash(iUser.toUtf8(), QCryptographicHash::Sha256);
}

std::int64_t TLoginThrottle::RetryAfter(const QString& iUser, const QString& iAddress) {
  const QByteArray key = Key(iUser, iAddress);
  std::lock_guard lock(fMutex);
  const auto found = fFailures.constFind(key);
  if (found == fFailures.constEnd() || found->size() < static_cast<std::size_t>(kMaxFailures)) return 0;
  // The front is the oldest kept failure. Failures at 0, 10, 20, 30 and 40 seconds and a clock at
  // 45 give 0 + 60 - 45 = 15 seconds; once the window has passed, the maximum turns the negative
  // rest into 0.
  return std::max<std::int64_t>(0, found->front() + kWindowMSecs - Clock().Ticks());
}

void TLoginThrottle::RecordFailure(const QString& iUser, const QString& iAddress) {
  const QByteArray key = Key(iUser, iAddress);
  std::lock_guard lock(fMutex);
  // Read under the lock, so that times are appended in clock order and the front stays the oldest.
  const std::int64_t now = Clock().Ticks();
  if (now - fLastPrune >= kWindowMSecs) Prune(now);
  // Only a new pair can enlarge the table; a known one is updated even when it is full.
  if (fFailures.size() >= kMaxKeys && !fFailures.contains(key)) {
    Prune(now);
    // Still full: the pair whose latest failure is oldest goes.
    if (fFailures.size() >= kMaxKeys) {
      // back() needs non-empty lists, which the Prune just above ensures.
      auto oldest = std::min_element(fFailures.begin(), fFailures.end(),
                                     [](const auto& iA, const auto& iB) { return iA.back() < iB.back(); });
      fFailures.erase(oldest);
    }
  }
  std::deque<std::int64_t>& failures = fFailures[key];
  while (!failures.empty() && failures.front() <= now - kWindowMSecs) failures.pop_front();
  failures.push_back(now);
  while (failures.size() > static_cast<std::size_t>(kMaxFailures)) failures.pop_front();
}

int TLoginThrottle::KeyCount() {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fFailures.size());
}

void TLoginThrottle::Prune(std::int64_t iNow) {
  fLastPrune = iNow;
  for (auto it = fFailures.begin(); it != fFailures.end();) {
    while (!it->empty() && it->front() <= iNow - kWindowMSecs) it->pop_front();
    // erase already returns the following entry, so only a kept one is stepped over.
    it = it->empty() ? fFailures.erase(it) : std::next(it);
  }
  fFailures.squeeze();
}
