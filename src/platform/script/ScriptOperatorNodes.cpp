/*
 * Evaluates the operators that work on whole values: comparison, text joining, set operations, set
 * and array literals, Variant arithmetic and type tests. Binary nodes first evaluate both operands
 * into local values, and most then reduce the work to a simpler form: an order of -1, 0 or 1 for
 * ScriptCompareResult, or four 64-bit words for sets. Variant operators choose between text,
 * boolean, floating and integer work from the run-time kinds, so the order of their tests decides
 * the result. Errors are raised through the TScriptExec with the node's position.
 */
#include "platform/script/ScriptOperatorNodes.h"

#include "platform/script/ScriptConvert.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptAggregate.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptObject.h"

#include <cmath>

// Only the sign of iOrder counts. Kinds that know just equal or different pass 0 or 1, which
// carries meaning for Eq and Ne alone.
bool ScriptCompareResult(TScriptCompare iOp, int iOrder) {
  switch (iOp) {
    case TScriptCompare::Eq:
      return iOrder == 0;
    case TScriptCompare::Ne:
      return iOrder != 0;
    case TScriptCompare::Lt:
      return iOrder < 0;
    case TScriptCompare::Le:
      return iOrder <= 0;
    case TScriptCompare::Gt:
      return iOrder > 0;
    case TScriptCompare::Ge:
      return iOrder >= 0;
  }
  return false;
}

namespace {

int ScriptSign(qsizetype iValue) {
  return iValue < 0 ? -1 : iValue > 0 ? 1 : 0;
}

bool ScriptIsTextVariant(const TScriptValue& iValue) {
  return iValue.Kind() == TScriptValue::vkString || iValue.Kind() == TScriptValue::vkChar ||
         iValue.Kind() == TScriptValue::vkBytes;
}

bool ScriptIsNoValue(const TScriptValue& iValue) {
  return iValue.Kind() == TScriptValue::vkNull || iValue.Kind() == TScriptValue::vkEmpty;
}

bool ScriptIsFloatVariant(const TScriptValue& iValue) {
  if (iValue.Kind() == TScriptValue::vkFloat) return true;
  if (!ScriptIsTextVariant(iValue)) return false;
  std::int64_t whole = 0;
  // Text that does not read as a whole number counts as floating, so '1.5' makes an operation
  // floating while '12' leaves it integral.
  return !ScriptTryStrToInt(iValue.AsString(), whole);
}

}  // namespace

