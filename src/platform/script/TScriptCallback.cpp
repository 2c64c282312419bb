/*
 * Carries a call from native code to a script procedure on the right thread. Invoke chooses the
 * route, and every route ends in the same run closure, which checks that the script is still
 * loaded and calls RunProc under the engine's mutex. A null oResult marks a procedure call, which
 * is dropped quietly when the script is gone.
 */
#include "platform/script/TScriptCallback.h"

#include "platform/script/EScriptRuntimeError.h"
#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptRoutine.h"

#include <future>

TScriptCallback::TScriptCallback(std::weak_ptr<TScriptEngineCore> iCore,
                                 std::weak_ptr<const TScriptProgram> iProgram, const TScriptRoutine* iRoutine,
                                 const TScriptNativeRoutine* iNative)
    : fCore(std::move(iCore)), fProgram(std::move(iProgram)), fRoutine(iRoutine), fNative(iNative) {}

const TScriptSignature& TScriptCallback::Signature() const {
  return fRoutine ? *fRoutine->Signature : *fNative->Signature;
}

void TScriptCallback::Invoke(std::vector<TScriptValue> iArgs, TScriptValue* oResult) const {
  std::shared_ptr<TScriptEngineCore> core = fCore.lock();
  // The mutex is held only while the gate pointer is copied. Keeping it during the wait below
  // would deadlock, as run takes it on the gate's thread.
  std::shared_ptr<IScriptThreadGate> gate = core ? [&] {
    std::lock_guard<std::recursive_mutex> lock(core->Mutex);
    return core->Gate;
  }() : nullptr;
  // Runs the call if the engine still holds the program the procedure belongs to.
  auto run = [weakCore = fCore, weakProgram = fProgram, routine = fRoutine, native = fNative](
                 std::vector<TScriptValue>& ioArgs, TScriptValue* oValue) {
    // Locked when the call runs, not when it is posted, since the engine may go away in between.
    // The shared pointers then keep both alive during RunProc.
    std::shared_ptr<TScriptEngineCore> liveCore = weakCore.lock();
    std::shared_ptr<const TScriptProgram> program = weakProgram.lock();
    if (!liveCore || !program) {
      if (oValue)
        throw EScriptRuntimeError(QStringLiteral("Script is not loaded"), {}, QString(),
                                  QStringLiteral("Exception"));
      return;
    }
    std::lock_guard<std::recursive_mutex> lock(liveCore->Mutex);
    // A program can outlive its place in the engine, so being alive is not enough.
    if (liveCore->Program != program) {
      if (oValue)
        throw EScriptRuntimeError(QStringLiteral("Script is not loaded"), {}, QString(),
                                  QStringLiteral("Exception"));
      return;
    }
    liveCore->RunProc(routine, native, routine ? *routine->Signature : *native->Signature, ioArgs, oValue);
  };
  if (!gate || gate->IsCurrentThread()) {
    run(iArgs, oResult);
    return;
  }
  if (!oResult) {
    // Nobody waits for a posted procedure: an error it raises goes to the gate's thread.
    gate->Post([run, args = std::move(iArgs)]() mutable { run(args, nullptr); });
    return;
  }
  // A std::promise cannot be copied; sharing it keeps the closure copyable.
  auto promise = std::make_shared<std::promise<TScriptValue>>();
  std::future<TScriptValue> future = promise->get_future();
  gate->Post([run, promise, args = std::move(iArgs)]() mutable {
    try {
      TScriptValue value;
      run(args, &value);
      promise->set_value(std::move(value));
    } catch (...) {
      // Makes future.get() rethrow the error in the waiting caller.
      promise->set_exception(std::current_exception());
    }
  });
  *oResult = future.get();
}
