#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TScriptEngine;

// The scripts that run to their end (RUNSCRIPT, the run-script action, the script function
// RunScript, the front ends' commands): their engines are registered while they run, so that
// they can be stopped by file name or all at once, and RUNSCRIPT commands run on workers of their
// own, at most kMaxWorkers at once and further ones waiting in order. Thread-safe. Held by a
// shared pointer: a worker keeps it alive.
class TScriptRunners : public std::enable_shared_from_this<TScriptRunners> {
public:
  static constexpr int kMaxWorkers = 8;
  static constexpr int kMaxWaiting = 64;
  // Runs one script file to its end and reports its own errors.
  using TRun = std::function<void()>;

  // Runs the script on a worker; false (nothing queued) when kMaxWaiting runs wait already or the
  // runners stopped for good.
  bool Start(const QString& iFilename, TRun iRun);

  // Registers a running engine for the lifetime of the object; an engine registered after StopAll
  // is stopped at once.
  class TRegistration {
  public:
    TRegistration(TScriptRunners& iRunners, const QString& iFilename, TScriptEngine& iEngine);
    ~TRegistration();
    TRegistration(const TRegistration&) = delete;
    TRegistration& operator=(const TRegistration&) = delete;

  private:
    TScriptRunners& fRunners;
    TScriptEngine& fEngine;
  };

  // Stops the running scripts of the file (every script when iFilename is empty) and drops its
  // waiting runs; the file names of those stopped and dropped, in order.
  QStringList Stop(const QString& iFilename);
  // Stops every script, refuses new runs and stops engines registered later, then waits up to
  // iMilliseconds for the scripts and workers to end; the files of the scripts still running then.
  QStringList StopAll(int iMilliseconds);

private:
  struct TRunning {
    QString Filename;
    TScriptEngine* Engine;
  };
  struct TWaiting {
    QString Filename;
    TRun Run;
  };
  void Work(TRun iRun);

  std::mutex fLock;
  std::condition_variable fEnded;
  std::vector<TRunning> fRunning;
  std::deque<TWaiting> fWaiting;
  int fWorkers = 0;
  bool fStopping = false;
};
