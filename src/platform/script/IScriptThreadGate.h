#pragma once

#include <functional>

// The thread a script runs on, as its host provides it: callbacks into the script that native code
// makes from other threads are handed to it, so that they run there, one after another with the
// script's own work (a background script's message queue, for example).
class IScriptThreadGate {
public:
  virtual ~IScriptThreadGate() = default;
  virtual bool IsCurrentThread() const = 0;
  // Runs iTask later on the script's thread. Tasks may outlive the engine; they check for it. A task
  // may raise (a script error of a procedure nobody waits for): the gate reports it as its thread
  // reports other errors.
  virtual void Post(std::function<void()> iTask) = 0;
};