// Compares by the first rule that fits: missing values, two texts, interfaces, floats, then
// integers. Two texts compare as text, so '10' sorts before '9', but '10' against the number 9
// compares as integers and is greater.
int ScriptCompareVariants(TScriptExec& iExec, const TScriptPos& iPos, const TScriptValue& iLeft,
                          const TScriptValue& iRight) {
  const bool leftNone = ScriptIsNoValue(iLeft);
  const bool rightNone = ScriptIsNoValue(iRight);
  // A missing value sorts before every other value, and Null before Empty. Settling this first
  // keeps Null and Empty out of the conversions below.
  if (leftNone || rightNone) {
    if (leftNone && rightNone)
      return iLeft.Kind() == iRight.Kind() ? 0 : (iLeft.Kind() == TScriptValue::vkNull ? -1 : 1);
    return leftNone ? -1 : 1;
  }
  if (ScriptIsTextVariant(iLeft) && ScriptIsTextVariant(iRight))
    return ScriptSign(QString::compare(ScriptVariantToString(iExec, iPos, iLeft),
                                       ScriptVariantToString(iExec, iPos, iRight), Qt::CaseSensitive));
  if (iLeft.Kind() == TScriptValue::vkInterface || iRight.Kind() == TScriptValue::vkInterface)
    return ObjectIdentity(iLeft.AsInterface()) == ObjectIdentity(iRight.AsInterface()) ? 0 : 1;
  if (ScriptIsFloatVariant(iLeft) || ScriptIsFloatVariant(iRight)) {
    const double a = ScriptVariantToFloat(iExec, iPos, iLeft);
    const double b = ScriptVariantToFloat(iExec, iPos, iRight);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  const std::int64_t a = ScriptVariantToInt(iExec, iPos, iLeft);
  const std::int64_t b = ScriptVariantToInt(iExec, iPos, iRight);
  // Comparing instead of subtracting avoids overflow when the operands lie far apart.
  return a < b ? -1 : a > b ? 1 : 0;
}

bool TScriptValueCompareExpr::EvalBool(TScriptExec& iExec) {
  TScriptValue left;
  TScriptValue right;
  EvalOperands(iExec, left, right);
  int order = 0;
  switch (fKind) {
    case ckString:
      order = ScriptSign(QString::compare(left.AsString(), right.AsString(), Qt::CaseSensitive));
      break;
    case ckBytes:
      order = ScriptSign(left.AsBytes().compare(right.AsBytes()));
      break;
    // Sets are only partly ordered, so this case answers directly instead of producing an order.
    // With [1,2] and [2,3] both flags end false: <= and >= are false and <> is true.
    case ckSet: {
      const auto a = ScriptSetBits(left);
      const auto b = ScriptSetBits(right);
      bool subset = true;    // a <= b
      bool superset = true;  // a >= b
      for (int i = 0; i < 4; ++i) {
        // The masked word keeps the members of a that b lacks; a single one disproves the subset.
        if (a[i] & ~b[i]) subset = false;
        if (b[i] & ~a[i]) superset = false;
      }
      switch (fOp) {
        case TScriptCompare::Eq:
          return subset && superset;
        case TScriptCompare::Ne:
          return !(subset && superset);
        case TScriptCompare::Le:
          return subset;
        case TScriptCompare::Ge:
          return superset;
        default:
          return false;
      }
    }
    case ckIdentity: {
      // Each side becomes an address according to its own kind. Interfaces go through
      // ObjectIdentity rather than their raw pointers, as one object may be reached by different
      // interface pointers.
      const void* a = left.Kind() == TScriptValue::vkProc  ? static_cast<const void*>(left.AsProc())
                      : left.Kind() == TScriptValue::vkInt ? reinterpret_cast<const void*>(left.AsInt())
                                                           : ObjectIdentity(left.AsInterface());
      const void* b = right.Kind() == TScriptValue::vkProc  ? static_cast<const void*>(right.AsProc())
                      : right.Kind() == TScriptValue::vkInt ? reinterpret_cast<const void*>(right.AsInt())
                                                            : ObjectIdentity(right.AsInterface());
      order = a == b ? 0 : 1;
      break;
    }
    case ckVariant:
      order = ScriptCompareVariants(iExec, fPos, left, right);
      break;
  }
  return ScriptCompareResult(fOp, order);
}

void TScriptConcatExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue left;
  TScriptValue right;
  EvalOperands(iExec, left, right);
  ScriptAppendText(iExec, fPos, left, right);
  // The target is written only now, so an operand that reads the same variable has already seen
  // its old text.
  oValue = std::move(left);
}

// The kind of ioText decides how both values are read, so iMore must be of the same kind: bytes
// with bytes, string with string.
void ScriptAppendText(TScriptExec& iExec, const TScriptPos& iPos, TScriptValue& ioText,
                      const TScriptValue& iMore) {
  const qsizetype length = ioText.Kind() == TScriptValue::vkBytes
                               ? ioText.AsBytes().size() + iMore.AsBytes().size()
                               : ioText.AsString().size() + iMore.AsString().size();
  // Checking the combined length before appending leaves ioText unchanged when the error is
  // raised.
  if (length > ScriptLimits::kMaxStringLength)
    iExec.Raise(iPos, QStringLiteral("String too long"), "EOutOfMemory");
  if (ioText.Kind() == TScriptValue::vkBytes) {
    ioText.AsBytes().append(iMore.AsBytes());
  } else {
    ioText.AsString().append(iMore.AsString());
  }
}

