#pragma once

#include "platform/script/TScriptValue.h"

#include <functional>
#include <memory>

class TScriptExec;
class TScriptClassInfo;

// One call of native code from a script: the arguments in declaration order (a var or out
// parameter's argument is the caller's variable itself, so writing it changes the variable), the
// result slot of a function, and the object a method is called on.
class TScriptNativeCall {
public:
  TScriptNativeCall(TScriptExec& iExec, IInterface* iSelf, TScriptValue* const* iArgs, int iCount,
                    TScriptValue* iResult)
      : fExec(iExec), fSelf(iSelf), fArgs(iArgs), fCount(iCount), fResult(iResult) {}

  int Count() const { return fCount; }
  TScriptValue& Arg(int iIndex) const { return fArgs[iIndex]->Deref(); }
  // The result slot, already holding the initial value of the result type (a procedure has none).
  TScriptValue& Result() const { return *fResult; }
  bool HasResult() const { return fResult != nullptr; }
  IInterface* Self() const { return fSelf; }
  TScriptExec& Exec() const { return fExec; }
  // Constructors: the class to create an object of (null otherwise).
  const std::shared_ptr<const TScriptClassInfo>* Class() const { return fClass; }
  void SetClass(const std::shared_ptr<const TScriptClassInfo>* iClass) { fClass = iClass; }

private:
  TScriptExec& fExec;
  IInterface* fSelf;
  TScriptValue* const* fArgs;
  int fCount;
  TScriptValue* fResult;
  const std::shared_ptr<const TScriptClassInfo>* fClass = nullptr;
};

using TScriptNativeFn = std::function<void(TScriptNativeCall&)>;

// The generated glue of one interface method: calls the method of iSelf (an object that supports
// the interface) with the call's arguments.
using TScriptInterfaceThunk = void (*)(IInterface* iSelf, TScriptNativeCall& iCall);
