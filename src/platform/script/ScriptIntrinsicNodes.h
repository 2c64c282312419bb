#pragma once

// Nodes of the built-in routines whose work depends on their arguments' types.

#include "platform/script/ScriptNodes.h"

class TScriptInterfaceInfo;

// Length of a string, byte string or array.
class TScriptLengthExpr final : public TScriptExpr {
public:
  TScriptLengthExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override;

private:
  TScriptExprPtr fInner;
};

// SetLength of a string, byte string or dynamic array (new elements get their type's initial
// value; an array shared with others is copied first, as the language has it).
class TScriptSetLengthStmt final : public TScriptStmt {
public:
  TScriptSetLengthStmt(const TScriptPos& iPos, TScriptExprPtr iTarget, TScriptExprPtr iLength,
                       const TScriptType* iElement)
      : TScriptStmt(iPos), fTarget(std::move(iTarget)), fLength(std::move(iLength)), fElement(iElement) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptExprPtr fTarget;
  TScriptExprPtr fLength;
  const TScriptType* fElement;  // null for strings
};

// Copy(s, index[, count]) of strings, byte strings and dynamic arrays (1-based for strings,
// 0-based for arrays; out-of-range parts are cut, as the language does).
class TScriptCopyExpr final : public TScriptExpr {
public:
  TScriptCopyExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iSource,
                  TScriptExprPtr iIndex, TScriptExprPtr iCount)
      : TScriptExpr(iType, iPos),
        fSource(std::move(iSource)),
        fIndex(std::move(iIndex)),
        fCount(std::move(iCount)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fSource;
  TScriptExprPtr fIndex;
  TScriptExprPtr fCount;
};

// Delete(var s, index, count) and Insert(source, var s, index) of strings and byte strings.
class TScriptStringEditStmt final : public TScriptStmt {
public:
  TScriptStringEditStmt(const TScriptPos& iPos, bool iInsert, TScriptExprPtr iTarget, TScriptExprPtr iIndex,
                        TScriptExprPtr iOperand)
      : TScriptStmt(iPos),
        fInsert(iInsert),
        fTarget(std::move(iTarget)),
        fIndex(std::move(iIndex)),
        fOperand(std::move(iOperand)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  bool fInsert;
  TScriptExprPtr fTarget;
  TScriptExprPtr fIndex;
  TScriptExprPtr fOperand;  // count for Delete, source for Insert
};

// Include and Exclude of one member of a set variable.
class TScriptIncludeStmt final : public TScriptStmt {
public:
  TScriptIncludeStmt(const TScriptPos& iPos, bool iExclude, TScriptExprPtr iTarget, TScriptExprPtr iMember)
      : TScriptStmt(iPos), fExclude(iExclude), fTarget(std::move(iTarget)), fMember(std::move(iMember)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  bool fExclude;
  TScriptExprPtr fTarget;
  TScriptExprPtr fMember;
};

class TScriptAssignedExpr final : public TScriptExpr {
public:
  TScriptAssignedExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  bool EvalBool(TScriptExec& iExec) override;
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }

private:
  TScriptExprPtr fInner;
};

class TScriptAbsExpr final : public TScriptExpr {
public:
  TScriptAbsExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override {
    const std::int64_t value = fInner->EvalInt(iExec);
    return value < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value)) : value;
  }
  double EvalFloat(TScriptExec& iExec) override {
    if (fType->Kind != TScriptTypeKind::Float) return static_cast<double>(EvalInt(iExec));
    const double value = fInner->EvalFloat(iExec);
    return value < 0 ? -value : value;
  }

private:
  TScriptExprPtr fInner;
};

// An interface query by GUID: Supports(obj, IID[, out intf]) answers whether the object supports
// the interface; QueryInterface(IID, out intf) answers S_OK or E_NOINTERFACE. The GUID is either
// known when compiling (iInterface) or read at run time from a text or TGUID expression.
class TScriptQueryExpr final : public TScriptExpr {
public:
  TScriptQueryExpr(const TScriptType* iType, const TScriptPos& iPos, bool iHResult, TScriptExprPtr iObject,
                   const TScriptInterfaceInfo* iInterface, TScriptExprPtr iGuid, TScriptExprPtr iTarget)
      : TScriptExpr(iType, iPos),
        fHResult(iHResult),
        fObject(std::move(iObject)),
        fInterface(iInterface),
        fGuid(std::move(iGuid)),
        fTarget(std::move(iTarget)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override;
  bool EvalBool(TScriptExec& iExec) override { return fHResult ? EvalInt(iExec) == 0 : EvalInt(iExec) != 0; }

private:
  bool fHResult;
  TScriptExprPtr fObject;
  const TScriptInterfaceInfo* fInterface;
  TScriptExprPtr fGuid;
  TScriptExprPtr fTarget;
};
