/*
 * Carries out built-in script operations on strings, arrays, sets and interface references:
 * length, resizing, copying, inserting and deleting, set membership, and tests for assigned or
 * supported objects. Each node evaluates its operand expressions and works on the resulting
 * values; nodes that change a variable get it through Address and edit it in place. The value
 * operands are evaluated before that address is taken, since evaluating them can run script code
 * that moves or replaces the storage. An empty array is stored as a null aggregate, which the code
 * here has to allow for.
 */
#include "platform/script/ScriptIntrinsicNodes.h"

#include "platform/script/TScriptAggregate.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptProgram.h"

#include <algorithm>

namespace {

// The cast to 32 bits makes the widened value negative, -2147467262 instead of 2147500034.
constexpr std::int64_t kScriptNoInterface = static_cast<std::int32_t>(0x80004002u);

// A null aggregate counts as length 0, a single character as 1, and kinds that have no length as
// 0.
std::int64_t ScriptValueLength(const TScriptValue& iValue) {
  switch (iValue.Kind()) {
    case TScriptValue::vkString:
      return iValue.AsString().size();
    case TScriptValue::vkBytes:
      return iValue.AsBytes().size();
    case TScriptValue::vkChar:
      return 1;
    case TScriptValue::vkAggregate:
      return iValue.AsAggregate() ? static_cast<std::int64_t>(iValue.AsAggregate()->Items.size()) : 0;
    default:
      return 0;
  }
}

}  // namespace

// A value that Peek can point to is measured where it is; only when Peek gives null is the operand
// evaluated into a temporary.
std::int64_t TScriptLengthExpr::EvalInt(TScriptExec& iExec) {
  if (const TScriptValue* value = fInner->Peek(iExec)) return ScriptValueLength(*value);
  TScriptValue value;
  fInner->Eval(iExec, value);
  return ScriptValueLength(value);
}

TScriptFlow TScriptSetLengthStmt::Exec(TScriptExec& iExec) {
  const std::int64_t length = fLength->EvalInt(iExec);
  // An element type means the target is an array; without one it is a string or byte string. The
  // limit is checked before the target is touched, so a refused length leaves it as it was.
  const std::int64_t limit = fElement ? ScriptLimits::kMaxArrayLength : ScriptLimits::kMaxStringLength;
  if (length < 0 || length > limit)
    iExec.Raise(fPos, QStringLiteral("Invalid length %1").arg(length),
                length < 0 ? "ERangeError" : "EOutOfMemory");
  TScriptBox* keep = nullptr;
  TScriptValue* target = fTarget->Address(iExec, &keep);
  if (!fElement) {
    if (target->Kind() == TScriptValue::vkBytes) {
      target->AsBytes().resize(static_cast<qsizetype>(length), '\0');
    } else {
      target->AsString().resize(static_cast<qsizetype>(length), QChar(u'\0'));
    }
    return TScriptFlow::Normal;
  }
  TScriptAggregate* array = target->AsAggregate();
  const std::size_t size = static_cast<std::size_t>(length);
  // Length 0 drops the target's reference rather than emptying the array, so other holders keep
  // their items.
  if (size == 0) {
    target->SetAggregate(nullptr);
    return TScriptFlow::Normal;
  }
  if (!array || array->IsShared() || array->IsPinned()) {
    // A new array: others that hold the old one (or a var parameter pointing into it) keep it.
    auto* fresh = new TScriptAggregate(size);
    // Growing from 3 to 5 copies three items and initializes two; shrinking from 5 to 3 copies
    // three and initializes none. The old items are read before SetAggregate lets go of their
    // array.
    const std::size_t kept = array ? std::min(size, array->Items.size()) : 0;
    for (std::size_t i = 0; i < kept; ++i) fresh->Items[i] = array->Items[i];
    for (std::size_t i = kept; i < size; ++i) ScriptInitValue(fresh->Items[i], fElement);
    target->SetAggregate(fresh);
    return TScriptFlow::Normal;
  }
  const std::size_t old = array->Items.size();
  array->Items.resize(size);
  // Added items need the starting value of the element type; when shrinking, old is not below size
  // and the loop does nothing.
  for (std::size_t i = old; i < size; ++i) ScriptInitValue(array->Items[i], fElement);
  return TScriptFlow::Normal;
}

void TScriptCopyExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue source;
  fSource->Eval(iExec, source);
  const std::int64_t index = fIndex->EvalInt(iExec);
  // A missing count means everything up to the end; the clamp below cuts it to what is left.
  const std::int64_t count = fCount ? fCount->EvalInt(iExec) : std::numeric_limits<std::int64_t>::max();
  const std::int64_t length = ScriptValueLength(source);
  // The declared type is asked as well, because an empty dynamic array may arrive without the
  // aggregate kind.
  const bool isArray = source.Kind() == TScriptValue::vkAggregate || fType->Kind == TScriptTypeKind::DynArray;
  // Strings count from 1, arrays from 0; what lies outside the source is left out.
  std::int64_t start = isArray ? index : index - 1;
  start = std::clamp<std::int64_t>(start, 0, length);
  // The count is compared with the remaining length instead of being added to start, so the
  // largest count cannot overflow. For "Hello" with index 2 and count 3, start is 1 and take is 3,
  // giving "ell".
  const std::int64_t take = std::clamp<std::int64_t>(count, 0, length - start);
  if (isArray) {
    TScriptAggregate* array = source.AsAggregate();
    if (take == 0 || !array) {
      oValue.SetAggregate(nullptr);
      return;
    }
    auto* copy = new TScriptAggregate();
    copy->Items.assign(array->Items.begin() + start, array->Items.begin() + start + take);
    oValue.SetAggregate(copy);
  } else if (source.Kind() == TScriptValue::vkBytes) {
    oValue.SetBytes(source.AsBytes().mid(static_cast<qsizetype>(start), static_cast<qsizetype>(take)));
  } else {
    oValue.SetString(source.AsString().mid(static_cast<qsizetype>(start), static_cast<qsizetype>(take)));
  }
}

