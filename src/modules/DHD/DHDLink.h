#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Remotes/TTCPClientLink.h"

#include <QString>

#include <cstdint>
#include <functional>

class TMessageQueue;

// The consoles' TCP link hands what happens on its threads to the remote's own message thread, so
// that connecting and the packets are handled there under the remote's lock, like serial input,
// and the link's threads never wait for that lock. These messages go to the remote's queue only.
// The connect thread posts the connect, the receive thread the bytes and, before the first bytes
// of a new connection, its renewal: only the latter keeps its place among the bytes (a console may
// send at once, before the connect thread posts), so a block cut by the connection before is
// dropped there and never at the connect.
inline const QString kDHDLinkConnected = QStringLiteral("DHD_LINK_CONNECTED");  // no data
inline const QString kDHDLinkRenewed = QStringLiteral("DHD_LINK_RENEWED");      // no data
inline const QString kDHDLinkData = QStringLiteral("DHD_LINK_DATA");            // the bytes

// Hooks that post those messages to iQueue() (none while it is null) as from iSender, and log the
// link's status and errors through iLog with the consoles' texts.
TTCPClientLink::THooks DHDLinkHooks(std::function<TMessageQueue*()> iQueue, std::int64_t iSender,
                                    std::function<void(TLogCategory, const QString&)> iLog);
