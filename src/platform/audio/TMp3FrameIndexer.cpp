/*
 * Builds frame indexes on one background thread and hands them out by key. Request queues a job
 * and starts the thread on first use; Work walks the file, and Keep stores the result for Find.
 * One mutex guards the queue, the finished indexes and the counters, and it is released while a
 * file is walked, so callers do not wait for file reads.
 */
#include "platform/audio/TMp3FrameIndexer.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TMp3SeekMap.h"
#include "Classes/Base/OSUtils.h"

#include <QFile>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

struct TIndexJob {
  QString Key;
  QString Path;
  std::int64_t FirstFrame = 0;
  std::int64_t AudioEnd = 0;
};

// Never destroyed: the indexing thread sleeps on it until the process ends.
struct TIndexerState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<TIndexJob> Waiting;
  QHash<QString, std::shared_ptr<const TMp3FrameIndex>> Done;
  std::deque<QString> DoneOrder;  // oldest first
  std::size_t DoneBytes = 0;
  bool Working = false;
  std::int64_t Made = 0;
  bool ThreadStarted = false;

  // Needs Mutex held. The job being walked stays at the front of Waiting until its walk is over,
  // so a repeated request for it is found here too.
  bool Known(const QString& iKey) const {
    if (Done.contains(iKey)) return true;
    for (const TIndexJob& job : Waiting)
      if (job.Key == iKey) return true;
    return false;
  }

  // Needs Mutex held. Drops the oldest indexes until the new one fits; DoneBytes counts the
  // checkpoints alone, 8 bytes each. Done and DoneOrder must change together, or the byte count
  // and the eviction order drift apart.
  void Keep(const QString& iKey, std::shared_ptr<const TMp3FrameIndex> iIndex) {
    const std::size_t bytes = iIndex->Checkpoints.size() * sizeof(std::int64_t);
    // An index that could not fit even in an empty store is dropped before anything is evicted for
    // it.
    if (bytes > TMp3FrameIndexer::kMaxBytes) return;
    while (DoneBytes + bytes > TMp3FrameIndexer::kMaxBytes && !DoneOrder.empty()) {
      const auto oldest = Done.constFind(DoneOrder.front());
      if (oldest != Done.constEnd()) {
        DoneBytes -= (*oldest)->Checkpoints.size() * sizeof(std::int64_t);
        Done.erase(oldest);
      }
      DoneOrder.pop_front();
    }
    Done.insert(iKey, std::move(iIndex));
    DoneOrder.push_back(iKey);
    DoneBytes += bytes;
  }

  void Work();
};

TIndexerState& IndexerState() {
  static TIndexerState* const state = new TIndexerState();
  return *state;
}

// The walk of the seek map over the file, headers only, as a decoder's map would walk it.
std::shared_ptr<const TMp3FrameIndex> WalkFile(const TIndexJob& iJob) {
  TAudioFileByteSource source;
  if (source.Open(iJob.Path) != aeOK) return nullptr;
  // With false the map skips the constant bit rate check, so the frames are found by walking their
  // headers.
  std::unique_ptr<TMp3SeekMap> map = TMp3SeekMap::Create(source, iJob.FirstFrame, iJob.AudioEnd, false);
  if (!map) return nullptr;
  return std::make_shared<const TMp3FrameIndex>(map->WalkAll());
}

void TIndexerState::Work() {
  SetCurrentThreadName(QStringLiteral("Mp3FrameIndexer"));
  SetCurrentThreadPriority(tpIdle);
  std::unique_lock lock(Mutex);
  for (;;) {
    Changed.wait(lock, [this] { return !Waiting.empty(); });
    // A copy, because the key is still needed after the job has been popped from the queue.
    const TIndexJob job = Waiting.front();
    Working = true;
    lock.unlock();
    std::shared_ptr<const TMp3FrameIndex> index = WalkFile(job);
    // The file must still be the version asked for: one changed meanwhile is walked again when
    // a decoder asks for it.
    const bool same = index && TMp3FrameIndexer::KeyOf(job.Path, -1, job.FirstFrame) == job.Key;
    lock.lock();
    // The job leaves the queue whether or not the walk succeeded, so a failed one can be requested
    // again.
    Waiting.pop_front();
    if (same) {
      Keep(job.Key, std::move(index));
      ++Made;
    }
    Working = false;
    // Wakes WaitIdle, which sleeps on the same condition variable as this thread.
    Changed.notify_all();
  }
}

}  // namespace

// A negative iSize skips the size comparison, as Work does when it checks the file again after the
// walk. The first frame is part of the key, so different starts in one file get separate indexes.
QString TMp3FrameIndexer::KeyOf(const QString& iPath, std::int64_t iSize, std::int64_t iFirstFrame) {
  struct stat status {};
  if (iPath.isEmpty() || ::stat(QFile::encodeName(iPath).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (iSize >= 0 && status.st_size != iSize))
    return {};
  // The change time too: nobody can set it, and it moves with every write, truncation or rename.
  return QStringLiteral("%1:%2:%3:%4.%5:%6.%7@%8")
      .arg(status.st_dev)
      .arg(status.st_ino)
      .arg(status.st_size)
      .arg(status.st_mtim.tv_sec)
      .arg(status.st_mtim.tv_nsec)
      .arg(status.st_ctim.tv_sec)
      .arg(status.st_ctim.tv_nsec)
      .arg(iFirstFrame);
}

std::shared_ptr<const TMp3FrameIndex> TMp3FrameIndexer::Find(const QString& iKey) {
  TIndexerState& state = IndexerState();
  std::lock_guard lock(state.Mutex);
  // Null when there is no such index. The shared pointer keeps an index alive for its reader even
  // if Keep evicts it later.
  return state.Done.value(iKey);
}

void TMp3FrameIndexer::Request(const QString& iKey, const QString& iPath, std::int64_t iFirstFrame,
                               std::int64_t iAudioEnd) {
  if (iKey.isEmpty()) return;
  TIndexerState& state = IndexerState();
  std::lock_guard lock(state.Mutex);
  if (state.Known(iKey)) return;
  state.Waiting.push_back({iKey, iPath, iFirstFrame, iAudioEnd});
  if (!state.ThreadStarted) {
    state.ThreadStarted = true;
    std::thread([&state] { state.Work(); }).detach();
  }
  // Waking just one waiter could pick a thread in WaitIdle and leave the worker asleep.
  state.Changed.notify_all();
}

void TMp3FrameIndexer::WaitIdle() {
  TIndexerState& state = IndexerState();
  std::unique_lock lock(state.Mutex);
  state.Changed.wait(lock, [&state] { return state.Waiting.empty() && !state.Working; });
}

std::int64_t TMp3FrameIndexer::IndexesMade() {
  TIndexerState& state = IndexerState();
  std::lock_guard lock(state.Mutex);
  return state.Made;
}
