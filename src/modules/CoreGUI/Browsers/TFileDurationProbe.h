#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class IInstanceData;

// What the folder list reads to show a file's duration: the file's tags, side files and length,
// never writing a side file and never decoding the whole file for its loudness.
inline constexpr TFileImportTasks kDurationProbeTasks{fitTMD,   fitTags,           fitNativeTags,     fitDuration,
                                                      fitTilde, fitDatabaseLookup, fitUnpackPlaylists};

// Reads durations of files one after the other on a thread of its own, so that a folder of many
// files stays responsive while they are read; each file is read once until Cancel, and its result
// reaches OnDurations on the main thread (0 for a file that could not be read), together with
// those read meanwhile. A folder's files can be read ahead, before anybody asks for them; the files
// asked for first come before them. Results are handed over in batches, since each wakes the main
// thread and has the view repaint the rows it shows: when the files asked for first are read, when
// nothing is left to read, and otherwise before the next reading once the oldest result has waited
// iDeliveryDelay. Requests made before Cancel are dropped. Main thread, but for the reading.
class TFileDurationProbe : public QObject {
public:
  explicit TFileDurationProbe(const Ref<IInstanceData>& iInstance,
                              std::chrono::milliseconds iDeliveryDelay = std::chrono::milliseconds(40));
  ~TFileDurationProbe() override;

  // Reads the file unless it was read or is queued; iFirst puts it before the files not asked
  // for first (a row the view shows).
  void Request(const QString& iPath, bool iFirst);
  // Lists the folder on the reader's thread and reads, after what is asked for, each of its files
  // that iAccept takes (in name order).
  void RequestFolder(const QString& iFolder, std::function<bool(const QString& iPath)> iAccept);
  // Drops what is queued and what is being read, and forgets what was read.
  void Cancel();

  // The files read since the last call, with their durations in seconds.
  using TDurations = std::vector<std::pair<QString, double>>;
  std::function<void(const TDurations& iRead)> OnDurations;

private:
  void Run();
  // Queues the folder's files; called on the reader's thread, unlocked.
  void ListFolder(const QString& iFolder, const std::function<bool(const QString&)>& iAccept, unsigned iGeneration);
  // The next file not read yet, marked read, and whether it was asked for first; false when none
  // is queued.
  bool TakeNext(QString& oPath, bool& oFirst);
  // Hands the results read so far to OnDurations.
  void Deliver();

  const Ref<IInstanceData> fInstance;
  const std::chrono::milliseconds fDeliveryDelay;
  std::mutex fLock;
  std::condition_variable fWake;
  // The files asked for first, then the others; a file may be in both, and is read from the first
  // it leaves.
  std::deque<QString> fFirst, fQueue;
  // Per file queued or read: whether it was taken for reading.
  QHash<QString, bool> fKnown;
  QString fFolder;
  std::function<bool(const QString&)> fAccept;
  TDurations fResults;
  // When the oldest of fResults was read.
  std::chrono::steady_clock::time_point fResultsSince;
  // A file asked for first was read since the last delivery.
  bool fFirstPending = false;
  // A delivery is on its way to the main thread.
  bool fDeliveryPosted = false;
  bool fStop = false;
  unsigned fGeneration = 0;
  std::thread fThread;
};
