/*
 * Carries the loss of a device from the audio library's callback to the stream's own message
 * queue. A watched channel's sync posts a message holding the channel's handle, and the stream's
 * message handling turns it into a DeviceGone call. The callback info both sides share gets its
 * dispatcher at construction and its queue handle when the queue is created.
 */
#include "modules/Audio/TBassDeviceStream.h"

#include "modules/Audio/EBassAudio.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"

namespace {

const QString kDeviceStreamFailed = QStringLiteral("BASS_DEVICEFAIL");

void DeviceStreamFailedProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kDeviceStreamFailed, {iChannel});
}

}  // namespace

const TInstanceObjectClass& TBassDeviceStream::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassDeviceStream, TUpdateObject>(
      QStringLiteral("TBassDeviceStream"), {});
  return info;
}

TBassDeviceStream::TBassDeviceStream(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend,
                                     QString iEndpointID, QString iName)
    : TUpdateObject(iInstance),
      fBackend(std::move(iBackend)),
      fEndpointID(std::move(iEndpointID)),
      fName(std::move(iName)),
      fCallbackInfo(std::make_unique<TBassCallbackInfo>()) {
  fCallbackInfo->Dispatcher = iInstance->GetMessageDispatcher().Get();
}

TBassDeviceStream::~TBassDeviceStream() {
  MarkDeleting();
  fCallbackInfo->Ready.store(false, std::memory_order_release);
}

std::unique_ptr<TMessageQueue> TBassDeviceStream::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  // The handle is stored before Ready, both with release order, so a thread that reads Ready as
  // true with acquire order also sees the handle.
  fCallbackInfo->MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  fCallbackInfo->Ready.store(true, std::memory_order_release);
  return queue;
}

void TBassDeviceStream::WatchDevice(TAudioHandle iChannel) {
  // The sync keeps a bare pointer to the callback info, which this stream owns, so the channel has
  // to be freed before the stream is destroyed.
  AudioChannelSetSync(iChannel, astDevFail, 0, DeviceStreamFailedProc, fCallbackInfo.get());
}

void TBassDeviceStream::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kDeviceStreamFailed) DeviceGone(iMessage->GetData(0).toUInt());
}

void TBassDeviceStream::RaiseDeviceError(const QString& iContext, const QString& iReason) {
  throw EBassAudio(FormatText(QStringLiteral("%s: %s"), {iContext, iReason}));
}
