#pragma once

#include "Classes/Objects/THeadlessMainThreadPump.h"

#include <atomic>

// The main-thread pump of the GUI: work posted from any thread runs in the application's event
// loop, so main-thread message queues are served between window events (also inside modal dialogs
// and while a progress window processes pending events). ProcessPending still runs what waits.
class TGuiMainThreadPump : public THeadlessMainThreadPump {
public:
  void Post(std::function<void()> iWork) override;

private:
  // One event at a time is on its way to the event loop; it runs everything posted until then.
  void ScheduleEvent();

  std::atomic<bool> fEventPosted{false};
};
