#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

// Raw loopback clients for what an HTTP client library will not do: send a request a byte at a
// time, stop reading, stay idle, end sending halfway. Shared by the tests of every server (REST,
// DB server, stream server). Reads and waits give up after a bound of real time that only keeps a
// broken server from hanging a test; nothing here waits for time to pass.

// A socket connected to the loopback port from the local address iSource (any 127.x.y.z works on
// Linux, so one machine plays several clients); -1 when the connection failed. A receive buffer
// (iReceiveBuffer > 0) is set before connecting, so that the window the server sees stays small.
int ConnectLoopback(int iPort, const char* iSource = "127.0.0.1", int iReceiveBuffer = 0);
// The same to the loopback address iAddress from any local address.
int ConnectToLoopbackAddress(const char* iAddress, int iPort);
// Source address number iIndex of a range of loopback addresses beside 127.0.0.1 (127.0.1.1, ...).
QByteArray LoopbackSource(int iIndex);

// Sends all of iData; false when the connection no longer takes it.
bool SendAll(int iSocket, const QByteArray& iData);
// What the server sends until it closes the connection (or the read bound passes).
QByteArray ReceiveUntilClosed(int iSocket);
// What the server sends until it closes the connection: false when the bound passes first.
bool ReceiveUntilClosedWithin(int iSocket, QByteArray& oAnswer);
// What the socket delivers until iDone holds or the connection ends.
QByteArray ReceiveUntil(int iSocket, const std::function<bool(const QByteArray&)>& iDone);
// One response of a keep-alive connection, which ends with iBodyEnd.
QByteArray ReceiveResponse(int iSocket, const QByteArray& iBodyEnd);
// Sends iPieces to the loopback port in order (stopping at the first that the server no longer
// takes), optionally ends the sending side, and returns what the server answered until it closed.
QByteArray RawHTTPExchange(int iPort, const QList<QByteArray>& iPieces, bool iEndSending);

// Sends one byte after another, as a slow or hostile client does, until the server closes the
// connection (true) or the bound passes (false). What the server answers before is read away.
bool TrickleUntilClosed(int iSocket);
// Whether one of the sockets is closed by the server within the bound without an answer (cut off);
// sockets that get an answer (a refusal) are not watched further.
bool OneIsClosed(const std::vector<int>& iSockets);
// How many of the sockets the server has closed by now without an answer (cut off), looking
// without waiting; a socket with an answer waiting (a refusal) is not counted.
int CutOffNow(const std::vector<int>& iSockets);

// Client sockets closed together when the owner goes.
class TClientSockets {
public:
  TClientSockets() = default;
  ~TClientSockets();
  TClientSockets(const TClientSockets&) = delete;
  TClientSockets& operator=(const TClientSockets&) = delete;

  // Keeps a connected socket (none for -1) and returns it.
  int Add(int iSocket);
  // iCount sockets to the port from iAddresses source addresses (LoopbackSource, in turn; one:
  // 127.0.0.2) that each send iStart, the beginning of a request they never finish. False when
  // one could not connect.
  bool AddTricklers(int iPort, int iCount, int iAddresses, const QByteArray& iStart);
  const std::vector<int>& Sockets() const { return fSockets; }

private:
  std::vector<int> fSockets;
};
