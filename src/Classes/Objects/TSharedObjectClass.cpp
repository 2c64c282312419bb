#include "Classes/Objects/TSharedObjectClass.h"

#include <utility>

void TSharedObjectClass::SetObject(const Ref<IInterface>& iObject) {
  Ref<IInterface> previous;
  const std::lock_guard guard(fObjectLock);
  // The previous object is released after the lock: its destructor may run here.
  previous = std::exchange(fObject, iObject);
}

Ref<IInterface> TSharedObjectClass::CreateInstance(const Ref<IInstanceData>&) {
  const std::lock_guard guard(fObjectLock);
  return fObject;
}

Ref<IInterface> TSharedObjectClass::CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                                                 const QVariantList&) {
  return CreateInstance(iInstance);
}
