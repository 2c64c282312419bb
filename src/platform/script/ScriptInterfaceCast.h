#pragma once

// The interface a script's object is asked for at every native call (Self, interface arguments).
// A dynamic_cast across the program's deep interface hierarchies walks them and compares type names
// with strcmp: measured, a third of a script's time walking a playlist went there. For one most
// derived class the distance from its IInterface subobject to its I subobject never changes, so
// each thread remembers it for the class it saw last and casts again only for another class.

#include "Classes/Base/IInterface.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

template <class I>
I* ScriptInterfaceCast(IInterface* iObject) {
  if (!iObject) return nullptr;
  // Thread-local: scripts run on several threads, and nothing here may lock.
  static constexpr std::ptrdiff_t kNotSupported = PTRDIFF_MIN;
  thread_local const std::type_info* lastClass = nullptr;
  thread_local std::ptrdiff_t lastOffset = kNotSupported;
  const std::type_info* objectClass = &typeid(*iObject);
  if (objectClass != lastClass) {
    I* typed = dynamic_cast<I*>(iObject);
    lastOffset = typed ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(iObject) : kNotSupported;
    lastClass = objectClass;
    return typed;
  }
  if (lastOffset == kNotSupported) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(iObject) + lastOffset);
}
