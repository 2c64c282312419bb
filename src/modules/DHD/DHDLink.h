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
inline const QString kDHDLinkConnected = QStringLiteral("DHD_LINK_CONNECTED");  // no data
inline const QString kDHDLinkData = QStringLiteral("DHD_LINK_DATA");            // the bytes

// Hooks that post those messages to iQueue() (none while it is null) as from iSender, and log the
// link's status and errors through iLog with the consoles' texts.
TTCPClientLink::THooks DHDLinkHooks(std::function<TMessageQueue*()> iQueue, std::int64_t iSender,
                                    std::function<void(TLogCategory, const QString&)> iLog);
