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

class IInstanceData;

// What the folder list reads to show a file's duration: the file's tags, side files and length,
// never writing a side file and never decoding the whole file for its loudness.
inline constexpr TFileImportTasks kDurationProbeTasks{fitTMD,   fitTags,           fitNativeTags,     fitDuration,
                                                      fitTilde, fitDatabaseLookup, fitUnpackPlaylists};

// Reads durations of files one after the other on a thread of its own, so that a folder of many
// files stays responsive while they are read; each result reaches OnDuration on the main thread
// (0 for a file that could not be read). Requests made before Cancel are dropped. Main thread,
// but for the reading.
class TFileDurationProbe : public QObject {
public:
  explicit TFileDurationProbe(const Ref<IInstanceData>& iInstance);
  ~TFileDurationProbe() override;

  void Request(const QString& iPath);
  // Drops what is queued and what is being read.
  void Cancel();
  // Whether nothing is queued or being read.
  bool Idle();

  std::function<void(const QString& iPath, double iSeconds)> OnDuration;

private:
  void Run();
  void Deliver(const QString& iPath, double iSeconds, unsigned iGeneration);

  const Ref<IInstanceData> fInstance;
  std::mutex fLock;
  std::condition_variable fWake;
  std::deque<QString> fQueue;
  bool fBusy = false;
  bool fStop = false;
  unsigned fGeneration = 0;
  std::thread fThread;
};
