#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QObject>
#include <QString>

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
// files stays responsive while they are read; each result reaches OnDuration on the main thread
// (0 for a file that could not be read), those read meanwhile together. Requests made before
// Cancel are dropped. Main thread, but for the reading.
class TFileDurationProbe : public QObject {
public:
  explicit TFileDurationProbe(const Ref<IInstanceData>& iInstance);
  ~TFileDurationProbe() override;

  void Request(const QString& iPath);
  // Drops what is queued and what is being read.
  void Cancel();

  std::function<void(const QString& iPath, double iSeconds)> OnDuration;

private:
  void Run();
  // Hands the results read so far to OnDuration.
  void Deliver();

  const Ref<IInstanceData> fInstance;
  std::mutex fLock;
  std::condition_variable fWake;
  std::deque<QString> fQueue;
  std::vector<std::pair<QString, double>> fResults;
  // A delivery is on its way to the main thread.
  bool fDeliveryPosted = false;
  bool fStop = false;
  unsigned fGeneration = 0;
  std::thread fThread;
};
