#pragma once

#include "Classes/Objects/TBaseMutexInstanceObject.h"

// An instance object with a lock of its own; the parent of the update objects.
class TMutexInstanceObject : public TBaseMutexInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMutexInstanceObject(const Ref<IInstanceData>& iInstance) : TBaseMutexInstanceObject(iInstance) {}
};
