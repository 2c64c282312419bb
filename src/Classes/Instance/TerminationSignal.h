#pragma once

#include <QString>

#include <functional>
#include <thread>

// For front ends without a window (servers, importers): blocks the calling thread until the process
// is asked to end by SIGTERM or SIGINT, whichever thread the signal reaches. Returns the signal's
// number. The signals' default action (ending the process at once) is replaced for the rest of the
// process's life.
int WaitForTerminationSignal();
// Replaces the default action now, so that a signal that comes before the wait is not lost (the
// wait calls it too).
void CatchTerminationSignals();
// For front ends with an event loop: catches the signals and returns the descriptor that becomes
// readable when one comes (one byte per signal, its number), or -1 when the signals could not be
// caught and keep their default action.
int TerminationSignalDescriptor();

// "Ending on signal <number> (<name>)": what a front end says on the error output as it ends on one.
QString EndingOnSignalText(int iSignal);

// For front ends without a window whose main thread waits for other things (the headless
// playout's command text): while it lives, a thread of its own ("TerminationWatch") waits for
// SIGTERM or SIGINT, says so on the error output and calls iOnSignal there, once. Without the
// signals caught (TerminationSignalDescriptor -1) it watches nothing.
class TTerminationWatch {
public:
  explicit TTerminationWatch(std::function<void()> iOnSignal);
  ~TTerminationWatch();
  TTerminationWatch(const TTerminationWatch&) = delete;
  TTerminationWatch& operator=(const TTerminationWatch&) = delete;

private:
  void Watch(int iSignalDescriptor);

  const std::function<void()> fOnSignal;
  // Wakes the thread when the watch ends.
  int fEnd = -1;
  std::thread fThread;
};
