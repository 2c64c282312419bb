#include "modules/Wheatstone/TBaseWheatNetRemote.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

namespace {

const QString kKeepAliveMessage = QStringLiteral("WHEATSTONE_KEEPALIVE");
const QByteArray kKeepAlive = QByteArrayLiteral("<SYS?MODEL>");
// An unfinished message longer than this is no message of the device: it is dropped, so that a
// peer that never closes one cannot fill the memory.
constexpr qsizetype kMaxMessageLength = 64 * 1024;

}  // namespace

const TInstanceObjectClass& TBaseWheatNetRemote::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseWheatNetRemote, TBaseTCPRemote>(QStringLiteral("TBaseWheatNetRemote"), {});
  return info;
}

TBaseWheatNetRemote::TBaseWheatNetRemote(const Ref<IInstanceData>& iInstance, int iPort,
                                         std::uint32_t iKeepAliveInterval)
    : TBaseTCPRemote(iInstance, iPort), fKeepAliveInterval(iKeepAliveInterval) {}

void TBaseWheatNetRemote::ConstructionDone() {
  TBaseTCPRemote::ConstructionDone();
  // The chain runs for the remote's whole life, connected or not.
  PostKeepAlive();
}

void TBaseWheatNetRemote::PostKeepAlive() {
  if (const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher())
    dispatcher->PostMessageDelayed(GetMessageHandle(), fKeepAliveInterval,
                                   MakeRef<TBaseMessage>(kKeepAliveMessage, GetObjectID()));
}

void TBaseWheatNetRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseTCPRemote::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != kKeepAliveMessage) return;
  PostKeepAlive();
  // The receive thread writes it: the queue runs on the shared DispatchThread, which must not wait
  // for a connect in progress or a peer that does not read.
  SendWhenConnected(kKeepAlive);
}

void TBaseWheatNetRemote::SendMessage(const QString& iMessage) {
  SendString(TextToAnsi(iMessage));
}

void TBaseWheatNetRemote::ProcessInBuffer() {
  QByteArray& buffer = InBuffer();
  for (;;) {
    const qsizetype end = buffer.indexOf('>');
    if (end < 0) {
      // Only the last start can begin a message; an unfinished one beyond the bound goes too.
      const qsizetype start = buffer.lastIndexOf('<');
      if (start < 0 || buffer.size() - start > kMaxMessageLength)
        buffer.clear();
      else
        buffer.remove(0, start);
      return;
    }
    // A "<" without its ">" followed by a new "<" was broken off: the message is the text after
    // the last "<" before the ">".
    const qsizetype start = buffer.lastIndexOf('<', end);
    const QString message = start < 0 ? QString() : AnsiToText(buffer.mid(start + 1, end - start - 1));
    const bool complete = start >= 0;
    buffer.remove(0, end + 1);
    if (!complete) continue;
    if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcDebug, message, false);
    ProcessMessage(message);
  }
}
