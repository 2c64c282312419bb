/*
 * Keeps analysis outcomes in one store shared by the whole process and guarded by a single mutex.
 * A caller builds a key with KeyOf and passes it to FindOrClaim, which either returns the kept
 * outcome or records a claim that the caller must end with Store or Abandon. Other threads asking
 * for a claimed key sleep until that claim ends. Find and MayHold only look and never wait for an
 * analysis.
 */
#include "modules/Audio/TBassAnalysisCache.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct TAnalysisCacheStore {
  std::mutex Mutex;
  std::condition_variable ClaimEnded;
  QSet<QString> Claimed;
  QHash<QString, TBassAnalysisCache::TOutcome> Outcomes;
  std::deque<QString> Order;  // oldest first
  // Every name an analysis was claimed under, forgotten all at once when it holds as many as
  // Outcomes may (a look-up under a forgotten name is answered by a full analysis's look-up).
  QSet<QString> Files;
};

TAnalysisCacheStore& AnalysisCacheStore() {
  static TAnalysisCacheStore store;
  return store;
}

}  // namespace

QString TBassAnalysisCache::KeyOf(const QString& iLocalFilename, const QString& iQuestion) {
  struct stat status {};
  if (iLocalFilename.isEmpty() || ::stat(QFile::encodeName(iLocalFilename).constData(), &status) != 0 ||
      !S_ISREG(status.st_mode))
    return {};
  return QStringLiteral("%1:%2:%3:%4.%5|%6")
      .arg(status.st_dev)
      .arg(status.st_ino)
      .arg(status.st_size)
      .arg(status.st_mtim.tv_sec)
      .arg(status.st_mtim.tv_nsec)
      .arg(iQuestion);
}

std::optional<TBassAnalysisCache::TOutcome> TBassAnalysisCache::Find(const QString& iKey) {
  TAnalysisCacheStore& store = AnalysisCacheStore();
  std::lock_guard lock(store.Mutex);
  const auto found = store.Outcomes.constFind(iKey);
  if (found == store.Outcomes.constEnd()) return std::nullopt;
  return *found;
}

bool TBassAnalysisCache::MayHold(const QString& iLocalFilename) {
  TAnalysisCacheStore& store = AnalysisCacheStore();
  std::lock_guard lock(store.Mutex);
  return store.Files.contains(iLocalFilename);
}

std::optional<TBassAnalysisCache::TOutcome> TBassAnalysisCache::FindOrClaim(const QString& iKey,
                                                                         const QString& iLocalFilename) {
  TAnalysisCacheStore& store = AnalysisCacheStore();
  std::unique_lock lock(store.Mutex);
  if (store.Files.size() >= kMaxEntries) store.Files.clear();
  // Entered before the wait, so MayHold already answers true while the analysis is still running.
  store.Files.insert(iLocalFilename);
  // After an Abandon the first waiter to get the lock finds no outcome and claims the key itself;
  // the rest go on waiting. A thread that asks again for a key it has claimed itself would wait
  // for ever.
  store.ClaimEnded.wait(lock, [&] { return !store.Claimed.contains(iKey); });
  const auto found = store.Outcomes.constFind(iKey);
  if (found != store.Outcomes.constEnd()) return *found;
  store.Claimed.insert(iKey);
  return std::nullopt;
}

void TBassAnalysisCache::Store(const QString& iKey, TOutcome iOutcome) {
  TAnalysisCacheStore& store = AnalysisCacheStore();
  {
    std::lock_guard lock(store.Mutex);
    // The claim ends under the same lock that puts the outcome in, so no waiter can see the key
    // unclaimed and still without its outcome.
    store.Claimed.remove(iKey);
    if (store.Outcomes.contains(iKey)) {
      // A replaced outcome keeps its old place in Order, so each key stands there once and Order
      // and Outcomes stay equally long.
      store.Outcomes[iKey] = std::move(iOutcome);
    } else {
      if (store.Order.size() >= static_cast<std::size_t>(kMaxEntries)) {
        store.Outcomes.remove(store.Order.front());
        store.Order.pop_front();
      }
      store.Outcomes.insert(iKey, std::move(iOutcome));
      store.Order.push_back(iKey);
    }
  }
  // All keys share one condition variable; waking a single thread could reach one that waits for
  // another key.
  store.ClaimEnded.notify_all();
}

void TBassAnalysisCache::Abandon(const QString& iKey) {
  TAnalysisCacheStore& store = AnalysisCacheStore();
  {
    std::lock_guard lock(store.Mutex);
    store.Claimed.remove(iKey);
  }
  store.ClaimEnded.notify_all();
}
