/*
 * Evaluates the operators of a script's expression tree. A caller asks a node for its result as an
 * integer, a double, a bool or a whole TScriptValue, and the node asks its operands in turn, so
 * control runs down to the leaves and results come back up. Integer and float arithmetic and
 * comparison take the operator as a template argument, which settles the choice at compile time,
 * while nodes such as the boolean one keep it in a field. Operands arrive through the
 * constructors, except in the set constructor, which has to be filled through Add before it is
 * evaluated.
 */
#pragma once

// Operators, one node class per operand kind, so that integers are added as integers and strings
// concatenated as strings without a look at the values' kinds at run time (Variants excepted).

#include "platform/script/ScriptNodes.h"

// Div is the division of floats, IntDiv that of integers. The integer node handles the values from
// Add to Shr, the float node Add, Sub, Mul and Div; instantiating either with another value
// compiles, but yields a constant 0.
enum class TScriptArith : std::uint8_t { Add, Sub, Mul, IntDiv, Mod, And, Or, Xor, Shl, Shr, Div };
enum class TScriptCompare : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

// Base of the operators with two operands.
class TScriptBinaryExpr : public TScriptExpr {
protected:
  TScriptBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                    TScriptExprPtr iRight)
      : TScriptExpr(iType, iPos), fLeft(std::move(iLeft)), fRight(std::move(iRight)) {}
  // Both operands as values, left first.
  void EvalOperands(TScriptExec& iExec, TScriptValue& oLeft, TScriptValue& oRight) {
    // Neither operand is checked for null, so whoever builds the node has to supply both. If the
    // right one raises, oLeft has already been filled.
    fLeft->Eval(iExec, oLeft);
    fRight->Eval(iExec, oRight);
  }

  TScriptExprPtr fLeft;
  TScriptExprPtr fRight;
};

template <TScriptArith Op>
class TScriptIntBinaryExpr final : public TScriptBinaryExpr {
public:
  TScriptIntBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                       TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}

  // Works on all 64 bits and does not narrow the result to fType; that is left to the statement
  // that stores it, as TScriptAssignStmt does with ScriptWrapInt.
  std::int64_t EvalInt(TScriptExec& iExec) override {
    const std::int64_t a = fLeft->EvalInt(iExec);
    const std::int64_t b = fRight->EvalInt(iExec);
    // Add, Sub and Mul use unsigned copies, where overflow wraps modulo 2^64, because signed
    // overflow is undefined in C++. The largest Int64 plus 1 thus gives the smallest one.
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    if constexpr (Op == TScriptArith::Add) return static_cast<std::int64_t>(ua + ub);
    if constexpr (Op == TScriptArith::Sub) return static_cast<std::int64_t>(ua - ub);
    if constexpr (Op == TScriptArith::Mul) return static_cast<std::int64_t>(ua * ub);
    if constexpr (Op == TScriptArith::And) return a & b;
    if constexpr (Op == TScriptArith::Or) return a | b;
    if constexpr (Op == TScriptArith::Xor) return a ^ b;
    // C++ leaves a shift by a count outside 0..63 undefined, so such a count gives 0: 1 shl 64 is
    // 0.
    if constexpr (Op == TScriptArith::Shl) return b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(ua << b);
    // Shifting the unsigned copy brings in zeros from the left instead of spreading the sign: -1
    // shr 63 is 1, where a signed shift would leave -1.
    if constexpr (Op == TScriptArith::Shr) return b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(ua >> b);
    if constexpr (Op == TScriptArith::IntDiv || Op == TScriptArith::Mod) {
      // Relies on Raise not returning, as a zero divisor would otherwise reach the division below.
      if (b == 0) iExec.Raise(fPos, QStringLiteral("Division by zero"), "EDivByZero");
      // The smallest Int64 divided by -1 does not fit into 64 bits and can trap in the processor,
      // for the remainder too. Negating the unsigned copy gives the smallest value again, and the
      // remainder by -1 is 0 whatever the dividend.
      if (b == -1) return Op == TScriptArith::IntDiv ? static_cast<std::int64_t>(0 - ua) : 0;
      // Both round toward zero, so a remainder takes the sign of the dividend: -7 div 2 is -3 and
      // -7 mod 2 is -1.
      return Op == TScriptArith::IntDiv ? a / b : a % b;
    }
    return 0;
  }
};

