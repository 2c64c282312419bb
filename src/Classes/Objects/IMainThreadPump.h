#pragma once

#include "Classes/Base/Ref.h"

#include <functional>

// Runs work on the program's main thread. The main-thread message queues are served through it:
// headless runs (tests, servers) use THeadlessMainThreadPump, the GUI installs one that posts into
// its event loop.
class IMainThreadPump : public virtual IInterface {
public:
  static constexpr TGUID IID = "{7C0E2B51-93D4-4F0A-8E6B-2D5A41C7F3A8}"_guid;

  // Queues iWork to run on the main thread, after the work posted before it. Any thread; never
  // runs the work inside the call.
  virtual void Post(std::function<void()> iWork) = 0;
  // Main thread only: runs the work posted before the call on the calling thread; what that work
  // or other threads post meanwhile waits for the next call. Returns how many pieces ran.
  virtual int ProcessPending() = 0;
};

// The pump of the process: the one installed last, or a headless pump created on first use.
Ref<IMainThreadPump> MainThreadPump();
// Installs the pump of the process (the GUI at start-up); none restores the headless default.
void SetMainThreadPump(Ref<IMainThreadPump> iPump);
// Whether the caller runs on the thread that started the program.
bool IsMainThread();
