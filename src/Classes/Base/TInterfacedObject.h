#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <atomic>
#include <utility>

// Implementation base of small reference-counted helper objects that do not belong to an instance
// (locks, events, value holders). The count starts at 0; MakeRef hands out the first reference.
class TInterfacedObject : public virtual IInterface {
public:
  void AddRef() const noexcept override { fRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept override {
    if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int RefCount() const noexcept { return fRefCount.load(std::memory_order_relaxed); }

protected:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

private:
  mutable std::atomic<int> fRefCount{0};
};

// Creates a reference-counted object and returns the first reference to it.
template <class T, class... Args>
Ref<T> MakeRef(Args&&... iArgs) {
  return Ref<T>(new T(std::forward<Args>(iArgs)...));
}