template <TScriptArith Op>
class TScriptFloatBinaryExpr final : public TScriptBinaryExpr {
public:
  TScriptFloatBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                         TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}

  double EvalFloat(TScriptExec& iExec) override {
    const double a = fLeft->EvalFloat(iExec);
    const double b = fRight->EvalFloat(iExec);
    if constexpr (Op == TScriptArith::Add) return a + b;
    if constexpr (Op == TScriptArith::Sub) return a - b;
    if constexpr (Op == TScriptArith::Mul) return a * b;
    if constexpr (Op == TScriptArith::Div) {
      // -0.0 equals 0 and raises as well, while a NaN divisor passes the test and gives NaN.
      if (b == 0) iExec.Raise(fPos, QStringLiteral("Floating point division by zero"), "EZeroDivide");
      return a / b;
    }
    return 0;
  }
};

template <TScriptCompare Op, class T>
inline bool ScriptCompareValues(const T& iLeft, const T& iRight) {
  // For floats, a NaN on either side makes Ne true and the other five false, so Lt cannot be
  // rewritten as a negated Ge.
  if constexpr (Op == TScriptCompare::Eq) return iLeft == iRight;
  if constexpr (Op == TScriptCompare::Ne) return iLeft != iRight;
  if constexpr (Op == TScriptCompare::Lt) return iLeft < iRight;
  if constexpr (Op == TScriptCompare::Le) return iLeft <= iRight;
  if constexpr (Op == TScriptCompare::Gt) return iLeft > iRight;
  if constexpr (Op == TScriptCompare::Ge) return iLeft >= iRight;
  return false;
}

bool ScriptCompareResult(TScriptCompare iOp, int iOrder);

// Ordinals (integers, enumerations, characters, booleans).
template <TScriptCompare Op>
class TScriptIntCompareExpr final : public TScriptBinaryExpr {
public:
  TScriptIntCompareExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                        TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}
  bool EvalBool(TScriptExec& iExec) override {
    // The left operand goes into a local first because C++ leaves the evaluation order of function
    // arguments open; inside a single call the right operand's side effects could come first.
    const std::int64_t a = fLeft->EvalInt(iExec);
    return ScriptCompareValues<Op>(a, fRight->EvalInt(iExec));
  }
  // Gives the truth value as 0 or 1, so that a comparison can itself be an ordinal operand: "(a <
  // b) = (c < d)" compares two such numbers.
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }
};

template <TScriptCompare Op>
class TScriptFloatCompareExpr final : public TScriptBinaryExpr {
public:
  TScriptFloatCompareExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                          TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}
  bool EvalBool(TScriptExec& iExec) override {
    // A statement of its own, for the same left-to-right order as in the ordinal comparison.
    const double a = fLeft->EvalFloat(iExec);
    return ScriptCompareValues<Op>(a, fRight->EvalFloat(iExec));
  }
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }
};

// Comparison of two values of one non-ordinal kind (strings, byte strings, sets, references,
// Variants), by a comparer that gives the order (sets and references: only equality).
class TScriptValueCompareExpr final : public TScriptBinaryExpr {
public:
  // Kind and operator are both fields, so one class serves all their pairings, where the ordinal
  // and float comparisons need an instantiation for each operator.
  enum TKind { ckString, ckBytes, ckSet, ckIdentity, ckVariant };
  TScriptValueCompareExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptCompare iOp, TKind iKind,
                          TScriptExprPtr iLeft, TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)), fOp(iOp), fKind(iKind) {}
  bool EvalBool(TScriptExec& iExec) override;
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }

private:
  TScriptCompare fOp;
  TKind fKind;
};

class TScriptBoolBinaryExpr final : public TScriptBinaryExpr {
public:
  enum TOp { boAnd, boOr, boXor };
  TScriptBoolBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TOp iOp, TScriptExprPtr iLeft,
                        TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)), fOp(iOp) {}
  // For boAnd and boOr the right operand runs only if the left one has not settled the result: in
  // "(i > 0) and (s[i] = c)" the string is not indexed when i is 0. Evaluating both sides up front
  // would break such guards. boXor needs both sides each time.
  bool EvalBool(TScriptExec& iExec) override {
    const bool a = fLeft->EvalBool(iExec);
    switch (fOp) {
      case boAnd:
        return a && fRight->EvalBool(iExec);
      case boOr:
        return a || fRight->EvalBool(iExec);
      default:
        return a != fRight->EvalBool(iExec);
    }
  }
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }

private:
  TOp fOp;
};

