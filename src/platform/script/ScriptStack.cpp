#include "platform/script/ScriptStack.h"

#include <cstdint>

#include <pthread.h>

namespace {

// The lowest usable address of the calling thread's stack (stacks grow downwards on every
// platform we build for), found once per thread.
std::uintptr_t ScriptStackLimit() {
  thread_local std::uintptr_t limit = [] {
    pthread_attr_t attributes;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::uintptr_t{0};
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<std::uintptr_t>(address);
  }();
  return limit;
}

}  // namespace

bool ScriptStackHasRoom(std::size_t iBytes) {
  const std::uintptr_t limit = ScriptStackLimit();
  if (limit == 0) return true;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here > limit && here - limit > iBytes;
}
