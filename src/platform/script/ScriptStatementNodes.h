/*
 * Defines the statement tree that a script runs as: nodes are built from expressions and nested
 * statements, then executed through Exec, the outer node calling the inner ones. Each Exec returns
 * a TScriptFlow, and anything but Normal makes a block skip its remaining statements and pass the
 * flow up until a loop or the caller deals with it. A null body or branch stands for an empty
 * statement in if, case, loops and handlers, but the parts of a try statement and the entries of a
 * block have to be set.
 */
#pragma once

#include "platform/script/ScriptNodes.h"
#include "platform/script/ScriptValueNodes.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A forward declaration is enough, as the header only holds the class through a shared_ptr, which
// accepts an incomplete type.
class TScriptClassInfo;

class TScriptBlockStmt final : public TScriptStmt {
public:
  TScriptBlockStmt(const TScriptPos& iPos, TScriptStmtList iBody)
      : TScriptStmt(iPos), fBody(std::move(iBody)) {}
  TScriptFlow Exec(TScriptExec& iExec) override {
    for (const TScriptStmtPtr& stmt : fBody) {
      const TScriptFlow flow = stmt->Exec(iExec);
      // Break has to end the block as well as Exit, since the loop that consumes it may lie
      // several blocks further out. An empty list ends as Normal.
      if (flow != TScriptFlow::Normal) return flow;
    }
    return TScriptFlow::Normal;
  }

private:
  TScriptStmtList fBody;
};

// A call whose result, if any, is dropped.
class TScriptExprStmt final : public TScriptStmt {
public:
  // The base class is initialized before the members, so Pos is read while iExpr still holds the
  // expression; it must not be null.
  explicit TScriptExprStmt(TScriptExprPtr iExpr) : TScriptStmt(iExpr->Pos()), fExpr(std::move(iExpr)) {}
  TScriptFlow Exec(TScriptExec& iExec) override {
    TScriptValue dropped;
    fExpr->Eval(iExec, dropped);
    return TScriptFlow::Normal;
  }

private:
  TScriptExprPtr fExpr;
};

// Does nothing but return a fixed flow; the enclosing blocks and loops turn it into a jump.
class TScriptFlowStmt final : public TScriptStmt {
public:
  TScriptFlowStmt(const TScriptPos& iPos, TScriptFlow iFlow) : TScriptStmt(iPos), fFlow(iFlow) {}
  TScriptFlow Exec(TScriptExec&) override { return fFlow; }

private:
  TScriptFlow fFlow;
};

// Assignments by the kind of the target's type; the value is evaluated before the target's slot
// is found, so that the evaluation cannot move the slot.
enum class TScriptAssignKind { Int, Float, Bool, Char, Value };