// Add is union, Sub is difference and any other operator is intersection, done a word at a time.
// For [1,2] - [2,3], binary 0110 & ~1100 leaves 0010, which is [1].
void TScriptSetBinaryExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue left;
  TScriptValue right;
  EvalOperands(iExec, left, right);
  auto bits = ScriptSetBits(left);
  const auto other = ScriptSetBits(right);
  for (int i = 0; i < 4; ++i) {
    switch (fOp) {
      case TScriptArith::Add:
        bits[i] |= other[i];
        break;
      case TScriptArith::Sub:
        bits[i] &= ~other[i];
        break;
      default:
        bits[i] &= other[i];
        break;
    }
  }
  ScriptSetFromBits(oValue, bits);
}

bool TScriptInSetExpr::EvalBool(TScriptExec& iExec) {
  const std::int64_t member = fLeft->EvalInt(iExec);
  TScriptValue set;
  fRight->Eval(iExec, set);
  const TScriptSetData* data = set.AsSet();
  // The range is tested on the 64-bit value before narrowing; otherwise 4294967297 would become 1
  // and could match. An out-of-range member is simply not in the set, whereas a set literal raises
  // an error for it.
  return data && member >= 0 && member < ScriptLimits::kMaxSetMembers &&
         data->Contains(static_cast<int>(member));
}

void TScriptSetLiteralExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  std::array<std::uint64_t, 4> bits{};
  for (std::size_t i = 0; i < fLows.size(); ++i) {
    const std::int64_t low = fLows[i]->EvalInt(iExec);
    // A null high bound marks a single member, which is treated as a range of one.
    const std::int64_t high = fHighs[i] ? fHighs[i]->EvalInt(iExec) : low;
    // An empty range is skipped before the bounds check, so [300..5] adds nothing and raises
    // nothing.
    if (low > high) continue;
    if (low < 0 || high >= ScriptLimits::kMaxSetMembers)
      iExec.Raise(fPos, QStringLiteral("Set member out of range"), "ERangeError");
    // The upper bits of the member pick the word and the lower six the bit: 70 goes to word 1, bit
    // 6.
    for (std::int64_t member = low; member <= high; ++member)
      bits[static_cast<std::size_t>(member >> 6)] |= std::uint64_t{1} << (member & 63);
  }
  ScriptSetFromBits(oValue, bits);
}

void TScriptArrayLiteralExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  auto* array = new TScriptAggregate(fItems.size());
  TScriptValue holder;
  // The holder takes the array before any item is evaluated, so an item that throws does not leak
  // it. The target changes only once the whole array is built.
  holder.SetAggregate(array);
  for (std::size_t i = 0; i < fItems.size(); ++i) fItems[i]->Eval(iExec, array->Items[i]);
  oValue = std::move(holder);
}

void TScriptVariantBinaryExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue left;
  TScriptValue right;
  EvalOperands(iExec, left, right);
  ScriptNormalizeVariant(left);
  ScriptNormalizeVariant(right);
  // Null on either side makes the result Null, whatever the operator, even a division by zero.
  if (left.Kind() == TScriptValue::vkNull || right.Kind() == TScriptValue::vkNull) {
    oValue.SetNull();
    return;
  }
  // Only two texts are joined: '1' + '2' gives '12', while '1' + 2 falls through to arithmetic and
  // gives 3.
  if (fOp == TScriptArith::Add && ScriptIsTextVariant(left) && ScriptIsTextVariant(right)) {
    QString text = left.AsString() + right.AsString();
    oValue.SetString(std::move(text));
    return;
  }
  const bool logical = fOp == TScriptArith::And || fOp == TScriptArith::Or || fOp == TScriptArith::Xor;
  // Two booleans give a boolean; a mixed pair goes on to the bitwise integer operators. Both
  // operands are already evaluated, so nothing is short-circuited.
  if (logical && left.Kind() == TScriptValue::vkBool && right.Kind() == TScriptValue::vkBool) {
    const bool a = left.AsBool();
    const bool b = right.AsBool();
    oValue.SetBool(fOp == TScriptArith::And ? a && b : fOp == TScriptArith::Or ? a || b : a != b);
    return;
  }
  // Div is floating even for whole operands, so 6 / 3 gives a float 2. The logical operators,
  // IntDiv, Mod and the shifts stay integral even for floating operands; the rest follow their
  // operands.
  const bool useFloat =
      fOp == TScriptArith::Div ||
      (!logical && fOp != TScriptArith::IntDiv && fOp != TScriptArith::Mod && fOp != TScriptArith::Shl &&
       fOp != TScriptArith::Shr && (ScriptIsFloatVariant(left) || ScriptIsFloatVariant(right)));
  if (useFloat) {
    const double a = ScriptVariantToFloat(iExec, fPos, left);
    const double b = ScriptVariantToFloat(iExec, fPos, right);
    switch (fOp) {
      case TScriptArith::Add:
        oValue.SetFloat(a + b);
        return;
      case TScriptArith::Sub:
        oValue.SetFloat(a - b);
        return;
      case TScriptArith::Mul:
        oValue.SetFloat(a * b);
        return;
      default:
        // Without this test the division would quietly yield an infinity or NaN.
        if (b == 0) iExec.Raise(fPos, QStringLiteral("Floating point division by zero"), "EZeroDivide");
        oValue.SetFloat(a / b);
        return;
    }
  }
  const std::int64_t a = ScriptVariantToInt(iExec, fPos, left);
  const std::int64_t b = ScriptVariantToInt(iExec, fPos, right);
  // Add, Sub and Mul run on unsigned copies because signed overflow is undefined in C++; the
  // results wrap, so the largest integer plus 1 gives the smallest.
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  switch (fOp) {
    case TScriptArith::Add:
      oValue.SetInt(static_cast<std::int64_t>(ua + ub));
      return;
    case TScriptArith::Sub:
      oValue.SetInt(static_cast<std::int64_t>(ua - ub));
      return;
    case TScriptArith::Mul:
      oValue.SetInt(static_cast<std::int64_t>(ua * ub));
      return;
    case TScriptArith::And:
      oValue.SetInt(a & b);
      return;
    case TScriptArith::Or:
      oValue.SetInt(a | b);
      return;
    case TScriptArith::Xor:
      oValue.SetInt(a ^ b);
      return;
    case TScriptArith::Shl:
      // C++ leaves shifts by a negative count or by 64 and more undefined, so these counts answer
      // 0.
      oValue.SetInt(b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(ua << b));
      return;
    case TScriptArith::Shr:
      // Shifting the unsigned copy fills with zeros: -1 shr 63 gives 1.
      oValue.SetInt(b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(ua >> b));
      return;
    default:
      if (b == 0) iExec.Raise(fPos, QStringLiteral("Division by zero"), "EDivByZero");
      // The smallest integer divided by -1 does not fit in 64 bits and can trap in hardware.
      // Negating the unsigned copy wraps back to the smallest integer instead, and a remainder by
      // -1 is 0.
      if (b == -1) {
        oValue.SetInt(fOp == TScriptArith::IntDiv ? static_cast<std::int64_t>(0 - ua) : 0);
        return;
      }
      // Division truncates toward zero, and the remainder takes the sign of a: -7 gives -3 and -1
      // for b = 2.
      oValue.SetInt(fOp == TScriptArith::IntDiv ? a / b : a % b);
      return;
  }
}

void TScriptVariantNegateExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  ScriptNormalizeVariant(value);
  if (value.Kind() == TScriptValue::vkNull) {
    oValue.SetNull();
  } else if (fNot) {
    // Not flips a boolean but inverts the bits of anything else, so not 5 gives -6.
    if (value.Kind() == TScriptValue::vkBool) {
      oValue.SetBool(!value.AsBool());
    } else {
      oValue.SetInt(~ScriptVariantToInt(iExec, fPos, value));
    }
  } else if (ScriptIsFloatVariant(value)) {
    oValue.SetFloat(-ScriptVariantToFloat(iExec, fPos, value));
  } else {
    // Negating as unsigned keeps the smallest integer defined; it wraps to itself.
    oValue.SetInt(
        static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(ScriptVariantToInt(iExec, fPos, value))));
  }
}

bool TScriptIsExpr::EvalBool(TScriptExec& iExec) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  IInterface* object = value.AsInterface();
  // Nil is of no type, so it answers false without the type test. The local value stays in scope
  // while its object is tested.
  return object && ScriptObjectIsOfType(object, fTarget);
}
