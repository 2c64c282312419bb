#pragma once

#include <QString>

#include <functional>
#include <thread>

enum TAudioThreadPriority : int { atpNormal, atpRealtime };

// A named thread of the audio layer. atpRealtime asks for SCHED_FIFO where the process may have
// it (rtprio limit, CAP_SYS_NICE, else RealtimeKit) and quietly stays at normal priority where it may not: a missing
// permission must never stop playout. The body runs once; it watches its own stop condition.
// Destruction waits for the body to return.
class TAudioThread {
public:
  TAudioThread(const QString& iName, TAudioThreadPriority iPriority, std::function<void()> iBody);
  ~TAudioThread();
  TAudioThread(const TAudioThread&) = delete;
  TAudioThread& operator=(const TAudioThread&) = delete;

  void Join();
  // Whether the real-time request was granted (for diagnostics and the benchmark).
  bool IsRealtime() const { return fRealtime; }

private:
  std::thread fThread;
  bool fRealtime = false;
};

// Asks for SCHED_FIFO at a moderate priority for the calling thread, and RealtimeKit when that is
// refused; false when both refuse. The answer is recorded for RealtimePriorityRefusal. Called where
// a thread starts (the RealtimeKit request may block up to a second).
bool RequestRealtimePriority();
// The error (errno) of the last refused direct real-time request of an audio thread, 0 when none
// was refused. Any thread.
int RealtimePriorityRefusal();
// Why the last request was refused, directly and by RealtimeKit: "<error>; RealtimeKit: <reason>".
QString RealtimePriorityRefusalText();
// Whether RealtimeKit granted a request that was refused directly.
bool RealtimePriorityFromRealtimeKit();
