#pragma once

#include <QString>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

// A connection to a PulseAudio (or PipeWire-Pulse) server on a threaded main loop of its own. The
// server is the given address or, when empty, the one libpulse finds (PULSE_SERVER, the session's
// socket). Callbacks of the connection's streams run on the loop's thread with the loop locked.
class TPulseConnection {
public:
  // Connects and waits until the context is ready; raises EAudioDevice when it fails.
  TPulseConnection(const QString& iServer, const QString& iThreadName);
  ~TPulseConnection();
  TPulseConnection(const TPulseConnection&) = delete;
  TPulseConnection& operator=(const TPulseConnection&) = delete;

  pa_context* Context() const { return fContext; }
  pa_threaded_mainloop* Mainloop() const { return fMainloop; }
  // The context's last error as text.
  QString LastError() const;
  // With the loop locked: waits until the operation is done, then drops it. Raises when the
  // operation could not even be started (null).
  void Await(pa_operation* iOperation, const char* iWhat);
  // With the loop locked: has the loop's thread ask for real-time scheduling (soon, on that thread;
  // RequestRealtimePriority records the answer). Its callbacks feed a device.
  void RunAtRealtimePriority();

  // Holds the loop's lock for a scope: no callback runs meanwhile.
  class TLock {
  public:
    explicit TLock(const TPulseConnection& iConnection);
    ~TLock();
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

  private:
    pa_threaded_mainloop* fMainloop;
  };

private:
  void Close();

  pa_threaded_mainloop* fMainloop = nullptr;
  pa_context* fContext = nullptr;
};
