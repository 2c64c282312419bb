#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Reads a program's error output on a thread of its own, "EncoderErrors", until the program
// closes it, keeping only its last bytes: the program never blocks on a full pipe, and a program
// that writes without end costs a bounded buffer. Its message then names why the program failed.
class TProcessErrorTail {
public:
  // Takes the reading end of the pipe (closed here).
  explicit TProcessErrorTail(int iDescriptor);
  // Ends the reading and closes the pipe.
  ~TProcessErrorTail();
  TProcessErrorTail(const TProcessErrorTail&) = delete;
  TProcessErrorTail& operator=(const TProcessErrorTail&) = delete;

  // The last non-empty lines read so far without control characters, joined by blanks, at most a few hundred characters (the
  // end of the output when longer). Waits up to iWaitMilliseconds for the program to close its
  // output, so that the message of a program that just exited is all there. Any thread.
  QString Text(int iWaitMilliseconds = 0);

private:
  void Run();

  const int fDescriptor;
  std::atomic<bool> fStopping{false};
  std::mutex fMutex;
  std::condition_variable fClosed;
  QByteArray fTail;
  bool fEnded = false;
  std::thread fThread;
};
