#pragma once

#include "support/ServerLog.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private PulseAudio daemon with one null sink ("null", monitor "null.monitor"), listening on a
// socket in its own temporary folder and gone with the object (the folder and the daemon's log stay
// when a test failed while it ran). Works as root without a session bus, as in CI.
class TPulseTestServer {
public:
  TPulseTestServer();
  ~TPulseTestServer();
  // Empty when the daemon did not come up; Error() says why.
  QString Address() const { return fReady ? QStringLiteral("unix:") + fSocket : QString(); }
  QString Error() const { return fError; }
  // Ends the daemon now, while its clients still run (SIGTERM to its process ID).
  void Stop();

private:
  QTemporaryDir fFolder;
  QString fSocket;
  QProcess fProcess;
  bool fReady = false;
  QString fError;
  TServerLog fLog;
};

// A JACK server with the dummy driver (no sound card) under a name of its own, gone with the
// object: iPorts playback and iPorts capture ports, the given rate and period.
// One process's test JACK servers at a time on the machine, from before their start until after
// their end: a server that ends deletes the JACK metadata database all servers and clients share
// (/dev/shm/jack_db-<uid>), and a client of another server that opens it meanwhile can crash.
class TJackTestServer {
public:
  explicit TJackTestServer(int iSampleRate = 48000, int iPeriodFrames = 256, int iPorts = 2);
  ~TJackTestServer();
  // Empty when the server did not come up; Error() says why.
  QString Name() const { return fReady ? fName : QString(); }
  QString Error() const { return fError; }
  // Ends the server now, while its clients still run (SIGTERM to its process ID). A server that
  // ends with clients connected keeps its slot in the machine's JACK registry; the slots of our
  // ended servers are freed at every start and stop, or no JACK server would start once the few
  // slots were taken.
  void Stop();

private:
  QString fName;
  QTemporaryDir fFolder;
  QProcess fProcess;
  bool fReady = false;
  QString fError;
  TServerLog fLog;
};
