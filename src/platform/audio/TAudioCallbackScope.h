#pragma once

// Marks the calling thread while it runs a callback of the layer that sits inside reading or
// mixing: a mixtime sync or a DSP callback. Calls made from there never wait for other callbacks
// (the sync pump) and never take a lock that a control thread may hold: a removed sync is only
// marked, and control threads tidy up after it.
class TAudioCallbackScope {
public:
  TAudioCallbackScope() noexcept { ++Depth(); }
  ~TAudioCallbackScope() { --Depth(); }
  TAudioCallbackScope(const TAudioCallbackScope&) = delete;
  TAudioCallbackScope& operator=(const TAudioCallbackScope&) = delete;

  static bool Active() noexcept { return Depth() > 0; }

private:
  static int& Depth() noexcept {
    thread_local int depth = 0;
    return depth;
  }
};
