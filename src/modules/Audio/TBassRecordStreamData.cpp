/*
 * Keeps a record device in use from construction to destruction and hands out its client streams
 * with a prebuffer applied. Each client stream adds a use of its own on the device, next to the
 * one held here. State messages of the input arrive from the device and are sent on to this
 * object's observers.
 */
#include "modules/Audio/TBassRecordStreamData.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

const TInstanceObjectClass& TBassRecordStreamData::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassRecordStreamData, TUpdateObject>(
      QStringLiteral("TBassRecordStreamData"), {});
  return info;
}

// The module first: a constructor that raised after the device was acquired would never release it.
TBassRecordStreamData::TBassRecordStreamData(const Ref<IInstanceData>& iInstance,
                                             const Ref<IBassRecordDevice>& iDevice)
    : TUpdateObject(iInstance), fDevice(iDevice), fModule(GetBassAudioModule(iInstance)) {
  fDevice->Acquire();
}

TBassRecordStreamData::~TBassRecordStreamData() {
  MarkDeleting();
  // Observing ends while the device is still held; without a queue it never began.
  if (MessageQueue()) MessageQueue()->EndObserve(fDevice.Get());
  // A constructor that raised never reaches here, so the device was acquired.
  fDevice->ReleaseDevice();
}

std::unique_ptr<TMessageQueue> TBassRecordStreamData::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fDevice.Get());
  return queue;
}

void TBassRecordStreamData::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  // Only the input's state messages are passed on, with type and data unchanged; the base class
  // has already handled the message.
  if (QVariantList data; IsRecordInputStateMessage(iMessage, data))
    SendMessageWithData(iMessage->GetMessageType(), data);
}

TAudioHandle TBassRecordStreamData::GetClientStream(std::uint32_t iFlags) {
  const TAudioHandle stream = fDevice->CreateClientStream(iFlags);
  try {
    PrebufferSplitStream(stream, fModule->GetDefaultRecordingPrebufferLength());
  } catch (...) {
    // The caller never learns the handle when the prebuffer step throws, so the stream is freed
    // here. Otherwise it would keep its use of the device.
    fDevice->FreeClientStream(stream);
    throw;
  }
  return stream;
}
