/*
 * Manages what a script value owns: text, byte strings, counted payloads, interfaces and the pins
 * of var parameters. Clear, CopyFrom and MoveFrom each switch on the kind, so a new kind with
 * owned contents needs a case in all three. CopyFrom and MoveFrom write over the union without
 * releasing anything, so their target must be empty, as the constructors and assignments ensure.
 * The functions at the end separate shared aggregates before a write and convert sets to and from
 * bits.
 */
#include "platform/script/TScriptValue.h"

#include "platform/script/TScriptAggregate.h"
#include "platform/script/TScriptProcData.h"

void TScriptValue::Clear() noexcept {
  switch (fKind) {
    case vkString:
      fString.~QString();
      break;
    case vkBytes:
      fBytes.~QByteArray();
      break;
    case vkSet:
      if (fSet) fSet->Release();
      break;
    case vkAggregate:
      if (fAggregate) fAggregate->Release();
      break;
    case vkProc:
      if (fProc) fProc->Release();
      break;
    case vkInterface:
      if (fInterface) fInterface->Release();
      break;
    case vkRef:
      if (fRef.Keep) fRef.Keep->Unpin();
      break;
    default:
      break;
  }
  // Leaves an empty value, so a second Clear, or the destructor after one, releases nothing twice.
  fKind = vkEmpty;
  fInt = 0;
}

void TScriptValue::SetInterface(IInterface* iValue) noexcept {
  // The new reference comes before Clear: if this value already holds iValue as its last
  // reference, clearing first would delete it. The setters below keep the same order.
  if (iValue) iValue->AddRef();
  Clear();
  fKind = vkInterface;
  fInterface = iValue;
}

void TScriptValue::SetSet(TScriptSetData* iValue) noexcept {
  if (iValue) iValue->AddRef();
  Clear();
  fKind = vkSet;
  fSet = iValue;
}

void TScriptValue::SetAggregate(TScriptAggregate* iValue) noexcept {
  if (iValue) iValue->AddRef();
  Clear();
  fKind = vkAggregate;
  fAggregate = iValue;
}

void TScriptValue::SetProc(TScriptProcData* iValue) noexcept {
  if (iValue) iValue->AddRef();
  Clear();
  fKind = vkProc;
  fProc = iValue;
}

void TScriptValue::SetRef(TScriptValue* iTarget, TScriptBox* iKeep) noexcept {
  // Only iKeep is pinned; iTarget is a plain pointer. With a null iKeep the caller must see that
  // the target outlives this value.
  if (iKeep) iKeep->Pin();
  Clear();
  fKind = vkRef;
  fRef.Target = iTarget;
  fRef.Keep = iKeep;
}

void TScriptValue::CopyFrom(const TScriptValue& iOther) {
  switch (iOther.fKind) {
    case vkString:
      // The storage holds no QString yet, so one is constructed in place; an assignment would
      // treat stray bytes as a live string.
      new (&fString) QString(iOther.fString);
      break;
    case vkBytes:
      new (&fBytes) QByteArray(iOther.fBytes);
      break;
    case vkSet:
      fSet = iOther.fSet;
      if (fSet) fSet->AddRef();
      break;
    case vkAggregate:
      fAggregate = iOther.fAggregate;
      if (fAggregate) fAggregate->AddRef();
      break;
    case vkProc:
      fProc = iOther.fProc;
      if (fProc) fProc->AddRef();
      break;
    case vkInterface:
      fInterface = iOther.fInterface;
      if (fInterface) fInterface->AddRef();
      break;
    case vkRef:
      fRef = iOther.fRef;
      if (fRef.Keep) fRef.Keep->Pin();
      break;
    default:
      fInt = iOther.fInt;
      break;
  }
  fKind = iOther.fKind;
}

void TScriptValue::MoveFrom(TScriptValue& iOther) noexcept {
  switch (iOther.fKind) {
    case vkString:
      new (&fString) QString(std::move(iOther.fString));
      // A moved-from string still needs its destructor, and Clear will not run it once the kind is
      // vkEmpty.
      iOther.fString.~QString();
      break;
    case vkBytes:
      new (&fBytes) QByteArray(std::move(iOther.fBytes));
      iOther.fBytes.~QByteArray();
      break;
    case vkRef:
      fRef = iOther.fRef;
      break;
    case vkSet:
    case vkAggregate:
    case vkProc:
    case vkInterface:
      // These kinds each keep one pointer in the same storage, so this copies whichever it is. The
      // reference passes along with it and no count changes.
      fAggregate = iOther.fAggregate;
      break;
    default:
      fInt = iOther.fInt;
      break;
  }
  fKind = iOther.fKind;
  iOther.fKind = vkEmpty;
  iOther.fInt = 0;
}

TScriptAggregate* ScriptMakeUniqueAggregate(TScriptValue& ioValue) {
  TScriptAggregate* aggregate = ioValue.AsAggregate();
  // Pins do not count as sharing, so an aggregate with one reference and a pin is returned as it
  // is, and a var parameter into it still reaches the variable's storage.
  if (!aggregate || !aggregate->IsShared()) return aggregate;
  auto* copy = new TScriptAggregate();
  // Nested aggregates are only referenced by the copy, so a write deeper down must make each level
  // unique in turn.
  copy->Items = aggregate->Items;
  ioValue.SetAggregate(copy);
  return copy;
}

std::array<std::uint64_t, 4> ScriptSetBits(const TScriptValue& iValue) {
  const TScriptSetData* set = iValue.AsSet();
  return set ? set->Bits : std::array<std::uint64_t, 4>{};
}

void ScriptSetFromBits(TScriptValue& oValue, const std::array<std::uint64_t, 4>& iBits) {
  // Keeps the empty set as null, which ScriptSetBits reads back as four zero words.
  if ((iBits[0] | iBits[1] | iBits[2] | iBits[3]) == 0) {
    oValue.SetSet(nullptr);
    return;
  }
  auto* set = new TScriptSetData();
  set->Bits = iBits;
  oValue.SetSet(set);
}
