#include "modules/Airence/AirenceLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <class F>
bool Entry(void* iHandle, const char* iName, F& oEntry) {
  oEntry = reinterpret_cast<F>(dlsym(iHandle, iName));
  return oEntry != nullptr;
}

}  // namespace

const TAirenceLibrary* LoadAirenceLibrary() {
  static std::mutex mutex;
  static TAirenceLibrary library;
  static bool loaded = false;
  std::lock_guard lock(mutex);
  if (loaded) return &library;
  void* handle = dlopen("libairence.so", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  TAirenceLibrary entries{};
  if (!Entry(handle, "airenceOpen", entries.Open) || !Entry(handle, "airenceClose", entries.Close) ||
      !Entry(handle, "airenceSetLed", entries.SetLed) || !Entry(handle, "airenceSetLedBlink", entries.SetLedBlink) ||
      !Entry(handle, "airenceSetControlSignalChangeCB", entries.SetControlSignalChangeCB) ||
      !Entry(handle, "airenceClearControlSignalChangeCB", entries.ClearControlSignalChangeCB) ||
      !Entry(handle, "airenceSetEncoderChangeCB", entries.SetEncoderChangeCB) ||
      !Entry(handle, "airenceClearEncoderChangeCB", entries.ClearEncoderChangeCB) ||
      !Entry(handle, "airenceSetReadMode", entries.SetReadMode) ||
      !Entry(handle, "airenceEnableLogging", entries.EnableLogging)) {
    dlclose(handle);
    return nullptr;
  }
  // The handle stays open for the rest of the process: callbacks may still be on their way.
  library = entries;
  loaded = true;
  return &library;
}
