/*
 * Turns expression syntax trees into typed nodes that can be evaluated, checking operand types on
 * the way. Expr dispatches on the kind of syntax node and recurses through the specialised methods
 * for operators, literals, casts and procedure values. Operands are compiled first, then their
 * types choose the node class, with Convert inserted where both sides must share a type. Operators
 * over constant operands are evaluated at once through FoldExec, so constants spread upwards
 * through the tree. Type errors leave as EScriptCompileError with a source position, while script
 * errors met during evaluation arrive as EScriptRaise.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptOperatorNodes.h"
#include "platform/script/ScriptStack.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptCompilerContext.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptProcData.h"

#include <limits>

namespace {

// Refuses to recurse further when the compiler's thread runs low on stack.
void ScriptCheckCompilerStack(const TScriptPos& iPos) {
  if (!ScriptStackHasRoom(192 * 1024)) throw EScriptCompileError(iPos, QStringLiteral("Nesting too deep"));
}

// Maps the comparison operators to node operators. The default stands for GreaterEqual, so callers
// must pass only the six comparison operators; Binary does this by routing just those cases to
// Comparison.
TScriptCompare ScriptCompareOf(TAstOp iOp) {
  switch (iOp) {
    case TAstOp::Equal:
      return TScriptCompare::Eq;
    case TAstOp::NotEqual:
      return TScriptCompare::Ne;
    case TAstOp::Less:
      return TScriptCompare::Lt;
    case TAstOp::LessEqual:
      return TScriptCompare::Le;
    case TAstOp::Greater:
      return TScriptCompare::Gt;
    default:
      return TScriptCompare::Ge;
  }
}

// Maps the remaining binary operators to node operators. The default stands for shift right, so an
// operator added to TAstOp without its own case here would silently compile as a shift. In, Is and
// As are taken out earlier, by Binary and Expr.
TScriptArith ScriptArithOf(TAstOp iOp) {
  switch (iOp) {
    case TAstOp::Add:
      return TScriptArith::Add;
    case TAstOp::Subtract:
      return TScriptArith::Sub;
    case TAstOp::Multiply:
      return TScriptArith::Mul;
    case TAstOp::Divide:
      return TScriptArith::Div;
    case TAstOp::IntDiv:
      return TScriptArith::IntDiv;
    case TAstOp::Mod:
      return TScriptArith::Mod;
    case TAstOp::And:
      return TScriptArith::And;
    case TAstOp::Or:
      return TScriptArith::Or;
    case TAstOp::Xor:
      return TScriptArith::Xor;
    case TAstOp::Shl:
      return TScriptArith::Shl;
    default:
      return TScriptArith::Shr;
  }
}

// Turns the run-time operator into a template argument, so each operator gets its own node class
// and evaluation need not switch on it. TNode is the node family, integer or float here, and both
// operands are moved into the new node. A new operator needs a case here as well as in
// ScriptArithOf.
template <template <TScriptArith> class TNode>
TScriptExprPtr ScriptMakeArith(TScriptArith iOp, const TScriptType* iType, const TScriptPos& iPos,
                               TScriptExprPtr iLeft, TScriptExprPtr iRight) {
  switch (iOp) {
    case TScriptArith::Add:
      return std::make_unique<TNode<TScriptArith::Add>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Sub:
      return std::make_unique<TNode<TScriptArith::Sub>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Mul:
      return std::make_unique<TNode<TScriptArith::Mul>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Div:
      return std::make_unique<TNode<TScriptArith::Div>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::IntDiv:
      return std::make_unique<TNode<TScriptArith::IntDiv>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Mod:
      return std::make_unique<TNode<TScriptArith::Mod>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::And:
      return std::make_unique<TNode<TScriptArith::And>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Or:
      return std::make_unique<TNode<TScriptArith::Or>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Xor:
      return std::make_unique<TNode<TScriptArith::Xor>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Shl:
      return std::make_unique<TNode<TScriptArith::Shl>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptArith::Shr:
      return std::make_unique<TNode<TScriptArith::Shr>>(iType, iPos, std::move(iLeft), std::move(iRight));
  }
  // Reached only by a value without a case above; callers use the result without testing it for
  // null.
  return nullptr;
}

// Same technique as ScriptMakeArith, for the integer and float comparison nodes. The operands must
// already have a type the chosen family can compare, because nothing is converted here.
template <template <TScriptCompare> class TNode>
TScriptExprPtr ScriptMakeCompare(TScriptCompare iOp, const TScriptType* iType, const TScriptPos& iPos,
                                 TScriptExprPtr iLeft, TScriptExprPtr iRight) {
  switch (iOp) {
    case TScriptCompare::Eq:
      return std::make_unique<TNode<TScriptCompare::Eq>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptCompare::Ne:
      return std::make_unique<TNode<TScriptCompare::Ne>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptCompare::Lt:
      return std::make_unique<TNode<TScriptCompare::Lt>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptCompare::Le:
      return std::make_unique<TNode<TScriptCompare::Le>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptCompare::Gt:
      return std::make_unique<TNode<TScriptCompare::Gt>>(iType, iPos, std::move(iLeft), std::move(iRight));
    case TScriptCompare::Ge:
      return std::make_unique<TNode<TScriptCompare::Ge>>(iType, iPos, std::move(iLeft), std::move(iRight));
  }
  return nullptr;
}

// Types that take part in concatenation and text comparison. Being listed here only admits a type
// to those branches; Arithmetic and Comparison still convert both operands to a string type before
// building the node.
bool ScriptIsText(const TScriptType* iType) {
  return iType->Kind == TScriptTypeKind::String || iType->Kind == TScriptTypeKind::Char ||
         iType->Kind == TScriptTypeKind::AnsiString || iType->Kind == TScriptTypeKind::Guid;
}

// Nil counts as a reference so that a comparison with nil reaches the identity branch of
// Comparison, where it takes the type of the other side.
bool ScriptIsReference(const TScriptType* iType) {
  return iType->IsReference() || iType->Kind == TScriptTypeKind::Nil;
}

}  // namespace

TScriptExprPtr TScriptCompiler::Constant(const TScriptType* iType, const TScriptPos& iPos,
                                         TScriptValue iValue) {
  return std::make_unique<TScriptConstExpr>(iType, iPos, std::move(iValue));
}

// Evaluates an expression whose operands are constant and replaces it with its value, keeping its
// type and position. For 1 + 2 the integer node is typed tInt64, so the result is the tInt64
// constant 3. Callers test the operands first; this method doesn't check that evaluation is
// independent of run-time state.
TScriptExprPtr TScriptCompiler::Fold(TScriptExprPtr iExpr) {
  if (iExpr->IsConstant()) return iExpr;
  try {
    TScriptValue value;
    iExpr->Eval(FoldExec(), value);
    return Constant(iExpr->Type(), iExpr->Pos(), std::move(value));
  } catch (const EScriptRaise&) {
    return iExpr;  // fails again when it runs
  }
}

// Expr treats the expected type only as a hint, so the conversion is what guarantees the result
// type. Use this rather than Expr wherever the value must really have iType.
TScriptExprPtr TScriptCompiler::ExprOf(const TAstExpr& iExpr, const TScriptType* iType) {
  TScriptExprPtr expr = Expr(iExpr, iType);
  return Convert(std::move(expr), iType, iExpr.Pos);
}

TScriptExprPtr TScriptCompiler::ConstExpr(const TAstExpr& iExpr, const TScriptType* iExpected) {
  TScriptExprPtr expr = Expr(iExpr, iExpected);
  if (iExpected) expr = Convert(std::move(expr), iExpected, iExpr.Pos);
  if (!expr->IsConstant()) {
    // A non-constant result has two possible causes: the expression depends on something variable,
    // or its operands were constant and Fold gave up because evaluation raised. Evaluating again
    // tells them apart: a raised error is reported with its own message, while a value is
    // discarded and the general message follows.
    try {
      TScriptValue value;
      expr->Eval(FoldExec(), value);
    } catch (const EScriptRaise& error) {
      throw EScriptCompileError(iExpr.Pos, error.Object()->Message);
    }
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Constant expression expected"));
  }
  return expr;
}

// Returns the value itself rather than a node. When iExpected is null no conversion takes place,
// and oType, which may be null, tells the caller which type the expression has by itself.
TScriptValue TScriptCompiler::ConstValue(const TAstExpr& iExpr, const TScriptType* iExpected,
                                         const TScriptType** oType) {
  TScriptExprPtr expr = ConstExpr(iExpr, iExpected);
  if (oType) *oType = expr->Type();
  TScriptValue value;
  expr->Eval(FoldExec(), value);
  return value;
}

// Compiles one syntax node. iExpected may be null and steers only forms whose meaning depends on
// context: one-character strings, bracket literals, '@' and resolved names. Other forms ignore it,
// so the returned node can have a different type.
TScriptExprPtr TScriptCompiler::Expr(const TAstExpr& iExpr, const TScriptType* iExpected) {
  // Nested expressions come back through Expr at each level, so a check here turns excessive
  // nesting into a compile error at that position before the thread's stack is exhausted.
  ScriptCheckCompilerStack(iExpr.Pos);
  switch (iExpr.Kind) {
    case TAstExprKind::Integer: {
      // Literals take the smallest of two types: 2147483647 is a tInteger, 2147483648 a tInt64.
      // Both bounds are inclusive.
      const bool small = iExpr.Int >= std::numeric_limits<std::int32_t>::min() &&
                         iExpr.Int <= std::numeric_limits<std::int32_t>::max();
      return Constant(small ? tInteger : tInt64, iExpr.Pos, TScriptValue::Int(iExpr.Int));
    }
    case TAstExprKind::Float:
      return Constant(tDouble, iExpr.Pos, TScriptValue::Float(iExpr.Float));
    case TAstExprKind::String:
      // The size counts UTF-16 units, so a character stored as a surrogate pair has size 2 and
      // stays a string. Without a Char hint even a single character is a string, and Comparison
      // may still convert it later.
      if (iExpected && iExpected->Kind == TScriptTypeKind::Char && iExpr.Text.size() == 1)
        return Constant(iExpected, iExpr.Pos, TScriptValue::Char(iExpr.Text[0].unicode()));
      return Constant(tString, iExpr.Pos, TScriptValue::String(iExpr.Text));
    case TAstExprKind::Nil:
      return Constant(tNil, iExpr.Pos, TScriptValue());
    case TAstExprKind::Unary:
      return Unary(iExpr);
    case TAstExprKind::Binary:
      if (iExpr.Op == TAstOp::Is || iExpr.Op == TAstOp::As) return IsAs(iExpr);
      return Binary(iExpr);
    case TAstExprKind::SetLiteral:
      // Brackets are ambiguous in the syntax tree: [1, 2] is an array only where an open array is
      // expected, and a set everywhere else.
      if (iExpected && iExpected->Kind == TScriptTypeKind::OpenArray) return ArrayLiteral(iExpr, iExpected);
      return SetLiteral(iExpr, iExpected);
    case TAstExprKind::AddressOf: {
      // The operand is resolved instead of compiled with Expr, because the routine itself is
      // needed and not a value obtained from it. An expected type that isn't procedural is
      // dropped, so ProcValue builds a type from the routine's own signature and any mismatch is
      // left to the caller's conversion.
      TResolved target = Resolve(*iExpr.Left);
      if (target.Kind != TResolved::rkRoutine && target.Kind != TResolved::rkNative)
        throw EScriptCompileError(iExpr.Pos, QStringLiteral("Procedure expected after '@'"));
      return ProcValue(target,
                       iExpected && iExpected->Kind == TScriptTypeKind::Procedural ? iExpected : nullptr,
                       iExpr.Pos);
    }
    case TAstExprKind::Deref:
      throw EScriptCompileError(iExpr.Pos, QStringLiteral("Pointers are not supported"));
    case TAstExprKind::Range:
      throw EScriptCompileError(iExpr.Pos, QStringLiteral("Range not allowed here"));
    case TAstExprKind::Index:
      return Index(iExpr);
    case TAstExprKind::Identifier:
    case TAstExprKind::Field:
    case TAstExprKind::Call:
      return ValueOf(Resolve(iExpr), iExpr.Pos, iExpected);
  }
  throw EScriptCompileError(iExpr.Pos, QStringLiteral("Expression expected"));
}

TScriptExprPtr TScriptCompiler::Unary(const TAstExpr& iExpr) {
  TScriptExprPtr inner = Expr(*iExpr.Left);
  // Read before inner is moved into a node, since the pointer is empty afterwards. The type is
  // taken early for the same reason.
  const bool constant = inner->IsConstant();
  const TScriptType* type = inner->Type();
  TScriptExprPtr result;
  if (iExpr.Op == TAstOp::Plus) {
    if (!type->IsNumeric() && type->Kind != TScriptTypeKind::Variant)
      throw EScriptCompileError(iExpr.Pos, QStringLiteral("Operator not applicable to this operand type"));
    // Plus adds no node: the operand comes back with its own type and, if it was constant, still
    // constant.
    return inner;
  }
  if (type->Kind == TScriptTypeKind::Variant) {
    result = std::make_unique<TScriptVariantNegateExpr>(tVariant, iExpr.Pos, iExpr.Op == TAstOp::Not,
                                                        std::move(inner));
  } else if (iExpr.Op == TAstOp::Negate && type->Kind == TScriptTypeKind::Integer) {
    // Negation always yields tInt64, whatever the width of the operand. For -2147483648 the
    // literal 2147483648 is already a tInt64 and the folded result is a tInt64 constant, although
    // the value would fit in 32 bits.
    result =
        std::make_unique<TScriptUnaryExpr>(tInt64, iExpr.Pos, TScriptUnaryExpr::uoNegInt, std::move(inner));
  } else if (iExpr.Op == TAstOp::Negate && type->Kind == TScriptTypeKind::Float) {
    result = std::make_unique<TScriptUnaryExpr>(tDouble, iExpr.Pos, TScriptUnaryExpr::uoNegFloat,
                                                std::move(inner));
  } else if (iExpr.Op == TAstOp::Not && type->Kind == TScriptTypeKind::Boolean) {
    result = std::make_unique<TScriptUnaryExpr>(tBoolean, iExpr.Pos, TScriptUnaryExpr::uoNotBool,
                                                std::move(inner));
  } else if (iExpr.Op == TAstOp::Not && type->Kind == TScriptTypeKind::Integer) {
    result =
        std::make_unique<TScriptUnaryExpr>(type, iExpr.Pos, TScriptUnaryExpr::uoNotInt, std::move(inner));
  } else {
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Operator not applicable to this operand type"));
  }
  return constant ? Fold(std::move(result)) : std::move(result);
}

TScriptExprPtr TScriptCompiler::Binary(const TAstExpr& iExpr) {
  // Handled apart from other operators because the hint runs from the member on the left to the
  // set on the right, and the operands never share a type.
  if (iExpr.Op == TAstOp::In) {
    TScriptExprPtr member = Expr(*iExpr.Left);
    if (!member->Type()->IsOrdinal())
      throw EScriptCompileError(iExpr.Pos, QStringLiteral("Ordinal type required before 'in'"));
    const TScriptType* setType = nullptr;
    if (iExpr.Right->Kind == TAstExprKind::SetLiteral) {
      // An integer member makes the literal a set of tByte, so in x in [1, 5] both 1 and 5 are
      // converted to tByte. Other ordinals use the member's own type. A right side that isn't a
      // literal gets no hint and keeps its declared set type.
      const TScriptType* element = member->Type()->Kind == TScriptTypeKind::Integer ? tByte : member->Type();
      setType = SetOf(element, iExpr.Pos);
    }
    TScriptExprPtr set = Expr(*iExpr.Right, setType);
    if (set->Type()->Kind != TScriptTypeKind::Set)
      throw EScriptCompileError(iExpr.Right->Pos, QStringLiteral("Set type required after 'in'"));
    const bool constant = member->IsConstant() && set->IsConstant();
    TScriptExprPtr result =
        std::make_unique<TScriptInSetExpr>(tBoolean, iExpr.Pos, std::move(member), std::move(set));
    return constant ? Fold(std::move(result)) : std::move(result);
  }
  // The left side must be compiled first, because its type may be the hint for the right. With a
  // Char variable c, c = 'a' gets a Char constant on the right at once; in 'a' = c the left has no
  // hint and starts as a string, which Comparison then converts.
  TScriptExprPtr left = Expr(*iExpr.Left);
  // A set literal or nil on the right takes its type from the left.
  TScriptExprPtr right = Expr(
      *iExpr.Right, left->Type()->Kind == TScriptTypeKind::Set || left->Type()->Kind == TScriptTypeKind::Char
                        ? left->Type()
                        : nullptr);
  // A literal nil on the left is compiled before the right type is known, so it is given that type
  // afterwards. If the right side isn't a reference it stays nil and the operator methods reject
  // or handle the pair.
  if (left->Type()->Kind == TScriptTypeKind::Nil && iExpr.Left->Kind == TAstExprKind::Nil)
    left = Convert(std::move(left), right->Type()->IsReference() ? right->Type() : tNil, iExpr.Pos);
  switch (iExpr.Op) {
    case TAstOp::Equal:
    case TAstOp::NotEqual:
    case TAstOp::Less:
    case TAstOp::LessEqual:
    case TAstOp::Greater:
    case TAstOp::GreaterEqual:
      return Comparison(iExpr.Op, iExpr.Pos, std::move(left), std::move(right));
    default:
      return Arithmetic(iExpr.Op, iExpr.Pos, std::move(left), std::move(right));
  }
}

TScriptExprPtr TScriptCompiler::Arithmetic(TAstOp iOp, const TScriptPos& iPos, TScriptExprPtr iLeft,
                                           TScriptExprPtr iRight) {
  // Constness and types are captured before either operand is moved. The error lambda reads lt and
  // rt, so it can still name both types after the operands are gone.
  const bool constant = iLeft->IsConstant() && iRight->IsConstant();
  const TScriptType* lt = iLeft->Type();
  const TScriptType* rt = iRight->Type();
  const TScriptArith op = ScriptArithOf(iOp);
  TScriptExprPtr result;
  auto fail = [&]() -> TScriptExprPtr {
    throw EScriptCompileError(iPos,
                              QStringLiteral("Operator not applicable to the operand types '%1' and '%2'")
                                  .arg(lt->DisplayName(), rt->DisplayName()));
  };
  // Tested first, so one Variant operand makes the whole operation a Variant one even if the other
  // side is text or a number. Both conversions are checked beforehand so that a failure names the
  // two operand types.
  if (lt->Kind == TScriptTypeKind::Variant || rt->Kind == TScriptTypeKind::Variant) {
    if (!CanConvert(lt, tVariant, iLeft.get()) || !CanConvert(rt, tVariant, iRight.get())) return fail();
    result = std::make_unique<TScriptVariantBinaryExpr>(tVariant, iPos, op,
                                                        Convert(std::move(iLeft), tVariant, iPos),
                                                        Convert(std::move(iRight), tVariant, iPos));
  } else if (op == TScriptArith::Add && ScriptIsText(lt) && ScriptIsText(rt)) {
    // The result stays an AnsiString only if both sides are AnsiString or Char and at least one is
    // AnsiString. So AnsiString + Char gives AnsiString, while Char + Char and AnsiString + String
    // both give String.
    const bool bytes = (lt->Kind == TScriptTypeKind::AnsiString || lt->Kind == TScriptTypeKind::Char) &&
                       (rt->Kind == TScriptTypeKind::AnsiString || rt->Kind == TScriptTypeKind::Char) &&
                       (lt->Kind == TScriptTypeKind::AnsiString || rt->Kind == TScriptTypeKind::AnsiString);
    const TScriptType* type = bytes ? tAnsiString : tString;
    result = std::make_unique<TScriptConcatExpr>(type, iPos, Convert(std::move(iLeft), type, iPos),
                                                 Convert(std::move(iRight), type, iPos));
  } else if (lt->Kind == TScriptTypeKind::Set && rt->Kind == TScriptTypeKind::Set &&
             (op == TScriptArith::Add || op == TScriptArith::Sub || op == TScriptArith::Mul)) {
    // An empty literal compiled without a hint has no element type, so in [] + s the type comes
    // from the right. In s + [] the literal has already received the type of s from Binary.
    const TScriptType* type = lt->Element ? lt : rt;
    result = std::make_unique<TScriptSetBinaryExpr>(type, iPos, op, Convert(std::move(iLeft), type, iPos),
                                                    Convert(std::move(iRight), type, iPos));
  } else if ((op == TScriptArith::And || op == TScriptArith::Or || op == TScriptArith::Xor) &&
             lt->Kind == TScriptTypeKind::Boolean && rt->Kind == TScriptTypeKind::Boolean) {
    const auto boolOp = op == TScriptArith::And  ? TScriptBoolBinaryExpr::boAnd
                        : op == TScriptArith::Or ? TScriptBoolBinaryExpr::boOr
                                                 : TScriptBoolBinaryExpr::boXor;
    result =
        std::make_unique<TScriptBoolBinaryExpr>(tBoolean, iPos, boolOp, std::move(iLeft), std::move(iRight));
  } else if (lt->Kind == TScriptTypeKind::Integer && rt->Kind == TScriptTypeKind::Integer &&
             op != TScriptArith::Div) {
    result = ScriptMakeArith<TScriptIntBinaryExpr>(op, tInt64, iPos, std::move(iLeft), std::move(iRight));
  } else if (lt->IsNumeric() && rt->IsNumeric() &&
             (op == TScriptArith::Add || op == TScriptArith::Sub || op == TScriptArith::Mul ||
              op == TScriptArith::Div)) {
    result =
        ScriptMakeArith<TScriptFloatBinaryExpr>(op, tDouble, iPos, Convert(std::move(iLeft), tDouble, iPos),
                                                Convert(std::move(iRight), tDouble, iPos));
  } else {
    return fail();
  }
  return constant ? Fold(std::move(result)) : std::move(result);
}

TScriptExprPtr TScriptCompiler::Comparison(TAstOp iOp, const TScriptPos& iPos, TScriptExprPtr iLeft,
                                           TScriptExprPtr iRight) {
  const bool constant = iLeft->IsConstant() && iRight->IsConstant();
  const TScriptType* lt = iLeft->Type();
  const TScriptType* rt = iRight->Type();
  const TScriptCompare op = ScriptCompareOf(iOp);
  const bool equality = op == TScriptCompare::Eq || op == TScriptCompare::Ne;
  TScriptExprPtr result;
  auto fail = [&]() -> TScriptExprPtr {
    throw EScriptCompileError(
        iPos, QStringLiteral("Incompatible types: '%1' and '%2'").arg(lt->DisplayName(), rt->DisplayName()));
  };
  // A one-character string constant compared with a character is a character.
  if (lt->Kind == TScriptTypeKind::Char && rt->Kind == TScriptTypeKind::String &&
      CanConvert(rt, lt, iRight.get())) {
    // The recorded type must change together with the operand, because the branches below choose
    // by lt and rt. A string that can't become a Char is left alone, and the pair is then compared
    // as text.
    iRight = Convert(std::move(iRight), lt, iPos);
    rt = lt;
  } else if (rt->Kind == TScriptTypeKind::Char && lt->Kind == TScriptTypeKind::String &&
             CanConvert(lt, rt, iLeft.get())) {
    iLeft = Convert(std::move(iLeft), rt, iPos);
    lt = rt;
  }
  using TKind = TScriptValueCompareExpr::TKind;
  if (lt->Kind == TScriptTypeKind::Variant || rt->Kind == TScriptTypeKind::Variant) {
    if (!CanConvert(lt, tVariant, iLeft.get()) || !CanConvert(rt, tVariant, iRight.get())) return fail();
    result = std::make_unique<TScriptValueCompareExpr>(tBoolean, iPos, op, TKind::ckVariant,
                                                       Convert(std::move(iLeft), tVariant, iPos),
                                                       Convert(std::move(iRight), tVariant, iPos));
  } else if (lt->IsOrdinal() && rt->IsOrdinal() &&
             (SameType(lt, rt) ||
              (lt->Kind == TScriptTypeKind::Integer && rt->Kind == TScriptTypeKind::Integer))) {
    result =
        ScriptMakeCompare<TScriptIntCompareExpr>(op, tBoolean, iPos, std::move(iLeft), std::move(iRight));
  } else if (lt->IsNumeric() && rt->IsNumeric()) {
    result = ScriptMakeCompare<TScriptFloatCompareExpr>(op, tBoolean, iPos,
                                                        Convert(std::move(iLeft), tDouble, iPos),
                                                        Convert(std::move(iRight), tDouble, iPos));
  } else if (ScriptIsText(lt) && ScriptIsText(rt)) {
    // Bytes are compared only when both sides are AnsiString. This is stricter than in
    // concatenation: AnsiString with Char is compared as String.
    const bool bytes = lt->Kind == TScriptTypeKind::AnsiString && rt->Kind == TScriptTypeKind::AnsiString;
    const TScriptType* type = bytes ? tAnsiString : tString;
    result = std::make_unique<TScriptValueCompareExpr>(
        tBoolean, iPos, op, bytes ? TKind::ckBytes : TKind::ckString, Convert(std::move(iLeft), type, iPos),
        Convert(std::move(iRight), type, iPos));
  } else if (lt->Kind == TScriptTypeKind::Set && rt->Kind == TScriptTypeKind::Set &&
             op != TScriptCompare::Lt && op != TScriptCompare::Gt && CanConvert(rt, lt, iRight.get())) {
    result = std::make_unique<TScriptValueCompareExpr>(tBoolean, iPos, op, TKind::ckSet, std::move(iLeft),
                                                       Convert(std::move(iRight), lt, iPos));
  } else if (equality && ScriptIsReference(lt) && ScriptIsReference(rt) &&
             (lt->Kind == TScriptTypeKind::Nil || rt->Kind == TScriptTypeKind::Nil || lt->Kind == rt->Kind ||
              (lt->Kind == TScriptTypeKind::Interface && rt->Kind == TScriptTypeKind::Class) ||
              (lt->Kind == TScriptTypeKind::Class && rt->Kind == TScriptTypeKind::Interface))) {
    // Both tests use the types as they were before conversion, so at most one side is converted,
    // and nil compared with nil is left as it is.
    if (lt->Kind == TScriptTypeKind::Nil && rt->Kind != TScriptTypeKind::Nil)
      iLeft = Convert(std::move(iLeft), rt, iPos);
    if (rt->Kind == TScriptTypeKind::Nil && lt->Kind != TScriptTypeKind::Nil)
      iRight = Convert(std::move(iRight), lt, iPos);
    result = std::make_unique<TScriptValueCompareExpr>(tBoolean, iPos, op, TKind::ckIdentity,
                                                       std::move(iLeft), std::move(iRight));
  } else {
    return fail();
  }
  return constant ? Fold(std::move(result)) : std::move(result);
}

TScriptExprPtr TScriptCompiler::IsAs(const TAstExpr& iExpr) {
  TScriptExprPtr object = Expr(*iExpr.Left);
  // The right side names a type, so it is resolved and never compiled as a value.
  TResolved target = Resolve(*iExpr.Right);
  if (target.Kind != TResolved::rkType ||
      (target.Type->Kind != TScriptTypeKind::Interface && target.Type->Kind != TScriptTypeKind::Class))
    throw EScriptCompileError(iExpr.Right->Pos, QStringLiteral("Class or interface type expected"));
  const TScriptTypeKind kind = object->Type()->Kind;
  if (kind != TScriptTypeKind::Interface && kind != TScriptTypeKind::Class &&
      kind != TScriptTypeKind::Variant)
    throw EScriptCompileError(iExpr.Left->Pos, QStringLiteral("Object or interface expected"));
  if (iExpr.Op == TAstOp::Is) {
    // A Variant is first converted to tUnknown, so the type test works on an object reference and
    // not on the Variant.
    if (kind == TScriptTypeKind::Variant) object = Convert(std::move(object), tUnknown, iExpr.Pos);
    return std::make_unique<TScriptIsExpr>(tBoolean, iExpr.Pos, std::move(object), target.Type);
  }
  // For a Variant, as is an ordinary conversion and accepts interfaces only, though is also
  // accepts a class as its target.
  if (kind == TScriptTypeKind::Variant) {
    if (target.Type->Kind != TScriptTypeKind::Interface)
      throw EScriptCompileError(iExpr.Pos, QStringLiteral("Interface type expected"));
    return Convert(std::move(object), target.Type, iExpr.Pos);
  }
  if (target.Type->Kind == TScriptTypeKind::Interface)
    return std::make_unique<TScriptObjectCastExpr>(target.Type, std::move(object));
  // Only a class-typed expression can be cast to a class here; an interface-typed one is refused,
  // while the interface targets above accept both.
  if (kind != TScriptTypeKind::Class)
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Class type expected"));
  return std::make_unique<TScriptObjectCastExpr>(target.Type, std::move(object));
}

// Compiles the items first and builds the node afterwards, because the set type may depend on the
// first item. In [1, 3..5] without a hint, 1 selects tByte; the members become Low 1 with no High,
// then Low 3 with High 5.
TScriptExprPtr TScriptCompiler::SetLiteral(const TAstExpr& iExpr, const TScriptType* iExpected) {
  const TScriptType* setType = iExpected && iExpected->Kind == TScriptTypeKind::Set ? iExpected : nullptr;
  const TScriptType* element = setType ? setType->Element : nullptr;
  struct TMember {
    TScriptExprPtr Low;
    TScriptExprPtr High;
  };
  std::vector<TMember> members;
  bool constant = true;
  for (const TAstExprPtr& item : iExpr.Items) {
    const TAstExpr& lowAst = item->Kind == TAstExprKind::Range ? *item->Left : *item;
    TMember member;
    member.Low = Expr(lowAst, element);
    if (!element) {
      const TScriptType* type = member.Low->Type();
      if (!type->IsOrdinal()) throw EScriptCompileError(lowAst.Pos, QStringLiteral("Ordinal type required"));
      // Only the first item decides, and later items must convert to its choice. Integers use
      // tByte, other ordinals the Root of their type.
      element = type->Kind == TScriptTypeKind::Integer ? tByte : type->Root;
    }
    member.Low = Convert(std::move(member.Low), element, lowAst.Pos);
    if (item->Kind == TAstExprKind::Range) member.High = ExprOf(*item->Right, element);
    constant = constant && member.Low->IsConstant() && (!member.High || member.High->IsConstant());
    members.push_back(std::move(member));
  }
  if (!setType) {
    if (element) {
      setType = SetOf(element, iExpr.Pos);
    } else {
      // With no items and no hint there is nothing to take an element type from, so the set type
      // is left without one. Arithmetic relies on this to prefer the other operand's type.
      TScriptType* empty = NewType(TScriptTypeKind::Set);
      setType = empty;
    }
  }
  auto literal = std::make_unique<TScriptSetLiteralExpr>(setType, iExpr.Pos);
  for (TMember& member : members) literal->Add(std::move(member.Low), std::move(member.High));
  TScriptExprPtr result = std::move(literal);
  // Unlike Fold, which leaves a raising expression for run time, a constant literal that raises is
  // rejected during compilation with the script error's message.
  if (!constant) return result;
  try {
    TScriptValue value;
    result->Eval(FoldExec(), value);
    return Constant(setType, iExpr.Pos, std::move(value));
  } catch (const EScriptRaise& error) {
    throw EScriptCompileError(iExpr.Pos, error.Object()->Message);
  }
}

TScriptExprPtr TScriptCompiler::ArrayLiteral(const TAstExpr& iExpr, const TScriptType* iOpenArray) {
  TScriptExprList items;
  for (const TAstExprPtr& item : iExpr.Items) {
    // Checked before compiling the item, so the message mentions the array instead of the general
    // one from Expr.
    if (item->Kind == TAstExprKind::Range)
      throw EScriptCompileError(item->Pos, QStringLiteral("Range not allowed in an array"));
    items.push_back(ExprOf(*item, iOpenArray->Element));
  }
  return std::make_unique<TScriptArrayLiteralExpr>(iOpenArray, iExpr.Pos, std::move(items));
}

// iResolved must be a routine or a native, since anything that isn't rkRoutine is read as a
// native. A null iType means that the type is to be derived from the signature.
TScriptExprPtr TScriptCompiler::ProcValue(const TResolved& iResolved, const TScriptType* iType,
                                          const TScriptPos& iPos) {
  const TScriptSignature& signature =
      iResolved.Kind == TResolved::rkRoutine ? *iResolved.Routine->Signature : *iResolved.Native->Signature;
  if (iType) {
    const TScriptSignature& expected = *iType->Signature;
    // Parameter and result types must be equal, not merely convertible, and each parameter must
    // agree on by-reference passing. Testing same first in the loop keeps the index within both
    // lists when their sizes differ.
    bool same = expected.Params.size() == signature.Params.size() && expected.Result == signature.Result;
    for (std::size_t i = 0; same && i < expected.Params.size(); ++i)
      same = expected.Params[i].Type == signature.Params[i].Type &&
             expected.Params[i].ByRef() == signature.Params[i].ByRef();
    if (!same)
      throw EScriptCompileError(iPos, QStringLiteral("'%1' does not match the procedure type '%2'")
                                          .arg(iResolved.Name, iType->DisplayName()));
  } else {
    // The new type shares the routine's signature, so no comparison is needed on this path.
    TScriptType* type = NewType(TScriptTypeKind::Procedural);
    type->Signature =
        iResolved.Kind == TResolved::rkRoutine ? iResolved.Routine->Signature : iResolved.Native->Signature;
    iType = type;
  }
  auto* data = iResolved.Kind == TResolved::rkRoutine ? new TScriptProcData(iResolved.Routine)
                                                      : new TScriptProcData(iResolved.Native);
  return std::make_unique<TScriptProcValueExpr>(iType, iPos, data);
}
