/*
 * Turns parsed statements into the statement nodes that make up a compiled script. Stmt dispatches
 * on the statement kind and comes back to itself, directly or through Block, For, Case and Try,
 * for nested bodies. Expressions are compiled and converted to the type the statement needs, then
 * moved into the node. fLoopDepth and fExceptDepth record what encloses the statement being
 * compiled, so that Break, Continue and a bare raise can be refused elsewhere. An error is thrown
 * as EScriptCompileError and abandons the partly built tree.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptCallNodes.h"
#include "platform/script/ScriptStack.h"
#include "platform/script/ScriptStatementNodes.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptCompilerContext.h"

namespace {

// Raises a nesting counter for the lifetime of a block. The destructor lowers it again on every
// way out, including a thrown compile error, so the depth stays balanced. Copying is disabled
// because a copy would lower the counter without having raised it.
class TScriptCounterScope {
public:
  explicit TScriptCounterScope(int& ioCounter) : fCounter(ioCounter) { ++fCounter; }
  ~TScriptCounterScope() { --fCounter; }
  TScriptCounterScope(const TScriptCounterScope&) = delete;
  TScriptCounterScope& operator=(const TScriptCounterScope&) = delete;

private:
  int& fCounter;
};

}  // namespace

TScriptStmtPtr TScriptCompiler::Stmt(const TAstStmt& iStmt) {
  // Nested statements recurse on the native stack. Testing the room left on each entry turns
  // extreme nesting into a compile error before the stack runs out, so nested bodies should keep
  // passing through Stmt.
  if (!ScriptStackHasRoom(192 * 1024))
    throw EScriptCompileError(iStmt.Pos, QStringLiteral("Nesting too deep"));
  switch (iStmt.Kind) {
    // An empty statement becomes a block with no content, never null. A null pointer is kept for
    // parts that are absent, such as a missing else branch.
    case TAstStmtKind::Empty:
      return std::make_unique<TScriptBlockStmt>(iStmt.Pos, TScriptStmtList{});
    case TAstStmtKind::Compound:
      return Block(iStmt.Body, iStmt.Pos);
    case TAstStmtKind::Assign:
      return Assign(iStmt);
    case TAstStmtKind::Call:
      return CallStmt(*iStmt.Expr);
    case TAstStmtKind::If:
      return std::make_unique<TScriptIfStmt>(iStmt.Pos, ExprOf(*iStmt.Expr, tBoolean), Stmt(*iStmt.Then),
                                             iStmt.Else ? Stmt(*iStmt.Else) : nullptr);
    case TAstStmtKind::While: {
      // The condition is compiled before the counter is raised, because it stands outside the loop
      // body.
      TScriptExprPtr condition = ExprOf(*iStmt.Expr, tBoolean);
      // Stays alive until the return expression has been evaluated, so the body compiled there
      // counts as inside the loop.
      TScriptCounterScope loop(fLoopDepth);
      return std::make_unique<TScriptWhileStmt>(iStmt.Pos, std::move(condition), Stmt(*iStmt.Then), false);
    }
    case TAstStmtKind::Repeat: {
      // The body is compiled before the condition, following the source order, and the inner
      // braces end the loop count before the condition is reached.
      TScriptStmtPtr body;
      {
        TScriptCounterScope loop(fLoopDepth);
        body = Block(iStmt.Body, iStmt.Pos);
      }
      // The until condition is passed on as written, not negated. The final true is what sets this
      // node apart from a while loop.
      return std::make_unique<TScriptWhileStmt>(iStmt.Pos, ExprOf(*iStmt.Expr, tBoolean), std::move(body),
                                                true);
    }
    case TAstStmtKind::For:
      return For(iStmt);
    case TAstStmtKind::Case:
      return Case(iStmt);
    case TAstStmtKind::Try:
      return Try(iStmt);
    case TAstStmtKind::Raise:
      return Raise(iStmt);
    case TAstStmtKind::With:
      throw EScriptCompileError(iStmt.Pos, QStringLiteral("'with' is not supported"));
  }
  // Each known kind returns or throws inside the switch, so this line is reached only for a kind
  // without a case.
  throw EScriptCompileError(iStmt.Pos, QStringLiteral("Statement expected"));
}

TScriptStmtPtr TScriptCompiler::Block(const std::vector<TAstStmtPtr>& iBody, const TScriptPos& iPos) {
  TScriptStmtList body;
  for (const TAstStmtPtr& stmt : iBody) body.push_back(Stmt(*stmt));
  return std::make_unique<TScriptBlockStmt>(iPos, std::move(body));
}

// Accepts a routine call with or without parentheses: without them the expression itself is the
// callee and the argument list stays empty.
TScriptStmtPtr TScriptCompiler::CallStmt(const TAstExpr& iExpr) {
  TResolved callee;
  TAstArgs args;
  if (iExpr.Kind == TAstExprKind::Call) {
    callee = Resolve(*iExpr.Left);
    args = ScriptAstArgs(iExpr.Items);
    // With a type as the callee, T(x) is a cast and not a call. The whole expression is resolved
    // again, and the arguments are cleared because the cast has already consumed x.
    if (callee.Kind == TResolved::rkType) {
      callee = Resolve(iExpr);
      args.clear();
    }
  } else {
    callee = Resolve(iExpr);
  }
  if (callee.Kind == TResolved::rkValue && callee.Value->Type()->Kind != TScriptTypeKind::Procedural) {
    // A cast that came out as a constant is refused, since running it would have no effect.
    if (iExpr.Kind == TAstExprKind::Call && dynamic_cast<TScriptConstExpr*>(callee.Value.get()) == nullptr)
      return std::make_unique<TScriptExprStmt>(std::move(callee.Value));
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Statement expected but expression found"));
  }
  if (callee.Kind == TResolved::rkType)
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Statement expected but type found"));
  TScriptStmtPtr statement;
  // Intrinsics such as Exit deliver a finished statement through the last parameter and return no
  // expression, so statement has to be tested before call is wrapped.
  TScriptExprPtr call = Call(std::move(callee), args, iExpr.Pos, true, &statement);
  if (statement) return statement;
  return std::make_unique<TScriptExprStmt>(std::move(call));
}

TScriptStmtPtr TScriptCompiler::Assign(const TAstStmt& iStmt) {
  const TAstExpr& left = *iStmt.Expr;
  const TAstExpr& right = *iStmt.Value;
  // A function's own name stands for its result on the left of an assignment.
  if (left.Kind == TAstExprKind::Identifier && fRoutine && fRoutine->ResultType &&
      left.Name.compare(fRoutine->Name, Qt::CaseInsensitive) == 0) {
    TScriptExprPtr result = std::make_unique<TScriptVarExpr<TScriptStorage::Local>>(
        fRoutine->ResultType, left.Pos, fRoutine->ResultSlot);
    return AssignTo(std::move(result), ExprOf(right, fRoutine->ResultType), iStmt.Pos);
  }
  // Properties of objects: written through their setters.
  if (left.Kind == TAstExprKind::Field || left.Kind == TAstExprKind::Index) {
    // For an indexed target, the part before the brackets is resolved, not the element. That shows
    // whether the brackets belong to a property, an object's default property or a string.
    TResolved target = left.Kind == TAstExprKind::Field ? Resolve(left) : Resolve(*left.Left);
    const TScriptClassMember* property = nullptr;
    TAstArgs indexes;
    if (target.Kind == TResolved::rkClassMember && target.Member->Kind == TScriptClassMember::mkProperty) {
      property = target.Member;
      if (left.Kind == TAstExprKind::Index) indexes = ScriptAstArgs(left.Items);
    } else if (left.Kind == TAstExprKind::Index && target.Kind == TResolved::rkValue &&
               target.Value->Type()->Kind == TScriptTypeKind::Class) {
      // Brackets applied directly to an object mean its default property, so list[0] := x is
      // written through that property's setter with list as Self.
      property = target.Value->Type()->Class->DefaultProperty();
      if (!property) throw EScriptCompileError(left.Pos, QStringLiteral("Class has no default property"));
      target.Self = std::move(target.Value);
      indexes = ScriptAstArgs(left.Items);
    }
    if (property) {
      if (!property->Setter)
        throw EScriptCompileError(left.Pos, QStringLiteral("Property '%1' is read-only").arg(property->Name));
      // This also catches an indexed property assigned without brackets: indexes is then empty,
      // and 0 differs from the one parameter it expects.
      if (indexes.size() != property->Signature->Params.size())
        throw EScriptCompileError(left.Pos,
                                  QStringLiteral("Wrong number of indexes for '%1'").arg(property->Name));
      // A setter takes the index parameters followed by the new value, so a property with one
      // parameter Index gets the parameters Index and Value. A separate signature is built because
      // the property's own one describes reading and must not gain a parameter.
      auto signature = std::make_shared<TScriptSignature>();
      signature->Params = property->Signature->Params;
      TScriptParam value;
      value.Name = QStringLiteral("Value");
      value.Type = property->Signature->Result;
      signature->Params.push_back(value);
      // The indexes are checked against the property's own signature. The value is appended
      // afterwards, matching the extra last parameter added above.
      TScriptExprList args = Arguments(*property->Signature, indexes, property->Name, left.Pos);
      args.push_back(ExprOf(right, property->Signature->Result));
      auto call =
          std::make_unique<TScriptNativeCallExpr>(tVoid, iStmt.Pos, &property->Setter, signature,
                                                  property->Name, std::move(target.Self), std::move(args));
      return std::make_unique<TScriptExprStmt>(std::move(call));
    }
    // A single character of a string has its own statement, which takes the string and the index
    // separately. The string must be writable, so s[1] := 'x' needs s to be a variable and not,
    // say, a function result.
    if (left.Kind == TAstExprKind::Index && target.Kind == TResolved::rkValue && left.Items.size() == 1 &&
        (target.Value->Type()->Kind == TScriptTypeKind::String ||
         target.Value->Type()->Kind == TScriptTypeKind::AnsiString)) {
      if (!target.Value->IsDesignator())
        throw EScriptCompileError(left.Pos, QStringLiteral("Variable required"));
      return std::make_unique<TScriptAssignCharStmt>(iStmt.Pos, std::move(target.Value),
                                                     ExprOf(*left.Items[0], tInt64), ExprOf(right, tChar));
    }
  }
  TScriptExprPtr target = Designator(left);
  const TScriptType* type = target->Type();
  // "s := s + x" appends in place.
  if ((type->Kind == TScriptTypeKind::String || type->Kind == TScriptTypeKind::AnsiString) &&
      left.Kind == TAstExprKind::Identifier && right.Kind == TAstExprKind::Binary &&
      right.Op == TAstOp::Add && right.Left->Kind == TAstExprKind::Identifier &&
      right.Left->Name.compare(left.Name, Qt::CaseInsensitive) == 0) {
    // If the right operand is not text, target has not been moved yet, so control falls through to
    // the general assignment, which compiles the whole right side again.
    TScriptExprPtr appended = Expr(*right.Right);
    const TScriptTypeKind kind = appended->Type()->Kind;
    if (kind == TScriptTypeKind::String || kind == TScriptTypeKind::Char ||
        kind == TScriptTypeKind::AnsiString)
      return std::make_unique<TScriptAppendStmt>(iStmt.Pos, std::move(target),
                                                 Convert(std::move(appended), type, right.Pos));
  }
  return AssignTo(std::move(target), ExprOf(right, type), iStmt.Pos);
}

// Chooses the assignment node by the target's type. No conversion happens here: iValue must
// already have that type, which callers ensure by compiling it with ExprOf.
TScriptStmtPtr TScriptCompiler::AssignTo(TScriptExprPtr iTarget, TScriptExprPtr iValue,
                                         const TScriptPos& iPos) {
  const TScriptType* type = iTarget->Type();
  switch (type->Kind) {
    case TScriptTypeKind::Integer:
      // An integer held in a local variable gets a dedicated node that needs only the slot number,
      // so the target expression is dropped. Other integer targets, such as fields, keep theirs.
      if (auto* local = dynamic_cast<TScriptVarExpr<TScriptStorage::Local>*>(iTarget.get()))
        return std::make_unique<TScriptAssignLocalIntStmt>(iPos, local->SlotIndex(), type, std::move(iValue));
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Int, type, std::move(iTarget),
                                                 std::move(iValue));
    // Enums and pointers are stored as integers too, but they take the general node even when the
    // target is a local variable.
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Pointer:
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Int, type, std::move(iTarget),
                                                 std::move(iValue));
    case TScriptTypeKind::Float:
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Float, type, std::move(iTarget),
                                                 std::move(iValue));
    case TScriptTypeKind::Boolean:
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Bool, type, std::move(iTarget),
                                                 std::move(iValue));
    case TScriptTypeKind::Char:
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Char, type, std::move(iTarget),
                                                 std::move(iValue));
    default:
      return std::make_unique<TScriptAssignStmt>(iPos, TScriptAssignKind::Value, type, std::move(iTarget),
                                                 std::move(iValue));
  }
}

TScriptStmtPtr TScriptCompiler::For(const TAstStmt& iStmt) {
  TScriptExprPtr variable = Designator(*iStmt.Expr);
  const TScriptType* type = variable->Type();
  if (!type->IsOrdinal())
    throw EScriptCompileError(iStmt.Expr->Pos, QStringLiteral("Ordinal variable expected"));
  // Both bounds are converted to the loop variable's type, so an enum variable needs bounds of
  // that enum.
  TScriptExprPtr from = ExprOf(*iStmt.Value, type);
  TScriptExprPtr to = ExprOf(*iStmt.Limit, type);
  // Raised only after the variable and bounds are compiled, so just the body counts as inside the
  // loop.
  TScriptCounterScope loop(fLoopDepth);
  return std::make_unique<TScriptForStmt>(iStmt.Pos, std::move(variable), std::move(from), std::move(to),
                                          iStmt.DownTo, Stmt(*iStmt.Then));
}

TScriptStmtPtr TScriptCompiler::Case(const TAstStmt& iStmt) {
  TScriptExprPtr selector = Expr(*iStmt.Expr);
  const TScriptType* type = selector->Type();
  // Determined before the conversion below, and still true afterwards: an ANSI selector becomes a
  // String, so the labels need only one string form.
  const bool isString = type->Kind == TScriptTypeKind::String || type->Kind == TScriptTypeKind::AnsiString;
  if (type->Kind == TScriptTypeKind::AnsiString) {
    selector = Convert(std::move(selector), tString, iStmt.Expr->Pos);
    type = tString;
  }
  if (!isString && !type->IsOrdinal())
    throw EScriptCompileError(iStmt.Expr->Pos, QStringLiteral("Ordinal or string expression expected"));
  std::vector<TScriptCaseStmt::TBranch> branches;
  for (const TAstCaseBranch& branch : iStmt.Branches) {
    TScriptCaseStmt::TBranch compiled;
    for (const TAstExprPtr& label : branch.Labels) {
      if (isString) {
        if (label->Kind == TAstExprKind::Range)
          throw EScriptCompileError(label->Pos, QStringLiteral("Ranges are not allowed for strings"));
        // Labels have to be constant expressions. String labels are collected as texts, and
        // ordinal labels as integer ranges.
        compiled.Texts.push_back(ConstValue(*label, tString, nullptr).AsString());
      } else if (label->Kind == TAstExprKind::Range) {
        compiled.Ranges.emplace_back(ConstValue(*label->Left, type, nullptr).AsInt(),
                                     ConstValue(*label->Right, type, nullptr).AsInt());
      } else {
        // A single label is stored as a range with equal ends: 5 becomes 5..5, next to real ranges
        // such as 'a'..'c', which become 97..99.
        const std::int64_t value = ConstValue(*label, type, nullptr).AsInt();
        compiled.Ranges.emplace_back(value, value);
      }
    }
    compiled.Body = Stmt(*branch.Body);
    branches.push_back(std::move(compiled));
  }
  TScriptStmtPtr elseBody = iStmt.ElseBody.empty() ? nullptr : Block(iStmt.ElseBody, iStmt.Pos);
  return std::make_unique<TScriptCaseStmt>(iStmt.Pos, std::move(selector), isString, std::move(branches),
                                           std::move(elseBody));
}

TScriptStmtPtr TScriptCompiler::Try(const TAstStmt& iStmt) {
  // Compiled before fExceptDepth is raised, so a bare raise in the protected part is refused
  // unless an outer except block encloses the whole statement.
  TScriptStmtPtr body = Block(iStmt.Body, iStmt.Pos);
  if (iStmt.HasFinally)
    return std::make_unique<TScriptTryFinallyStmt>(iStmt.Pos, std::move(body),
                                                   Block(iStmt.FinallyBody, iStmt.Pos));
  // Covers the handlers and the else or plain except body. A finally block has returned already
  // and does not count as an except block.
  TScriptCounterScope except(fExceptDepth);
  std::vector<TScriptTryExceptStmt::THandler> handlers;
  for (const TAstExceptHandler& handler : iStmt.Handlers) {
    const TScriptType* type = ResolveTypeName(handler.TypeName, handler.Pos);
    if (type->Kind != TScriptTypeKind::Class)
      throw EScriptCompileError(handler.Pos, QStringLiteral("Exception class expected"));
    TScriptTryExceptStmt::THandler compiled;
    // The index is keyed by upper-case class names, so the lookup does not depend on how the
    // script spells the class.
    compiled.Class = fProgram.ClassIndex.value(type->Class->Name.toUpper());
    if (handler.VarName.isEmpty()) {
      compiled.Body = Stmt(*handler.Body);
    } else {
      // The exception variable is known inside its handler only.
      TScriptScope scope(fScope);
      TScriptScope* saved = fScope;
      fScope = &scope;
      // Puts the previous scope back even if the handler body throws. It is declared after scope
      // and therefore destroyed first, so fScope never points to a scope that is gone.
      struct TRestore {
        TScriptScope*& Scope;
        TScriptScope* Saved;
        ~TRestore() { Scope = Saved; }
      } restore{fScope, saved};
      TScriptSymbol* symbol = AddSymbol(handler.VarName, TScriptSymbol::skLocal, handler.Pos);
      symbol->Type = type;
      symbol->Slot = AllocLocal(type);
      // The handler records the slot so that the caught object can be placed where the body looks
      // for its variable.
      compiled.Slot = symbol->Slot;
      compiled.Body = Stmt(*handler.Body);
    }
    handlers.push_back(std::move(compiled));
  }
  TScriptStmtPtr elseBody;
  if (!iStmt.Handlers.empty()) {
    if (!iStmt.ElseBody.empty()) elseBody = Block(iStmt.ElseBody, iStmt.Pos);
  } else {
    // An except block without typed handlers is expressed as an empty handler list plus an else
    // body, so both forms share one node.
    elseBody = Block(iStmt.ExceptBody, iStmt.Pos);
  }
  return std::make_unique<TScriptTryExceptStmt>(iStmt.Pos, std::move(body), std::move(handlers),
                                                std::move(elseBody));
}

TScriptStmtPtr TScriptCompiler::Raise(const TAstStmt& iStmt) {
  if (!iStmt.Expr) {
    // A bare raise passes on the exception being handled, so it is allowed only while Try is
    // compiling an except part. The null object marks this form for the node.
    if (fExceptDepth == 0)
      throw EScriptCompileError(iStmt.Pos,
                                QStringLiteral("'raise' without an object outside an except block"));
    return std::make_unique<TScriptRaiseStmt>(iStmt.Pos, nullptr);
  }
  TScriptExprPtr object = Expr(*iStmt.Expr);
  // Being an object is not enough: its class must descend from the built-in exception class. The
  // kind is tested first because Class is meaningful only for class types.
  if (object->Type()->Kind != TScriptTypeKind::Class ||
      !object->Type()->Class->InheritsFrom(tException->Class))
    throw EScriptCompileError(iStmt.Expr->Pos, QStringLiteral("Exception object expected"));
  return std::make_unique<TScriptRaiseStmt>(iStmt.Pos, std::move(object));
}
