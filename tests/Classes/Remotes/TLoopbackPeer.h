#pragma once

#include <QByteArray>

#include <functional>

// The far end of a remote's TCP connection: listens on a free port of 127.0.0.1 and takes one
// connection at a time. Waits give up after a bound of real time that only keeps a broken remote
// from hanging a test.
class TLoopbackPeer {
public:
  TLoopbackPeer();
  ~TLoopbackPeer();
  TLoopbackPeer(const TLoopbackPeer&) = delete;
  TLoopbackPeer& operator=(const TLoopbackPeer&) = delete;

  int Port() const { return fPort; }
  // Waits for the next connection (closing the one before); false when none came.
  bool Accept();
  // Whether a connection waits to be accepted now (does not wait).
  bool ConnectionWaiting();
  bool Send(const QByteArray& iData);
  // What arrived until iDone holds for all of it or the connection ended.
  QByteArray ReceiveUntil(const std::function<bool(const QByteArray&)>& iDone);
  // Whether the remote closed the connection (what it sent before is read away).
  bool ClosedByRemote();
  // Ends the accepted connection, as a peer going away does.
  void CloseConnection();

private:
  int fListener = -1;
  int fConnection = -1;
  int fPort = 0;
};
