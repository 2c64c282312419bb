#pragma once

// Private parts of the compiler shared by its source files.

#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptCompiler.h"
#include "platform/script/TScriptInterfaceInfo.h"

struct TScriptCompiler::TRoutineContext {
  TScriptRoutine* Routine = nullptr;
  std::unique_ptr<TScriptScope> Scope;
  QString Name;  // a function's own name also names its result
  int ResultSlot = -1;
  const TScriptType* ResultType = nullptr;
  TScriptStmtList Inits;  // initialised local variables
};

// Compiles inside a routine's scope and frame for as long as it lives.
class TScriptCompiler::TRoutineScope {
public:
  TRoutineScope(TScriptCompiler& iCompiler, TRoutineContext& iContext)
      : fCompiler(iCompiler), fScope(iCompiler.fScope), fRoutine(iCompiler.fRoutine) {
    iCompiler.fScope = iContext.Scope.get();
    iCompiler.fRoutine = &iContext;
  }
  ~TRoutineScope() {
    fCompiler.fScope = fScope;
    fCompiler.fRoutine = fRoutine;
  }
  TRoutineScope(const TRoutineScope&) = delete;
  TRoutineScope& operator=(const TRoutineScope&) = delete;

private:
  TScriptCompiler& fCompiler;
  TScriptScope* fScope;
  TRoutineContext* fRoutine;
};

// What a name or member denotes, before it is used as a value, called or assigned.
struct TScriptCompiler::TResolved {
  enum TKind {
    rkValue,            // Value: an expression (variable, constant, field, call result ...)
    rkType,             // Type
    rkRoutine,          // Routine: a script routine
    rkNative,           // Native: a native routine
    rkIntrinsic,        // Intrinsic
    rkInterfaceMethod,  // Self: the interface; Owner, Slot, Method
    rkClassMember,      // Self (null for members of a class reference), Member, Class
  };

  TKind Kind = rkValue;
  TScriptPos Pos;
  QString Name;
  TScriptExprPtr Value;
  const TScriptType* Type = nullptr;
  TScriptRoutine* Routine = nullptr;
  TScriptNativeRoutine* Native = nullptr;
  int Intrinsic = 0;
  TScriptExprPtr Self;
  const TScriptInterfaceInfo* Owner = nullptr;
  int Slot = 0;
  const TScriptMethodSlot* Method = nullptr;
  const TScriptClassMember* Member = nullptr;
  const TScriptType* Class = nullptr;
};
