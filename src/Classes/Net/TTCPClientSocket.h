#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// One outgoing TCP connection: connect with a time-out, a check that also moves arrived bytes into
// an input buffer without waiting, and writes. TCP_NODELAY is set, so short command lines leave at
// once. Not thread-safe: its owner serialises every call (one lock around the socket).
class TTCPClientSocket {
public:
  // Told "Connected" after a connect and "Disconnected" when an established connection ends (by
  // Disconnect or by the peer), on the thread that made the call that noticed it.
  using TStatusHandler = std::function<void(const QString& iStatus)>;

  explicit TTCPClientSocket(int iConnectTimeoutMs = 10000);
  ~TTCPClientSocket();
  TTCPClientSocket(const TTCPClientSocket&) = delete;
  TTCPClientSocket& operator=(const TTCPClientSocket&) = delete;

  void SetOnStatus(TStatusHandler iHandler) { fOnStatus = std::move(iHandler); }

  // Closes a connection that is open, then connects; raises ENetError with the reason. Blocks up
  // to the connect time-out per address of the host.
  void Connect(const QByteArray& iHost, int iPort);
  void Disconnect();
  // Whether the connection is open; reads what has arrived since (never waits). A peer that closed
  // or failed disconnects it.
  bool Connected();
  // The bytes read so far, leaving the buffer empty.
  QByteArray TakeInput();
  // Writes all bytes; raises ENetError "Not connected" without a connection, or with the reason
  // when the write fails (which disconnects).
  void Write(const QByteArray& iBytes);

private:
  void CloseSocket();

  const int fConnectTimeoutMs;
  int fSocket = -1;
  QByteArray fInput;
  TStatusHandler fOnStatus;
};
