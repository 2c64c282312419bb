#pragma once

#include "platform/script/TScriptValue.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class TScriptEngineCore;
class TScriptProgram;
class TScriptRoutine;
struct TScriptSignature;

// A procedure or function of a compiled script that native code calls by name (an event procedure
// of a background script, a procedure of a database script). Empty when the script has no routine
// of that name. Holds the engine weakly: a call after the engine is gone raises.
class TScriptMethod {
public:
  TScriptMethod() = default;
  TScriptMethod(std::weak_ptr<TScriptEngineCore> iCore, std::weak_ptr<const TScriptProgram> iProgram,
                const TScriptRoutine* iRoutine)
      : fCore(std::move(iCore)), fProgram(std::move(iProgram)), fRoutine(iRoutine) {}

  bool IsAssigned() const { return fRoutine != nullptr; }
  explicit operator bool() const { return IsAssigned(); }
  QString Name() const;
  const TScriptSignature* Signature() const;

  // Calls the routine with positional arguments (each converted to its parameter's type; one that
  // cannot be raises EScriptError). A var or out parameter's argument receives the routine's
  // change. Returns the function result (empty for procedures). Serialised with every other entry
  // into the same engine; a script exception raises EScriptRuntimeError.
  TScriptValue Call(std::vector<TScriptValue>& ioArgs) const;
  TScriptValue Call(std::initializer_list<TScriptValue> iArgs) const;

private:
  std::weak_ptr<TScriptEngineCore> fCore;
  std::weak_ptr<const TScriptProgram> fProgram;  // the routine belongs to it
  const TScriptRoutine* fRoutine = nullptr;
};
