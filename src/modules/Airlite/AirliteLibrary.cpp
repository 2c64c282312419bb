#include "modules/Airlite/AirliteLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <class F>
bool Entry(void* iHandle, const char* iName, F& oEntry) {
  oEntry = reinterpret_cast<F>(dlsym(iHandle, iName));
  return oEntry != nullptr;
}

}  // namespace

const TAirliteLibrary* LoadAirliteLibrary() {
  static std::mutex mutex;
  static TAirliteLibrary library;
  static bool loaded = false;
  std::lock_guard lock(mutex);
  if (loaded) return &library;
  void* handle = dlopen("libairlite.so", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  TAirliteLibrary entries{};
  if (!Entry(handle, "airlite_open", entries.Open) || !Entry(handle, "airlite_close", entries.Close) ||
      !Entry(handle, "airlite_register_callback", entries.RegisterCallback) ||
      !Entry(handle, "airlite_unregister_callback", entries.UnregisterCallback) ||
      !Entry(handle, "airlite_ctrl_led", entries.CtrlLed) ||
      !Entry(handle, "airlite_ctrl_led_blink", entries.CtrlLedBlink) ||
      !Entry(handle, "airlite_track_state", entries.TrackState)) {
    dlclose(handle);
    return nullptr;
  }
  // Kept open for the rest of the process: callbacks may still be on their way.
  library = entries;
  loaded = true;
  return &library;
}
