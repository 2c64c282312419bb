/*
 * Builds the callbacks of a TCP link: connects, renewals and received bytes become queue messages,
 * while log events become text lines with a category.
 */
#include "modules/DHD/DHDLink.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

TTCPClientLink::THooks DHDLinkHooks(std::function<TMessageQueue*()> iQueue, std::int64_t iSender,
                                    std::function<void(TLogCategory, const QString&)> iLog) {
  TTCPClientLink::THooks hooks;
  // Each hook holds its own copy, so the hooks may outlive this call. The queue is asked for at
  // every event, and without one the message is dropped.
  const auto post = [iQueue, iSender](const QString& iType, QVariantList iData) {
    if (TMessageQueue* queue = iQueue()) queue->EnqueueMessage(MakeRef<TBaseMessage>(iType, std::move(iData), iSender));
  };
  hooks.AfterConnect = [post] { post(kDHDLinkConnected, {}); };
  hooks.ConnectionRenewed = [post] { post(kDHDLinkRenewed, {}); };
  hooks.DataReceived = [post](const QByteArray& iData) { post(kDHDLinkData, {iData}); };
  // Whatever is neither status nor connect error is logged as a receive error.
  hooks.Log = [iLog](TTCPClientLink::THooks::TEvent iEvent, const QString& iText) {
    if (iEvent == TTCPClientLink::THooks::leStatus)
      iLog(lcInfo, FormatText(QStringLiteral("DHD: %s"), {iText}));
    else if (iEvent == TTCPClientLink::THooks::leConnectError)
      iLog(lcError, FormatText(QStringLiteral("DHD: %s"), {iText}));
    else
      iLog(lcError, FormatText(Translate("DHD: TCP Receive Error: %s"), {iText}));
  };
  return hooks;
}
