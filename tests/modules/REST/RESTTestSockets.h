#pragma once

#include <QByteArray>
#include <QList>

// Raw loopback connections for what an HTTP client library will not send. Reads give up after
// 20 s of real time: the bound only keeps a broken server from hanging a test.

// A socket connected to the loopback port from the local address iSource (any 127.x.y.z works on
// Linux, so one machine plays several clients); -1 when the connection failed.
int ConnectLoopback(int iPort, const char* iSource = "127.0.0.1");

// Sends iPieces to the loopback port in order (stopping at the first that the server no longer
// takes), optionally ends the sending side, and returns what the server answered until it closed.
QByteArray RawHTTPExchange(int iPort, const QList<QByteArray>& iPieces, bool iEndSending);

// Sends all of iData; false when the connection no longer takes it.
bool SendAll(int iSocket, const QByteArray& iData);
// What the server sends until it closes the connection (or the read bound passes).
QByteArray ReceiveUntilClosed(int iSocket);
