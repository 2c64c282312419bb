#pragma once

#include "Classes/Objects/TFactoryClassAdapter.h"

#include <mutex>

// The factory's record of a class of which one object serves every caller: a service that a module
// creates when it is initialised and releases when it is finalised. Creating hands out that
// object, or none while the module holds none; callers keep what they were given alive.
class TSharedObjectClass : public TFactoryClassAdapter {
public:
  using TFactoryClassAdapter::TFactoryClassAdapter;

  // The object handed out from now on; none to stop handing one out.
  void SetObject(const Ref<IInterface>& iObject);

  Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) override;
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList& iParameters) override;

private:
  std::mutex fObjectLock;
  Ref<IInterface> fObject;
};
