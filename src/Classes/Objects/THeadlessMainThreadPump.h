#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/IMainThreadPump.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// The main thread's work list without an event loop: tests run it with ProcessPending (or through
// WaitUntilMessagesIdle), server modes run it with Run until Quit.
class THeadlessMainThreadPump : public TInterfacedObject, public IMainThreadPump {
public:
  void Post(std::function<void()> iWork) override;
  int ProcessPending() override;

  // Runs posted work as it comes until Quit is called.
  void Run();
  // Makes Run return once the work that is running finishes. Any thread.
  void Quit();

private:
  std::mutex fMutex;
  std::condition_variable fPosted;
  std::deque<std::function<void()>> fWork;
  bool fQuit = false;
};
