#pragma once

#include "platform/script/IScriptThreadGate.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptProgram.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>
#include <vector>

class TScriptRoutine;
class TScriptNativeRoutine;
struct TScriptSignature;

// The compiled program of an engine and its run-time state, shared with the callbacks and method
// handles native code holds (they keep a weak reference, so an engine that is gone is noticed).
// Every entry into the script takes the lock, so one engine never runs on two threads at once.
class TScriptEngineCore : public std::enable_shared_from_this<TScriptEngineCore> {
public:
  std::recursive_mutex Mutex;
  std::shared_ptr<TScriptProgram> Program;
  std::unique_ptr<TScriptExec> Exec;
  std::shared_ptr<IScriptThreadGate> Gate;
  // Set from any thread to stop the running script (TScriptEngine::RequestStop).
  std::atomic<bool> StopRequested{false};
  // The time each outermost call from native code may run (0: no limit) and who hears of an
  // overrun (TScriptEngine::SetCallBudget); under the lock.
  int CallBudgetMSecs = 0;
  std::function<void(const QString& iRoutine)> OnOverrun;
  // Calls from native code into the script now running inside each other; under the lock.
  int CallDepth = 0;
  // The routine of the outermost of them, read from any thread.
  mutable std::mutex RunningRoutineLock;
  QString RunningRoutine;

  // Runs a routine of the script with argument values (var parameters write back into them) under
  // the lock; raises EScriptRuntimeError when the script raises.
  void RunRoutine(const TScriptRoutine& iRoutine, std::vector<TScriptValue>& ioArgs, TScriptValue* oResult);
  // Runs a procedure value (script or native routine) the same way.
  void RunProc(const TScriptRoutine* iRoutine, const TScriptNativeRoutine* iNative,
               const TScriptSignature& iSignature, std::vector<TScriptValue>& ioArgs, TScriptValue* oResult);
  // The error a script exception becomes when it leaves the script.
  [[noreturn]] void ThrowRuntimeError(const EScriptRaise& iError) const;
};
