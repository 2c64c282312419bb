/*
 * Passes each factory call to the class descriptor held by reference, so the adapter keeps no
 * state of its own. Metadata is asked for again on each call, and an exception raised by the
 * descriptor reaches the factory's caller unchanged.
 */
#include "Classes/Objects/TFactoryClassAdapter.h"

#include "Classes/Objects/TInstanceObjectClass.h"
#include "Classes/Base/IInstanceData.h"

QString TFactoryClassAdapter::GetClassID() { return fClass.ClassID(); }
QString TFactoryClassAdapter::GetClassDescription() { return fClass.ClassDescription(); }
QString TFactoryClassAdapter::GetClassTypeDescription() { return fClass.ClassTypeDescription(); }
QString TFactoryClassAdapter::GetClassCategory() { return fClass.ClassCategory(); }
int TFactoryClassAdapter::GetClassPriority() { return fClass.ClassPriority(); }
TColor TFactoryClassAdapter::GetClassColor() { return fClass.ClassColor(); }
bool TFactoryClassAdapter::SupportsClassID(const QString& iID) { return fClass.SupportsClassID(iID); }

void TFactoryClassAdapter::InitializeClass(const Ref<IInstanceData>& iInstance) {
  fClass.InitializeClass(iInstance);
}

Ref<IInterface> TFactoryClassAdapter::CreateInstance(const Ref<IInstanceData>& iInstance) {
  return fClass.CreateInstance(iInstance);
}

// The descriptor hands the address of iParameters on, even when the list is empty. CreateInstance
// hands on null instead, so a class with a constructor for parameters runs a different constructor
// in the two cases.
Ref<IInterface> TFactoryClassAdapter::CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                                                   const QVariantList& iParameters) {
  return fClass.CreateInstanceWithParameters(iInstance, iParameters);
}
