/*
 * Carries calls from native code into the script and script exceptions back out. RunRoutine is a
 * thin form of RunProc, which takes the engine lock, registers the call, lays out the arguments
 * and runs a script or native routine. Calls nested on one thread re-enter the recursive lock, and
 * a depth counter singles out the outermost, which alone publishes its name and holds a watchdog
 * ticket.
 */
#include "platform/script/TScriptEngineCore.h"

#include "platform/script/EScriptRuntimeError.h"
#include "platform/script/ScriptCallNodes.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptRoutine.h"
#include "platform/script/TScriptWatchdog.h"

namespace {

// The outermost call from native code into the script: its routine is the running one, and the
// watchdog holds its budget while it runs.
class TScriptOutermostCall {
public:
  // The counter is compared before it grows, so nested calls that find 0, 1 and 2 give true, false
  // and false. A callback made during a run therefore neither replaces the name nor renews the
  // budget.
  TScriptOutermostCall(TScriptEngineCore& ioCore, const QString& iRoutine)
      : fCore(ioCore), fOutermost(ioCore.CallDepth++ == 0) {
    if (!fOutermost) return;
    {
      std::lock_guard<std::mutex> lock(fCore.RunningRoutineLock);
      fCore.RunningRoutine = iRoutine;
    }
    if (fCore.CallBudgetMSecs <= 0) return;
    // The core outlives the ticket: the call withdraws it before it returns.
    fTicket = TScriptWatchdog::Instance().Watch(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(fCore.CallBudgetMSecs),
        [core = &fCore, iRoutine, onOverrun = fCore.OnOverrun] {
          // Runs on the watchdog's thread while the overrunning call holds the engine lock, so it
          // works on copies of the name and handler and touches only the atomic flag of the core.
          if (onOverrun) onOverrun(iRoutine);
          core->StopRequested.store(true, std::memory_order_relaxed);
        });
  }
  // Runs on a normal return and on an exception alike. RunProc declares this object after its
  // lock, so the lock is still held here, as CallDepth requires.
  ~TScriptOutermostCall() {
    --fCore.CallDepth;
    if (!fOutermost) return;
    if (fTicket != 0) TScriptWatchdog::Instance().Withdraw(fTicket);
    std::lock_guard<std::mutex> lock(fCore.RunningRoutineLock);
    fCore.RunningRoutine.clear();
  }
  TScriptOutermostCall(const TScriptOutermostCall&) = delete;
  TScriptOutermostCall& operator=(const TScriptOutermostCall&) = delete;

private:
  TScriptEngineCore& fCore;
  const bool fOutermost;
  TScriptWatchdog::TTicket fTicket = 0;
};

}  // namespace

void TScriptEngineCore::ThrowRuntimeError(const EScriptRaise& iError) const {
  // The position carries only a file index, so the name is looked up here, where the program is at
  // hand. The native exception, if there was one, travels along.
  const Ref<TScriptExceptionObject>& object = iError.Object();
  throw EScriptRuntimeError(object->Message, object->Pos,
                            Program ? Program->FileName(object->Pos.File) : QString(),
                            object->ClassInfo().Name, object->Native);
}

void TScriptEngineCore::RunRoutine(const TScriptRoutine& iRoutine, std::vector<TScriptValue>& ioArgs,
                                   TScriptValue* oResult) {
  RunProc(&iRoutine, nullptr, *iRoutine.Signature, ioArgs, oResult);
}

void TScriptEngineCore::RunProc(const TScriptRoutine* iRoutine, const TScriptNativeRoutine* iNative,
                                const TScriptSignature& iSignature, std::vector<TScriptValue>& ioArgs,
                                TScriptValue* oResult) {
  std::lock_guard<std::recursive_mutex> lock(Mutex);
  const TScriptOutermostCall call(*this, iRoutine ? iRoutine->Name : QString());
  // Exec is not tested here, so callers must have a compiled program, as Execute checks under the
  // same lock.
  TScriptExec& exec = *Exec;
  const TScriptPos pos = iRoutine ? iRoutine->Pos : TScriptPos{};
  try {
    if (iRoutine) {
      ScriptRunRoutine(
          exec, *iRoutine, pos,
          [&](TScriptValue* iFrame) {
            for (std::size_t i = 0; i < iSignature.Params.size(); ++i) {
              // A reference slot lets the script's assignments land in ioArgs; other parameters
              // get a copy. With one var and one value parameter, slot 0 refers to ioArgs[0] and
              // slot 1 copies ioArgs[1]. ioArgs needs a value for each parameter.
              if (iSignature.Params[i].ByRef() || !iSignature.Params[i].Type) {
                iFrame[i].SetRef(&ioArgs[i], nullptr);
              } else {
                iFrame[i] = ioArgs[i];
              }
            }
          },
          oResult);
      return;
    }
    // This loop counts arguments, not parameters, so there must be no more of them than the
    // signature has parameters.
    std::vector<TScriptValue> values(ioArgs.size());
    for (std::size_t i = 0; i < ioArgs.size(); ++i) {
      if (iSignature.Params[i].ByRef()) {
        values[i].SetRef(&ioArgs[i], nullptr);
      } else {
        values[i] = ioArgs[i];
      }
    }
    ScriptCallNative(exec, pos, iNative->Fn, iNative->Self.Get(), iSignature, values.data(), oResult);
  } catch (const EScriptRaise& error) {
    ThrowRuntimeError(error);
  }
}