class TScriptAssignStmt final : public TScriptStmt {
public:
  TScriptAssignStmt(const TScriptPos& iPos, TScriptAssignKind iKind, const TScriptType* iTargetType,
                    TScriptExprPtr iTarget, TScriptExprPtr iValue)
      : TScriptStmt(iPos),
        fKind(iKind),
        fTargetType(iTargetType),
        fTarget(std::move(iTarget)),
        fValue(std::move(iValue)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptAssignKind fKind;
  // Read for Int, to wrap the value, and for Float, to see whether it is single precision; the
  // other kinds do not use it.
  const TScriptType* fTargetType;
  TScriptExprPtr fTarget;
  TScriptExprPtr fValue;
};

// "i := <integer expression>" for a local variable of a 64-bit or wrapped integer type.
class TScriptAssignLocalIntStmt final : public TScriptStmt {
public:
  TScriptAssignLocalIntStmt(const TScriptPos& iPos, int iSlot, const TScriptType* iType,
                            TScriptExprPtr iValue)
      : TScriptStmt(iPos),
        fSlot(iSlot),
        fType(iType),
        fWrap(iType->IntBytes < 8),
        fValue(std::move(iValue)) {}
  TScriptFlow Exec(TScriptExec& iExec) override {
    // Evaluated in its own statement, before Frame is indexed, because a call inside the
    // expression could move the slot. The slot is reached directly, without the Address call of
    // the general assignment.
    const std::int64_t value = fValue->EvalInt(iExec);
    iExec.Frame[fSlot].AsInt() = fWrap ? ScriptWrapInt(fType, value) : value;
    return TScriptFlow::Normal;
  }

private:
  int fSlot;
  const TScriptType* fType;
  bool fWrap;
  TScriptExprPtr fValue;
};

// "s := s + <text>": appends in place instead of copying the string.
class TScriptAppendStmt final : public TScriptStmt {
public:
  TScriptAppendStmt(const TScriptPos& iPos, TScriptExprPtr iTarget, TScriptExprPtr iValue)
      : TScriptStmt(iPos), fTarget(std::move(iTarget)), fValue(std::move(iValue)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptExprPtr fTarget;
  TScriptExprPtr fValue;
};

// "s[i] := c".
class TScriptAssignCharStmt final : public TScriptStmt {
public:
  // Exec evaluates the value first, then the index, and looks up the string last, so neither
  // evaluation can move the string's slot or leave it half changed.
  TScriptAssignCharStmt(const TScriptPos& iPos, TScriptExprPtr iString, TScriptExprPtr iIndex,
                        TScriptExprPtr iValue)
      : TScriptStmt(iPos),
        fString(std::move(iString)),
        fIndex(std::move(iIndex)),
        fValue(std::move(iValue)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptExprPtr fString;
  TScriptExprPtr fIndex;
  TScriptExprPtr fValue;
};

// Inc and Dec of an ordinal variable.
class TScriptIncStmt final : public TScriptStmt {
public:
  TScriptIncStmt(const TScriptPos& iPos, const TScriptType* iType, TScriptExprPtr iTarget,
                 TScriptExprPtr iDelta, bool iDecrement)
      : TScriptStmt(iPos),
        fType(iType),
        fTarget(std::move(iTarget)),
        fDelta(std::move(iDelta)),
        fDecrement(iDecrement) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  // Decides how the result is cut: Integer wraps to its width, Char to 16 bits, and other ordinals
  // are stored as computed.
  const TScriptType* fType;
  TScriptExprPtr fTarget;
  // Null for a step of 1; otherwise evaluated before the target's address is taken.
  TScriptExprPtr fDelta;
  bool fDecrement;
};

class TScriptIfStmt final : public TScriptStmt {
public:
  TScriptIfStmt(const TScriptPos& iPos, TScriptExprPtr iCondition, TScriptStmtPtr iThen, TScriptStmtPtr iElse)
      : TScriptStmt(iPos),
        fCondition(std::move(iCondition)),
        fThen(std::move(iThen)),
        fElse(std::move(iElse)) {}
  TScriptFlow Exec(TScriptExec& iExec) override {
    // The condition is evaluated once and just one branch runs. The flow of that branch is
    // returned, so a Break inside an if reaches the loop around it.
    if (fCondition->EvalBool(iExec)) return fThen ? fThen->Exec(iExec) : TScriptFlow::Normal;
    return fElse ? fElse->Exec(iExec) : TScriptFlow::Normal;
  }

private:
  TScriptExprPtr fCondition;
  TScriptStmtPtr fThen;
  TScriptStmtPtr fElse;
};

// One node for both loops. A while loop may run its body zero times, a repeat loop runs it at
// least once unless it is stopped first.
class TScriptWhileStmt final : public TScriptStmt {
public:
  TScriptWhileStmt(const TScriptPos& iPos, TScriptExprPtr iCondition, TScriptStmtPtr iBody, bool iRepeat)
      : TScriptStmt(iPos), fCondition(std::move(iCondition)), fBody(std::move(iBody)), fRepeat(iRepeat) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptExprPtr fCondition;  // while: run while true; repeat: run until true
  TScriptStmtPtr fBody;
  bool fRepeat;
};

// "for v := a to b do" over an ordinal control variable.
class TScriptForStmt final : public TScriptStmt {
public:
  TScriptForStmt(const TScriptPos& iPos, TScriptExprPtr iVariable, TScriptExprPtr iFrom, TScriptExprPtr iTo,
                 bool iDownTo, TScriptStmtPtr iBody)
      : TScriptStmt(iPos),
        fVariable(std::move(iVariable)),
        fFrom(std::move(iFrom)),
        fTo(std::move(iTo)),
        fDownTo(iDownTo),
        fBody(std::move(iBody)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  // Has to be an expression with an address, since the loop stores the count through it in each
  // round.
  TScriptExprPtr fVariable;
  TScriptExprPtr fFrom;
  TScriptExprPtr fTo;
  // Turns round the test for an empty range as well as the step: from 3 down to 1 runs three
  // times, from 1 down to 3 not at all.
  bool fDownTo;
  TScriptStmtPtr fBody;
};

class TScriptCaseStmt final : public TScriptStmt {
public:
  // Only one of the two label lists is read, depending on fIsString. A single ordinal label has to
  // be a pair with equal ends, such as 7 and 7, because Exec tests ranges only.
  struct TBranch {
    std::vector<std::pair<std::int64_t, std::int64_t>> Ranges;  // ordinal labels
    // Matched by QString equality, so upper and lower case differ.
    std::vector<QString> Texts;                                 // string labels
    TScriptStmtPtr Body;
  };
  TScriptCaseStmt(const TScriptPos& iPos, TScriptExprPtr iSelector, bool iIsString,
                  std::vector<TBranch> iBranches, TScriptStmtPtr iElse)
      : TScriptStmt(iPos),
        fSelector(std::move(iSelector)),
        fIsString(iIsString),
        fBranches(std::move(iBranches)),
        fElse(std::move(iElse)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptExprPtr fSelector;
  bool fIsString;
  // Searched from front to back, so the order decides when labels overlap.
  std::vector<TBranch> fBranches;
  TScriptStmtPtr fElse;
};

// The second part runs after a normal end, after Break or Exit and after any C++ exception from
// the first.
class TScriptTryFinallyStmt final : public TScriptStmt {
public:
  TScriptTryFinallyStmt(const TScriptPos& iPos, TScriptStmtPtr iBody, TScriptStmtPtr iFinally)
      : TScriptStmt(iPos), fBody(std::move(iBody)), fFinally(std::move(iFinally)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptStmtPtr fBody;
  TScriptStmtPtr fFinally;
};

// Handles script exceptions and those derived from std::exception; anything else thrown passes
// through unhandled. An exception raised inside a handler is not offered to the other handlers of
// the same statement.
class TScriptTryExceptStmt final : public TScriptStmt {
public:
  struct THandler {
    std::shared_ptr<const TScriptClassInfo> Class;
    // An index into the Frame of the running routine, filled just before Body runs; the default of
    // -1 leaves the frame alone.
    int Slot = -1;  // the local that names the exception ("on E: Exception do"), or -1
    TScriptStmtPtr Body;
  };
  // Without handlers, iElse is the whole except part.
  TScriptTryExceptStmt(const TScriptPos& iPos, TScriptStmtPtr iBody, std::vector<THandler> iHandlers,
                       TScriptStmtPtr iElse)
      : TScriptStmt(iPos),
        fBody(std::move(iBody)),
        fHandlers(std::move(iHandlers)),
        fElse(std::move(iElse)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  TScriptStmtPtr fBody;
  std::vector<THandler> fHandlers;
  // With handlers present it runs when none matches, and if it is null the exception goes on
  // outward. Without handlers, null means an empty except part, which swallows the exception.
  TScriptStmtPtr fElse;
};

// "raise E" (iObject set) and "raise" (the exception being handled again).
class TScriptRaiseStmt final : public TScriptStmt {
public:
  TScriptRaiseStmt(const TScriptPos& iPos, TScriptExprPtr iObject)
      : TScriptStmt(iPos), fObject(std::move(iObject)) {}
  TScriptFlow Exec(TScriptExec& iExec) override;

private:
  // Null for a bare "raise", which raises an error of its own when no exception is being handled.
  TScriptExprPtr fObject;
};
