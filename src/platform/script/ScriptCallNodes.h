#pragma once

// Calls: of script routines, of native routines and methods, of interface methods through their
// glue, and through procedure values.

#include "platform/script/ScriptNodes.h"
#include "platform/script/TScriptNativeCall.h"

class TScriptRoutine;
class TScriptNativeRoutine;
class TScriptInterfaceInfo;
class TScriptClassInfo;

// Runs a script routine: a new frame whose parameter slots iFill sets (in the caller's frame, so
// that arguments are evaluated where they are written), then the body; the result moves to
// oResult (null: dropped).
void ScriptRunRoutine(TScriptExec& iExec, const TScriptRoutine& iRoutine, const TScriptPos& iPos,
                      const std::function<void(TScriptValue* iFrame)>& iFill, TScriptValue* oResult);

// Makes a value hold the kind its declared type keeps (native code may answer an integer where a
// float is declared, or a string where a character is).
void ScriptCoerceToType(TScriptValue& ioValue, const TScriptType* iType);

// Fills the parameter slots of a call from argument expressions (value parameters evaluated, var
// and out parameters as references to the argument's designator).
void ScriptFillArguments(TScriptExec& iExec, const TScriptSignature& iSignature, const TScriptExprList& iArgs,
                         TScriptValue* oSlots);

class TScriptCallExpr final : public TScriptExpr {
public:
  TScriptCallExpr(const TScriptType* iType, const TScriptPos& iPos, const TScriptRoutine* iRoutine,
                  TScriptExprList iArgs)
      : TScriptExpr(iType, iPos), fRoutine(iRoutine), fArgs(std::move(iArgs)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;
  std::int64_t EvalInt(TScriptExec& iExec) override;
  double EvalFloat(TScriptExec& iExec) override;
  bool EvalBool(TScriptExec& iExec) override { return EvalInt(iExec) != 0; }

private:
  const TScriptRoutine* fRoutine;
  TScriptExprList fArgs;
};

// A call of native code: a routine, a method of an object or interface, or a constructor.
class TScriptNativeCallExpr final : public TScriptExpr {
public:
  enum TTarget { ntRoutine, ntInterface, ntObject };

  // A native routine (Self is the routine's bound object, if any).
  TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos,
                        const TScriptNativeRoutine* iRoutine, TScriptExprList iArgs);
  // A method of an interface: own method iSlot of iOwner, called on the object iSelf yields.
  TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos, const TScriptInterfaceInfo* iOwner,
                        int iSlot, std::shared_ptr<const TScriptSignature> iSignature, QString iName,
                        TScriptExprPtr iSelf, TScriptExprList iArgs);
  // A method, property accessor or constructor of a native class (iSelf null for constructors).
  TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos, const TScriptNativeFn* iFn,
                        std::shared_ptr<const TScriptSignature> iSignature, QString iName,
                        TScriptExprPtr iSelf, TScriptExprList iArgs);

  // Constructors: the class of the object to create (it may inherit the constructor).
  void SetClass(std::shared_ptr<const TScriptClassInfo> iClass) { fClass = std::move(iClass); }

  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;
  std::int64_t EvalInt(TScriptExec& iExec) override;
  double EvalFloat(TScriptExec& iExec) override;
  bool EvalBool(TScriptExec& iExec) override { return EvalInt(iExec) != 0; }

private:
  void Invoke(TScriptExec& iExec, TScriptValue* oResult);

  TTarget fTarget;
  const TScriptNativeRoutine* fRoutine = nullptr;
  const TScriptInterfaceInfo* fOwner = nullptr;
  int fSlot = 0;
  const TScriptNativeFn* fFn = nullptr;
  std::shared_ptr<const TScriptSignature> fSignature;
  QString fName;
  TScriptExprPtr fSelf;
  TScriptExprList fArgs;
  std::shared_ptr<const TScriptClassInfo> fClass;
};

// A call through a procedure value.
class TScriptProcCallExpr final : public TScriptExpr {
public:
  TScriptProcCallExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iProc,
                      std::shared_ptr<const TScriptSignature> iSignature, TScriptExprList iArgs)
      : TScriptExpr(iType, iPos),
        fProc(std::move(iProc)),
        fSignature(std::move(iSignature)),
        fArgs(std::move(iArgs)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fProc;
  std::shared_ptr<const TScriptSignature> fSignature;
  TScriptExprList fArgs;
};

// Calls native code with argument values already made (procedure values, calls from the host).
void ScriptCallNative(TScriptExec& iExec, const TScriptPos& iPos, const TScriptNativeFn& iFn,
                      IInterface* iSelf, const TScriptSignature& iSignature, TScriptValue* iArgs,
                      TScriptValue* oResult);
