/*
 * Sends bytes over a connection of their own; a port out of range throws before Connect is called.
 */
#include "Classes/Net/TCPSendOnce.h"

#include "Classes/Net/NetTools.h"
#include "Classes/Net/TTCPClientSocket.h"

void TCPSendOnce(const QByteArray& iHost, int iPort, const QByteArray& iBytes, int iConnectTimeoutMs) {
  TTCPClientSocket socket(iConnectTimeoutMs);
  socket.Connect(iHost, CheckedPortNumber(iPort));
  socket.Write(iBytes);
  socket.Disconnect();
}
