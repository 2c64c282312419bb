#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"

#include "Classes/Base/IInstanceData.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QDir>
#include <QDirIterator>
#include <QMetaObject>

TFileDurationProbe::TFileDurationProbe(const Ref<IInstanceData>& iInstance, std::chrono::milliseconds iDeliveryDelay)
    : fInstance(iInstance), fDeliveryDelay(iDeliveryDelay), fThread([this] { Run(); }) {}

TFileDurationProbe::~TFileDurationProbe() {
  {
    const std::lock_guard guard(fLock);
    fStop = true;
  }
  fWake.notify_all();
  fThread.join();
}

void TFileDurationProbe::Request(const QString& iPath, bool iFirst) {
  {
    const std::lock_guard guard(fLock);
    const auto known = fKnown.constFind(iPath);
    if (known != fKnown.constEnd() && (*known || !iFirst)) return;
    if (known == fKnown.constEnd()) fKnown.insert(iPath, false);
    (iFirst ? fFirst : fQueue).push_back(iPath);
  }
  fWake.notify_one();
}

void TFileDurationProbe::RequestFolder(const QString& iFolder, std::function<bool(const QString& iPath)> iAccept) {
  {
    const std::lock_guard guard(fLock);
    fFolder = iFolder;
    fAccept = std::move(iAccept);
  }
  fWake.notify_one();
}

void TFileDurationProbe::Cancel() {
  const std::lock_guard guard(fLock);
  fFirst.clear();
  fQueue.clear();
  fKnown.clear();
  fFolder.clear();
  fAccept = nullptr;
  fResults.clear();
  fFirstPending = false;
  ++fGeneration;
}

bool TFileDurationProbe::TakeNext(QString& oPath, bool& oFirst) {
  for (std::deque<QString>* queue : {&fFirst, &fQueue})
    while (!queue->empty()) {
      oPath = std::move(queue->front());
      queue->pop_front();
      bool& taken = fKnown[oPath];
      if (std::exchange(taken, true)) continue;
      oFirst = queue == &fFirst;
      return true;
    }
  return false;
}

void TFileDurationProbe::ListFolder(const QString& iFolder, const std::function<bool(const QString&)>& iAccept,
                                    unsigned iGeneration) {
  // Sorted here: the folder's own sorted list keeps a file information record per entry.
  const QDir folder(iFolder);
  QStringList names;
  for (QDirIterator entries(folder.path(), QDir::Files); entries.hasNext();) {
    entries.next();
    names.append(entries.fileName());
  }
  names.sort();
  QStringList paths;
  for (const QString& name : names)
    if (const QString path = folder.filePath(name); iAccept(path)) paths.append(path);
  const std::lock_guard guard(fLock);
  if (iGeneration != fGeneration) return;
  for (const QString& path : paths)
    if (!fKnown.contains(path)) {
      fKnown.insert(path, false);
      fQueue.push_back(path);
    }
}

void TFileDurationProbe::Run() {
  std::unique_lock lock(fLock);
  for (;;) {
    fWake.wait(lock, [this] {
      return fStop || !fFolder.isEmpty() || !fFirst.empty() || !fQueue.empty() || (!fResults.empty() && !fDeliveryPosted);
    });
    if (fStop) return;
    const unsigned generation = fGeneration;
    if (!fFolder.isEmpty()) {
      const QString folder = std::exchange(fFolder, QString());
      const auto accept = std::exchange(fAccept, nullptr);
      lock.unlock();
      ListFolder(folder, accept, generation);
      lock.lock();
      continue;
    }
    QString path;
    bool first = false;
    const bool taken = TakeNext(path, first);
    // Before the next reading: what was read goes when nothing is left to read, when the files
    // asked for first are read, or when it has waited long enough.
    if (!fResults.empty() && !fDeliveryPosted &&
        (!taken || (fFirstPending && !first) || std::chrono::steady_clock::now() - fResultsSince >= fDeliveryDelay)) {
      fFirstPending = false;
      fDeliveryPosted = true;
      // Posted unlocked: the main thread it wakes takes the lock at once, and would wait for this
      // thread while the system runs others.
      lock.unlock();
      QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
      lock.lock();
    }
    if (!taken) continue;
    fFirstPending = fFirstPending || first;
    lock.unlock();
    double seconds = 0;
    try {
      if (const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(fInstance, path, kDurationProbeTasks))
        seconds = item->GetDuration();
    } catch (...) {
      // A file that cannot be read shows no duration.
    }
    lock.lock();
    // A result of a request made before Cancel is dropped.
    if (generation != fGeneration) continue;
    if (fResults.empty()) fResultsSince = std::chrono::steady_clock::now();
    fResults.emplace_back(path, seconds);
  }
}

void TFileDurationProbe::Deliver() {
  TDurations results;
  {
    const std::lock_guard guard(fLock);
    results.swap(fResults);
    fDeliveryPosted = false;
  }
  if (OnDurations && !results.empty()) OnDurations(results);
}
