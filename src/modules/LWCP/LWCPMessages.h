#pragma once

#include <QString>

// The messages of the LWCP remotes.
// Every non-empty line received, before it is parsed: the line.
inline const QString kLWCPReceive = QStringLiteral("LWCP_RECEIVE");
// Every line sent, without its line end.
inline const QString kLWCPSend = QStringLiteral("LWCP_SEND");
// Every line understood: verb, object, the properties (an IPersistentObject as IPersistentStorage).
inline const QString kLWCPCommand = QStringLiteral("LWCP_COMMAND");
// A line event of a VX phone system: line number, hybrid, comment, state, callstate, time, cause,
// busy, remote, caller_id, direction.
inline const QString kVXLineEvent = QStringLiteral("VX_LINEEVENT");
