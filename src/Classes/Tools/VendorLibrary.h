#pragma once

#include <dlfcn.h>

#include <mutex>

// The loader of a vendor's shared library that consoles ship as their driver: opened once per
// process and kept open, because the library's threads may still call back after a remote stopped.
// The one who uses it links the dynamic loader (${CMAKE_DL_LIBS}).
namespace VendorLibrary {

// Looks up one entry of an opened library; false when it lacks it.
template <class F>
bool Entry(void* iHandle, const char* iName, F& oEntry) {
  oEntry = reinterpret_cast<F>(dlsym(iHandle, iName));
  return oEntry != nullptr;
}

// The library's table of entries, filled by iResolve(handle, entries) (false when one is missing);
// null when the file cannot be opened or lacks an entry, and then the next call tries again. The
// table is kept per type TLibrary; any thread.
template <class TLibrary, class TResolve>
const TLibrary* LoadOnce(const char* iFile, TResolve iResolve) {
  static std::mutex mutex;
  static TLibrary library;
  static bool loaded = false;
  std::lock_guard lock(mutex);
  if (loaded) return &library;
  void* handle = dlopen(iFile, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  TLibrary entries{};
  if (!iResolve(handle, entries)) {
    dlclose(handle);
    return nullptr;
  }
  // The handle stays open for the rest of the process: callbacks may still be on their way.
  library = entries;
  loaded = true;
  return &library;
}

}  // namespace VendorLibrary
