#pragma once

// The executable form of a compiled script: a tree of typed expression and statement nodes. The
// compiler picks for every operation the node made for its operand types, so a node never looks
// a name up and integer work never goes through a Variant or a string. The tree can be replaced
// by a bytecode later without changing the compiler's front half.

#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptPos.h"
#include "platform/script/TScriptType.h"
#include "platform/script/TScriptValue.h"

#include <cstdint>
#include <memory>
#include <vector>

class TScriptExpr {
public:
  TScriptExpr(const TScriptType* iType, const TScriptPos& iPos) : fType(iType), fPos(iPos) {}
  TScriptExpr(const TScriptExpr&) = delete;
  TScriptExpr& operator=(const TScriptExpr&) = delete;
  virtual ~TScriptExpr() = default;

  const TScriptType* Type() const { return fType; }
  const TScriptPos& Pos() const { return fPos; }

  // The value, read the way its static type is kept: ordinals (integers, enumerations, characters,
  // booleans, pointers) as integers, floats as doubles, everything else as a value. Every node
  // answers at least the method of its own type; the others fall back on it.
  virtual std::int64_t EvalInt(TScriptExec& iExec);
  virtual double EvalFloat(TScriptExec& iExec);
  virtual bool EvalBool(TScriptExec& iExec);
  virtual void Eval(TScriptExec& iExec, TScriptValue& oValue);

  // Designators (variables, fields, elements): the slot, ready to be written (a shared record or
  // static array is copied first). oKeep receives the payload that holds the slot, or null. Null
  // for expressions that are not designators.
  virtual TScriptValue* Address(TScriptExec& iExec, TScriptBox** oKeep);
  // Designators: the slot for reading without a copy; null for other expressions.
  virtual const TScriptValue* Peek(TScriptExec& iExec);

  virtual bool IsDesignator() const { return false; }
  // A constant whose value the compiler may take (Eval with any exec gives it).
  virtual bool IsConstant() const { return false; }

protected:
  const TScriptType* fType;
  TScriptPos fPos;
};

using TScriptExprPtr = std::unique_ptr<TScriptExpr>;
using TScriptExprList = std::vector<TScriptExprPtr>;

enum class TScriptFlow : std::uint8_t { Normal, Break, Continue, Exit };

class TScriptStmt {
public:
  explicit TScriptStmt(const TScriptPos& iPos) : fPos(iPos) {}
  TScriptStmt(const TScriptStmt&) = delete;
  TScriptStmt& operator=(const TScriptStmt&) = delete;
  virtual ~TScriptStmt() = default;

  virtual TScriptFlow Exec(TScriptExec& iExec) = 0;
  const TScriptPos& Pos() const { return fPos; }

protected:
  TScriptPos fPos;
};

using TScriptStmtPtr = std::unique_ptr<TScriptStmt>;
using TScriptStmtList = std::vector<TScriptStmtPtr>;

// Evaluates an expression of any type into a value slot of that type.
inline void ScriptEvalInto(TScriptExpr& iExpr, TScriptExec& iExec, TScriptValue& oValue) {
  iExpr.Eval(iExec, oValue);
}
