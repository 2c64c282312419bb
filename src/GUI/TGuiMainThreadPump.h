#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/IMainThreadPump.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// The main-thread pump of the GUI: work posted from any thread runs in the application's event
// loop, so main-thread message queues are served between window events (also inside modal dialogs
// and while a progress window processes pending events).
class TGuiMainThreadPump : public TInterfacedObject, public IMainThreadPump {
public:
  void Post(std::function<void()> iWork) override;
  int ProcessPending() override;

private:
  // One event at a time is on its way to the event loop; it runs everything posted until then.
  void ScheduleEvent();

  std::mutex fMutex;
  std::deque<std::function<void()>> fWork;
  std::atomic<bool> fEventPosted{false};
};