class TScriptUnaryExpr final : public TScriptExpr {
public:
  enum TOp { uoNegInt, uoNegFloat, uoNotInt, uoNotBool };
  TScriptUnaryExpr(const TScriptType* iType, const TScriptPos& iPos, TOp iOp, TScriptExprPtr iInner)
      : TScriptExpr(iType, iPos), fOp(iOp), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override {
    const std::int64_t value = fInner->EvalInt(iExec);
    switch (fOp) {
      case uoNegInt:
        // Negates in unsigned arithmetic, since the smallest Int64 has no positive counterpart; it
        // comes back unchanged.
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
      case uoNotInt:
        // Inverting flips all 64 bits, also those beyond a narrower type: ~5 is -6, while an
        // unsigned byte has to hold 250. The wrap brings the result back into the range of fType.
        return ScriptWrapInt(fType, ~value);
      default:
        // Serves uoNotBool: 0 gives 1 and any other number gives 0.
        return value != 0 ? 0 : 1;
    }
  }
  double EvalFloat(TScriptExec& iExec) override {
    // An integer operator asked for a float is worked out in integers and then converted, so a
    // result beyond 2^53 may be rounded.
    return fOp == uoNegFloat ? -fInner->EvalFloat(iExec) : static_cast<double>(EvalInt(iExec));
  }
  bool EvalBool(TScriptExec& iExec) override { return !fInner->EvalBool(iExec); }

private:
  TOp fOp;
  TScriptExprPtr fInner;
};

// String and byte-string concatenation.
class TScriptConcatExpr final : public TScriptBinaryExpr {
public:
  TScriptConcatExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                    TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;
};

// Union, difference and intersection of sets.
class TScriptSetBinaryExpr final : public TScriptBinaryExpr {
public:
  TScriptSetBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptArith iOp,
                       TScriptExprPtr iLeft, TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)), fOp(iOp) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  // Borrowed from the numeric operators, most of which have no meaning for sets.
  TScriptArith fOp;
};

// "x in s" for an ordinal and a set.
class TScriptInSetExpr final : public TScriptBinaryExpr {
public:
  TScriptInSetExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iLeft,
                   TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)) {}
  bool EvalBool(TScriptExec& iExec) override;
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }
};

// A set constructor "[a, b..c]" whose members are evaluated at run time.
class TScriptSetLiteralExpr final : public TScriptExpr {
public:
  TScriptSetLiteralExpr(const TScriptType* iType, const TScriptPos& iPos) : TScriptExpr(iType, iPos) {}
  // Takes one member for each call. The lists are parallel, so both grow even when iHigh is null:
  // "[a, b..c]" gives fLows {a, b} and fHighs {null, c}.
  void Add(TScriptExprPtr iLow, TScriptExprPtr iHigh) {
    fLows.push_back(std::move(iLow));
    fHighs.push_back(std::move(iHigh));
  }
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprList fLows;
  TScriptExprList fHighs;  // null for single members
};

// An array constructor for an open-array argument ("[a, b, c]" passed to "array of T").
class TScriptArrayLiteralExpr final : public TScriptExpr {
public:
  TScriptArrayLiteralExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprList iItems)
      : TScriptExpr(iType, iPos), fItems(std::move(iItems)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprList fItems;
};

// Arithmetic on Variants: the operation is chosen by the values' kinds when it runs.
class TScriptVariantBinaryExpr final : public TScriptBinaryExpr {
public:
  TScriptVariantBinaryExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptArith iOp,
                           TScriptExprPtr iLeft, TScriptExprPtr iRight)
      : TScriptBinaryExpr(iType, iPos, std::move(iLeft), std::move(iRight)), fOp(iOp) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptArith fOp;
};

// Overrides Eval alone, as the kind of a Variant's result is not known before the operand has been
// evaluated.
class TScriptVariantNegateExpr final : public TScriptExpr {
public:
  TScriptVariantNegateExpr(const TScriptType* iType, const TScriptPos& iPos, bool iNot, TScriptExprPtr iInner)
      : TScriptExpr(iType, iPos), fNot(iNot), fInner(std::move(iInner)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  bool fNot;
  TScriptExprPtr fInner;
};

// "obj is TClass" and "intf is IFoo" (whether the object supports the interface).
class TScriptIsExpr final : public TScriptExpr {
public:
  TScriptIsExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iInner,
                const TScriptType* iTarget)
      : TScriptExpr(iType, iPos), fInner(std::move(iInner)), fTarget(iTarget) {}
  bool EvalBool(TScriptExec& iExec) override;
  std::int64_t EvalInt(TScriptExec& iExec) override { return EvalBool(iExec) ? 1 : 0; }

private:
  TScriptExprPtr fInner;
  // A plain pointer that the node does not own, so the type has to outlive it.
  const TScriptType* fTarget;
};

// Appends text of the same kind (string or byte string) to a value, refusing results beyond the
// length limit with EOutOfMemory "String too long".
void ScriptAppendText(TScriptExec& iExec, const TScriptPos& iPos, TScriptValue& ioText,
                      const TScriptValue& iMore);

// The order of two Variants (negative, zero, positive): as texts when both hold text, else as
// numbers; Null and Unassigned are equal to themselves and below everything else.
int ScriptCompareVariants(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iLeft,
                          const TScriptValue& iRight);
