#pragma once

#include "platform/script/TScriptValue.h"

#include <memory>
#include <vector>

class TScriptEngineCore;
class TScriptProgram;
class TScriptRoutine;
class TScriptNativeRoutine;
struct TScriptSignature;

// A procedure of a script handed to native code (a procedure value passed to a native routine,
// for example a handler for a message queue). Native code may call it from any thread: on the
// script's own thread, or on any thread when the engine has no thread gate, it runs at once under
// the engine's lock; from another thread of an engine with a gate, the call is handed to the
// script's thread (a procedure returns at once, a function waits for its result). Once the engine
// or its program is gone, calling it does nothing (a function raises).
class TScriptCallback {
public:
  TScriptCallback(std::weak_ptr<TScriptEngineCore> iCore, std::weak_ptr<const TScriptProgram> iProgram,
                  const TScriptRoutine* iRoutine, const TScriptNativeRoutine* iNative);

  const TScriptSignature& Signature() const;
  void Invoke(std::vector<TScriptValue> iArgs, TScriptValue* oResult) const;

private:
  std::weak_ptr<TScriptEngineCore> fCore;
  std::weak_ptr<const TScriptProgram> fProgram;
  const TScriptRoutine* fRoutine;
  const TScriptNativeRoutine* fNative;
};
