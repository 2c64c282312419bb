#pragma once

#include "Classes/Base/TGUID.h"

// The root of every interface. Interfaces derive from it virtually, so an object that implements
// several interfaces has one reference count and one identity (its most-derived object).
// Each interface declares its GUID as `static constexpr TGUID IID`.
class IInterface {
public:
  static constexpr TGUID IID = "{00000000-0000-0000-C000-000000000046}"_guid;

  virtual void AddRef() const noexcept = 0;
  // Frees the object when the last counted reference goes; objects that are not reference counted
  // (owned and freed explicitly) ignore both calls.
  virtual void Release() const noexcept = 0;

protected:
  virtual ~IInterface() = default;
};

// The object behind an interface, whatever interface is held: two references denote the same object
// exactly when their identities are equal.
inline const void* ObjectIdentity(const IInterface* iObject) {
  return iObject ? dynamic_cast<const void*>(iObject) : nullptr;
}
