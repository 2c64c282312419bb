#pragma once

#include "Classes/Net/TUDPSocket.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>

// A UDP socket of the test on a port shared with the program (address reuse), keeping what
// arrives for the test to take in order.
class TDatagramInbox {
public:
  // Opens the socket on iPort (0: a free one).
  explicit TDatagramInbox(int iPort = 0);

  int Port() const { return fSocket.BoundPort(); }
  // The next datagram; empty when none came within a minute (a loaded machine).
  QByteArray Next();
  // Sends from the inbox's socket.
  void Send(const QByteArray& iHost, int iPort, const QByteArray& iDatagram) { fSocket.SendTo(iHost, iPort, iDatagram); }

private:
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::deque<QByteArray> fDatagrams;
  TUDPSocket fSocket;
};
