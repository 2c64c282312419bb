#pragma once

#include <QByteArray>

// Connects to iHost and iPort (0 ... 65535), writes all bytes, closes the connection and reads
// nothing; raises ENetError with the reason (a refused or timed-out connect, a failed write). Blocks
// up to iConnectTimeoutMs per address of the host and the socket's send time-out. Any thread.
void TCPSendOnce(const QByteArray& iHost, int iPort, const QByteArray& iBytes, int iConnectTimeoutMs);
