#include "modules/Audio/TBassCallbackInfo.h"

#include "Classes/Objects/TBaseMessage.h"

void TBassCallbackInfo::Post(const QString& iMessageType, const QVariantList& iData) const noexcept {
  const TMessageHandle handle = MessageHandle.load(std::memory_order_acquire);
  if (!Ready.load(std::memory_order_acquire) || handle == 0 || !Dispatcher) return;
  try {
    Dispatcher->PostMessage(handle, MakeRef<TBaseMessage>(iMessageType, iData, 0));
  } catch (...) {
    // A message that cannot be posted is lost; a callback never throws.
  }
}
