/*
 * Runs one script routine for native code. Call pins the engine and the program, takes the
 * engine's lock, checks that the program is still the loaded one, checks and converts the
 * arguments, and only then runs the routine.
 */
#include "platform/script/TScriptMethod.h"

#include "platform/script/EScriptRuntimeError.h"
#include "platform/script/ScriptHostValues.h"
#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptRoutine.h"

QString TScriptMethod::Name() const {
  return fRoutine ? fRoutine->Name : QString();
}

const TScriptSignature* TScriptMethod::Signature() const {
  return fRoutine ? fRoutine->Signature.get() : nullptr;
}

TScriptValue TScriptMethod::Call(std::vector<TScriptValue>& ioArgs) const {
  // The two shared pointers keep the engine and the program, and with it the routine, alive until
  // Call returns.
  std::shared_ptr<TScriptEngineCore> core = fCore.lock();
  std::shared_ptr<const TScriptProgram> program = fProgram.lock();
  if (!fRoutine || !core || !program)
    throw EScriptRuntimeError(QStringLiteral("Script is not loaded"), {}, QString(),
                              QStringLiteral("Exception"));
  std::lock_guard<std::recursive_mutex> lock(core->Mutex);
  // Tested under the lock, because the engine may hold another program by now while fRoutine
  // belongs to the earlier one.
  if (core->Program != program)
    throw EScriptRuntimeError(QStringLiteral("Script is not loaded"), {}, QString(),
                              QStringLiteral("Exception"));
  const TScriptSignature& signature = *fRoutine->Signature;
  const QString fileName = program->FileName(fRoutine->Pos.File);
  // Must come before the loop, which indexes Params by argument position.
  if (ioArgs.size() != signature.Params.size())
    throw EScriptRuntimeError(QStringLiteral("'%1' takes %2 parameters, not %3")
                                  .arg(fRoutine->Name)
                                  .arg(signature.Params.size())
                                  .arg(ioArgs.size()),
                              fRoutine->Pos, fileName, QStringLiteral("EInvalidCast"));
  for (std::size_t i = 0; i < ioArgs.size(); ++i) {
    // Converts in place, so when one argument fails, those before it stay converted in the
    // caller's vector.
    if (!ScriptConformValue(ioArgs[i].Deref(), signature.Params[i].Type))
      throw EScriptRuntimeError(QStringLiteral("Parameter %1 of '%2' is not of type %3")
                                    .arg(i + 1)
                                    .arg(fRoutine->Name, signature.Params[i].Type->DisplayName()),
                                fRoutine->Pos, fileName, QStringLiteral("EInvalidCast"));
  }
  TScriptValue result;
  core->RunRoutine(*fRoutine, ioArgs, signature.Result ? &result : nullptr);
  return result;
}

TScriptValue TScriptMethod::Call(std::initializer_list<TScriptValue> iArgs) const {
  // Call needs a vector it can write to. This one ends with the call, so reading back var
  // parameters takes the other overload.
  std::vector<TScriptValue> args(iArgs);
  return Call(args);
}
