#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"

#include "Classes/Base/IInstanceData.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QMetaObject>

TFileDurationProbe::TFileDurationProbe(const Ref<IInstanceData>& iInstance)
    : fInstance(iInstance), fThread([this] { Run(); }) {}

TFileDurationProbe::~TFileDurationProbe() {
  {
    const std::lock_guard guard(fLock);
    fStop = true;
    fQueue.clear();
  }
  fWake.notify_all();
  fThread.join();
}

void TFileDurationProbe::Request(const QString& iPath) {
  {
    const std::lock_guard guard(fLock);
    fQueue.push_back(iPath);
  }
  fWake.notify_one();
}

void TFileDurationProbe::Cancel() {
  const std::lock_guard guard(fLock);
  fQueue.clear();
  fResults.clear();
  ++fGeneration;
}

void TFileDurationProbe::Run() {
  std::unique_lock lock(fLock);
  for (;;) {
    fWake.wait(lock, [this] { return fStop || !fQueue.empty(); });
    if (fStop) return;
    const QString path = fQueue.front();
    fQueue.pop_front();
    const unsigned generation = fGeneration;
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
    fResults.emplace_back(path, seconds);
    if (!std::exchange(fDeliveryPosted, true))
      QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
  }
}

void TFileDurationProbe::Deliver() {
  std::vector<std::pair<QString, double>> results;
  {
    const std::lock_guard guard(fLock);
    results.swap(fResults);
    fDeliveryPosted = false;
  }
  if (OnDuration)
    for (const auto& [path, seconds] : results) OnDuration(path, seconds);
}
