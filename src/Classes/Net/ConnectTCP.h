#pragma once

#include <QByteArray>
#include <QString>

// Connects a TCP socket to iHost (a name or an address, IPv4 or IPv6) and iPort, trying each
// address the name resolves to, each within iTimeoutMs. Returns the connected descriptor (blocking,
// close-on-exec), or -1 with the reason in oError. Any thread; blocks up to the time-out per address.
int ConnectTCP(const QByteArray& iHost, int iPort, int iTimeoutMs, QString& oError);
