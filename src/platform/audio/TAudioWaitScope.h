#pragma once

// Marks the calling thread while it renders audio for a reader that may wait: a control thread
// reading a channel (GetData, level queries) or an output on a virtual clock. A decoding channel
// that is read ahead then waits for its decoder thread instead of reporting a stall, so such
// renders are complete and deterministic. Mixing threads of real devices never set it.
class TAudioWaitScope {
public:
  TAudioWaitScope() noexcept : fPrevious(Flag()) { Flag() = true; }
  ~TAudioWaitScope() { Flag() = fPrevious; }
  TAudioWaitScope(const TAudioWaitScope&) = delete;
  TAudioWaitScope& operator=(const TAudioWaitScope&) = delete;

  static bool Active() noexcept { return Flag(); }

private:
  static bool& Flag() noexcept {
    thread_local bool mayWait = false;
    return mayWait;
  }
  bool fPrevious;
};
