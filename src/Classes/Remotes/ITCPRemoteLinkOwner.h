#pragma once

#include <QByteArray>
#include <QString>

// What a TCP link (TTCPRemoteLink) asks of the remote it serves. The link calls these on its own
// threads and never while it holds its connection lock, so they may take the remote's lock and
// write through the link.
class ITCPRemoteLinkOwner {
public:
  virtual ~ITCPRemoteLinkOwner() = default;

  // A status change of the connection ("Connected", "Disconnected"), on the connect thread.
  virtual void LinkStatusChanged(const QString& iStatus) = 0;
  // Right after each successful connect (and its "Connected"), on the connect thread.
  virtual void LinkConnected() {}
  // At the end of every pass of the connect thread that finds the link wanted and connected,
  // after LinkConnected: about every 10 s and on every wake-up (a keep-alive goes here).
  virtual void LinkIdle() {}
  // Before the connect thread closes a connection that is no longer wanted.
  virtual void LinkClosing() {}
  // What made a pass of the connect thread fail (a refused connect, a hook that raised).
  virtual void LinkFailed(const QString& iMessage) = 0;
  // Every block received, on the receive thread.
  virtual void LinkReceived(const QByteArray& iData) = 0;
  // What made receiving fail (LinkReceived raised, the connection broke).
  virtual void LinkReceiveFailed(const QString& iMessage) = 0;
};