// Inserts text or deletes a range, counting from 1. The operand is the text to insert or the
// number of characters to delete, and inserted text is read in the target's form, bytes or
// characters.
TScriptFlow TScriptStringEditStmt::Exec(TScriptExec& iExec) {
  const std::int64_t index = fIndex->EvalInt(iExec);
  TScriptValue operand;
  fOperand->Eval(iExec, operand);
  TScriptBox* keep = nullptr;
  TScriptValue* target = fTarget->Address(iExec, &keep);
  const bool bytes = target->Kind() == TScriptValue::vkBytes;
  const std::int64_t length = bytes ? target->AsBytes().size() : target->AsString().size();
  if (fInsert) {
    // An index outside the string is moved to the nearer end, so a large one appends.
    const std::int64_t at = std::clamp<std::int64_t>(index - 1, 0, length);
    const std::int64_t added = bytes ? operand.AsBytes().size() : operand.AsString().size();
    if (length + added > ScriptLimits::kMaxStringLength)
      iExec.Raise(fPos, QStringLiteral("String too long"), "EOutOfMemory");
    if (bytes) {
      target->AsBytes().insert(static_cast<qsizetype>(at), operand.AsBytes());
    } else {
      target->AsString().insert(static_cast<qsizetype>(at), operand.AsString());
    }
    return TScriptFlow::Normal;
  }
  // Deleting, unlike inserting, ignores an index outside the string. The count is cut at the end:
  // index 4 and count 10 in a string of 5 remove two characters.
  if (index < 1 || index > length) return TScriptFlow::Normal;
  const std::int64_t count = std::clamp<std::int64_t>(operand.AsInt(), 0, length - index + 1);
  if (bytes) {
    target->AsBytes().remove(static_cast<qsizetype>(index - 1), static_cast<qsizetype>(count));
  } else {
    target->AsString().remove(static_cast<qsizetype>(index - 1), static_cast<qsizetype>(count));
  }
  return TScriptFlow::Normal;
}

TScriptFlow TScriptIncludeStmt::Exec(TScriptExec& iExec) {
  const std::int64_t member = fMember->EvalInt(iExec);
  TScriptBox* keep = nullptr;
  TScriptValue* target = fTarget->Address(iExec, &keep);
  auto bits = ScriptSetBits(*target);
  // Members outside the range are ignored without an error. Each word holds 64 members, so member
  // 70 is bit 6 of word 1.
  if (member >= 0 && member < ScriptLimits::kMaxSetMembers) {
    const std::uint64_t bit = std::uint64_t{1} << (member & 63);
    if (fExclude) {
      bits[static_cast<std::size_t>(member >> 6)] &= ~bit;
    } else {
      bits[static_cast<std::size_t>(member >> 6)] |= bit;
    }
  }
  ScriptSetFromBits(*target, bits);
  return TScriptFlow::Normal;
}

// Integers count as assigned when not zero; an empty value, like every kind not listed, is not.
bool TScriptAssignedExpr::EvalBool(TScriptExec& iExec) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  switch (value.Kind()) {
    case TScriptValue::vkInterface:
      return value.AsInterface() != nullptr;
    case TScriptValue::vkProc:
      return value.AsProc() != nullptr;
    case TScriptValue::vkAggregate:
      return value.AsAggregate() != nullptr;
    case TScriptValue::vkInt:
      return value.AsInt() != 0;
    default:
      return false;
  }
}

std::int64_t TScriptQueryExpr::EvalInt(TScriptExec& iExec) {
  TScriptValue object;
  fObject->Eval(iExec, object);
  const TScriptInterfaceInfo* info = fInterface;
  // With no interface fixed in the node, it is looked up at run time by its GUID text, trimmed and
  // in upper case. An unknown GUID leaves info null and counts as not supported.
  if (!info) {
    TScriptValue guid;
    fGuid->Eval(iExec, guid);
    info = iExec.Program().InterfacesByGuid.value(guid.AsString().trimmed().toUpper(), nullptr);
  }
  IInterface* instance = object.AsInterface();
  const bool supported = instance && info && info->Binding && info->Binding->Supports(instance);
  // The target is written on failure too, so it never keeps an earlier reference.
  if (fTarget) {
    TScriptBox* keep = nullptr;
    fTarget->Address(iExec, &keep)->SetInterface(supported ? instance : nullptr);
  }
  // The two result forms have opposite senses: success is 0 as a result code but 1 as a boolean.
  if (fHResult) return supported ? 0 : kScriptNoInterface;
  return supported ? 1 : 0;
}
