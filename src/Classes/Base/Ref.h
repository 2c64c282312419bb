#pragma once

#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/IInterface.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// A counted reference to an interface or an object that implements IInterface.
template <class T>
class Ref {
public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Takes a new reference to iObject.
  Ref(T* iObject) noexcept : fObject(iObject) { Acquire(); }
  Ref(const Ref& iOther) noexcept : fObject(iOther.fObject) { Acquire(); }
  Ref(Ref&& iOther) noexcept : fObject(std::exchange(iOther.fObject, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& iOther) noexcept : fObject(iOther.Get()) { Acquire(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& iOther) noexcept : fObject(iOther.Detach()) {}
  ~Ref() { Drop(); }

  Ref& operator=(Ref iOther) noexcept {
    std::swap(fObject, iOther.fObject);
    return *this;
  }

  T* Get() const noexcept { return fObject; }
  T* operator->() const noexcept { return fObject; }
  T& operator*() const noexcept { return *fObject; }
  explicit operator bool() const noexcept { return fObject != nullptr; }

  void Reset() noexcept { Ref().Swap(*this); }
  void Swap(Ref& iOther) noexcept { std::swap(fObject, iOther.fObject); }
  // Gives up the reference without releasing it.
  T* Detach() noexcept { return std::exchange(fObject, nullptr); }
  // Takes over a reference that was already counted for us.
  static Ref Adopt(T* iObject) noexcept {
    Ref result;
    result.fObject = iObject;
    return result;
  }

  // Identity comparison: equal when both hold the same object, whatever interface they hold it by.
  template <class U>
  bool operator==(const Ref<U>& iOther) const noexcept {
    return ObjectIdentity(fObject) == ObjectIdentity(iOther.Get());
  }
  bool operator==(std::nullptr_t) const noexcept { return fObject == nullptr; }

private:
  // Counted through IInterface: a class may have a member of its own named AddRef or Release (a
  // gate's Release, say), which would hide the count's and leave the object alive for ever.
  static const IInterface* Counted(const T* iObject) noexcept { return iObject; }
  void Acquire() const noexcept {
    if (fObject) Counted(fObject)->AddRef();
  }
  void Drop() noexcept {
    if (fObject) Counted(std::exchange(fObject, nullptr))->Release();
  }

  T* fObject = nullptr;
};

// The interface T of an object if it implements it, otherwise an empty reference.
template <class T, class U>
Ref<T> Supports(const Ref<U>& iObject) {
  return Ref<T>(CachedDynamicCast<T>(iObject.Get()));
}

template <class T, class U>
bool Supports(const Ref<U>& iObject, Ref<T>& oInterface) {
  oInterface = Supports<T>(iObject);
  return static_cast<bool>(oInterface);
}
