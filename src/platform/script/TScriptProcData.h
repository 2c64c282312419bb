#pragma once

#include "platform/script/TScriptValue.h"

class TScriptRoutine;
class TScriptNativeRoutine;

// A procedure value ("@MyProc", or a routine assigned to a procedural variable): a routine of the
// script or of native code.
class TScriptProcData : public TScriptBox {
public:
  explicit TScriptProcData(const TScriptRoutine* iRoutine) : Routine(iRoutine) {}
  explicit TScriptProcData(const TScriptNativeRoutine* iNative) : Native(iNative) {}

  const TScriptRoutine* Routine = nullptr;
  const TScriptNativeRoutine* Native = nullptr;
};
