#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TSimpleThread;

// A UDP socket for small datagram protocols: it listens on one port of every local IPv4 address
// with address reuse (several programs on one computer share the port, and each receives every
// broadcast), sends with broadcast allowed, and hands every received datagram to a handler on a
// reader thread of its own ("<name> UDPReader"). Open, Close and the destructor are for one owner
// thread; SendTo may be called from any thread that the owner keeps from closing the socket meanwhile.
class TUDPSocket {
public:
  // Called on the reader thread, one datagram at a time in arrival order.
  using TReadHandler = std::function<void(const QByteArray& iDatagram, const QString& iPeerAddress)>;

  TUDPSocket(QString iName, TReadHandler iOnRead);
  ~TUDPSocket();
  TUDPSocket(const TUDPSocket&) = delete;
  TUDPSocket& operator=(const TUDPSocket&) = delete;

  // Closes an open socket, then binds iPort (0 takes a free one) and starts reading. A port outside
  // 0 ... 65535 raises ERangeError, a failed bind ENetError; the socket then stays closed.
  void Open(int iPort);
  // Stops the reader and closes the socket; waits for a handler that runs. Not from the handler.
  void Close();
  bool IsOpen() const { return fSocket >= 0; }
  // The bound port while open, else 0.
  int BoundPort() const { return fBoundPort; }

  // Sends the bytes as one datagram to iHost (a name or an IPv4 address, broadcast addresses
  // included) and iPort from this socket, without waiting (a full send buffer fails the send);
  // ENetError when not open, when the name does not resolve or when the send fails.
  void SendTo(const QByteArray& iHost, int iPort, const QByteArray& iDatagram);

  // Sends one datagram from a socket that lives only for the call; raises as SendTo.
  static void SendDatagram(const QByteArray& iHost, int iPort, const QByteArray& iDatagram);

private:
  void Read();

  const QString fName;
  const TReadHandler fOnRead;
  int fSocket = -1;
  int fWakeUp = -1;
  int fBoundPort = 0;
  std::unique_ptr<TSimpleThread> fReader;
};
