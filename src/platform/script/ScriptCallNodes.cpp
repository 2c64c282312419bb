#include "platform/script/ScriptCallNodes.h"

#include "platform/script/ScriptConvert.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptProcData.h"
#include "platform/script/TScriptRoutine.h"

#include "Classes/Base/AnsiText.h"

#include <array>

namespace {

// Keeps a routine's frame for the time of a call and gives it back, also when the call raises.
class TScriptFrameScope {
public:
  TScriptFrameScope(TScriptExec& iExec, int iSize)
      : fExec(iExec),
        fSize(iSize),
        fMark(iExec.Mark()),
        fFrame(iExec.AllocFrame(iSize)),
        fSaved(iExec.Frame) {}
  ~TScriptFrameScope() {
    if (fEntered) fExec.Leave();
    fExec.Frame = fSaved;
    fExec.FreeFrame(fFrame, fSize, fMark);
  }
  TScriptFrameScope(const TScriptFrameScope&) = delete;
  TScriptFrameScope& operator=(const TScriptFrameScope&) = delete;

  TScriptValue* Frame() const { return fFrame; }
  void Enter(const TScriptPos& iPos) {
    fExec.Enter(iPos);
    fEntered = true;
    fExec.Frame = fFrame;
  }

private:
  TScriptExec& fExec;
  int fSize;
  TScriptExec::TMark fMark;
  TScriptValue* fFrame;
  TScriptValue* fSaved;
  bool fEntered = false;
};

// Argument slots of a native call: on the native stack for the usual few arguments.
class TScriptArgumentSlots {
public:
  explicit TScriptArgumentSlots(std::size_t iCount) {
    if (iCount > kInlineCount) {
      fHeap.resize(iCount);
      fHeapPointers.resize(iCount);
      fSlots = fHeap.data();
      fPointers = fHeapPointers.data();
    }
    for (std::size_t i = 0; i < iCount; ++i) fPointers[i] = &fSlots[i];
  }
  TScriptArgumentSlots(const TScriptArgumentSlots&) = delete;
  TScriptArgumentSlots& operator=(const TScriptArgumentSlots&) = delete;

  TScriptValue* Slots() const { return fSlots; }
  TScriptValue* const* Pointers() const { return fPointers; }

private:
  static constexpr std::size_t kInlineCount = 8;
  std::array<TScriptValue, kInlineCount> fInline;
  std::array<TScriptValue*, kInlineCount> fInlinePointers{};
  std::vector<TScriptValue> fHeap;
  std::vector<TScriptValue*> fHeapPointers;
  TScriptValue* fSlots = fInline.data();
  TScriptValue** fPointers = fInlinePointers.data();
};

}  // namespace

void ScriptRunRoutine(TScriptExec& iExec, const TScriptRoutine& iRoutine, const TScriptPos& iPos,
                      const std::function<void(TScriptValue* iFrame)>& iFill, TScriptValue* oResult) {
  if (!iRoutine.Body) iExec.Raise(iPos, QStringLiteral("Routine '%1' has no body").arg(iRoutine.Name));
  TScriptFrameScope scope(iExec, iRoutine.FrameSize());
  TScriptValue* frame = scope.Frame();
  const std::size_t params = iRoutine.Signature->Params.size();
  for (std::size_t i = params; i < iRoutine.SlotTypes.size(); ++i)
    if (iRoutine.SlotTypes[i]) ScriptInitValue(frame[i], iRoutine.SlotTypes[i]);
  iFill(frame);
  scope.Enter(iPos);
  iRoutine.Body->Exec(iExec);
  if (oResult && iRoutine.ResultSlot >= 0) *oResult = std::move(frame[iRoutine.ResultSlot]);
}

void ScriptCoerceToType(TScriptValue& ioValue, const TScriptType* iType) {
  if (!iType) return;
  const TScriptValue::TKind kind = ioValue.Kind();
  switch (iType->Kind) {
    case TScriptTypeKind::Integer:
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Pointer:
      if (kind == TScriptValue::vkFloat) {
        ioValue.SetInt(static_cast<std::int64_t>(ioValue.AsFloat()));
      } else if (kind != TScriptValue::vkInt) {
        ioValue.SetInt(kind == TScriptValue::vkBool || kind == TScriptValue::vkChar ? ioValue.AsInt() : 0);
      }
      if (iType->Kind == TScriptTypeKind::Integer) ioValue.AsInt() = ScriptWrapInt(iType, ioValue.AsInt());
      break;
    case TScriptTypeKind::Float:
      if (kind != TScriptValue::vkFloat)
        ioValue.SetFloat(kind == TScriptValue::vkInt ? static_cast<double>(ioValue.AsInt()) : 0.0);
      if (iType->SingleFloat) ioValue.AsFloat() = static_cast<float>(ioValue.AsFloat());
      break;
    case TScriptTypeKind::Boolean:
      if (kind != TScriptValue::vkBool) ioValue.SetBool(kind == TScriptValue::vkInt && ioValue.AsInt() != 0);
      break;
    case TScriptTypeKind::Char:
      if (kind == TScriptValue::vkString) {
        ioValue.SetChar(ioValue.AsString().isEmpty() ? u'\0' : ioValue.AsString()[0].unicode());
      } else if (kind != TScriptValue::vkChar) {
        ioValue.SetChar(static_cast<char16_t>(kind == TScriptValue::vkInt ? ioValue.AsInt() : 0));
      }
      break;
    case TScriptTypeKind::String:
    case TScriptTypeKind::Guid:
      if (kind == TScriptValue::vkBytes) {
        ioValue.SetString(AnsiToText(ioValue.AsBytes()));
      } else if (kind == TScriptValue::vkChar) {
        ioValue.SetString(QString(QChar(ioValue.AsChar())));
      } else if (kind != TScriptValue::vkString) {
        ioValue.SetString(QString());
      }
      break;
    case TScriptTypeKind::AnsiString:
      if (kind == TScriptValue::vkString) {
        ioValue.SetBytes(TextToAnsi(ioValue.AsString()));
      } else if (kind != TScriptValue::vkBytes) {
        ioValue.SetBytes(QByteArray());
      }
      break;
    case TScriptTypeKind::Interface:
    case TScriptTypeKind::Class:
      if (kind != TScriptValue::vkInterface) ioValue.SetInterface(nullptr);
      break;
    case TScriptTypeKind::Variant:
      ScriptNormalizeVariant(ioValue);
      break;
    case TScriptTypeKind::Set:
      if (kind != TScriptValue::vkSet) ioValue.SetSet(nullptr);
      break;
    case TScriptTypeKind::Record:
    case TScriptTypeKind::StaticArray:
      if (kind != TScriptValue::vkAggregate || !ioValue.AsAggregate()) ScriptInitValue(ioValue, iType);
      break;
    case TScriptTypeKind::DynArray:
    case TScriptTypeKind::OpenArray:
      if (kind != TScriptValue::vkAggregate) ioValue.SetAggregate(nullptr);
      break;
    case TScriptTypeKind::Procedural:
      if (kind != TScriptValue::vkProc) ioValue.SetProc(nullptr);
      break;
    default:
      break;
  }
}

void ScriptFillArguments(TScriptExec& iExec, const TScriptSignature& iSignature, const TScriptExprList& iArgs,
                         TScriptValue* oSlots) {
  for (std::size_t i = 0; i < iArgs.size(); ++i) {
    if (iSignature.Params[i].ByRef() || !iSignature.Params[i].Type) {
      TScriptBox* keep = nullptr;
      TScriptValue* target = iArgs[i]->Address(iExec, &keep);
      if (!target) iExec.Raise(iArgs[i]->Pos(), QStringLiteral("Variable required"));
      oSlots[i].SetRef(target, keep);
    } else {
      iArgs[i]->Eval(iExec, oSlots[i]);
    }
  }
}

void TScriptCallExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  ScriptRunRoutine(
      iExec, *fRoutine, fPos,
      [&](TScriptValue* iFrame) { ScriptFillArguments(iExec, *fRoutine->Signature, fArgs, iFrame); },
      &oValue);
}

std::int64_t TScriptCallExpr::EvalInt(TScriptExec& iExec) {
  TScriptValue value;
  Eval(iExec, value);
  return value.AsInt();
}

double TScriptCallExpr::EvalFloat(TScriptExec& iExec) {
  TScriptValue value;
  Eval(iExec, value);
  return value.Kind() == TScriptValue::vkFloat ? value.AsFloat() : static_cast<double>(value.AsInt());
}

TScriptNativeCallExpr::TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos,
                                             const TScriptNativeRoutine* iRoutine, TScriptExprList iArgs)
    : TScriptExpr(iType, iPos),
      fTarget(ntRoutine),
      fRoutine(iRoutine),
      fSignature(iRoutine->Signature),
      fName(iRoutine->Name),
      fArgs(std::move(iArgs)) {}

TScriptNativeCallExpr::TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos,
                                             const TScriptInterfaceInfo* iOwner, int iSlot,
                                             std::shared_ptr<const TScriptSignature> iSignature,
                                             QString iName, TScriptExprPtr iSelf, TScriptExprList iArgs)
    : TScriptExpr(iType, iPos),
      fTarget(ntInterface),
      fOwner(iOwner),
      fSlot(iSlot),
      fSignature(std::move(iSignature)),
      fName(std::move(iName)),
      fSelf(std::move(iSelf)),
      fArgs(std::move(iArgs)) {}

TScriptNativeCallExpr::TScriptNativeCallExpr(const TScriptType* iType, const TScriptPos& iPos,
                                             const TScriptNativeFn* iFn,
                                             std::shared_ptr<const TScriptSignature> iSignature,
                                             QString iName, TScriptExprPtr iSelf, TScriptExprList iArgs)
    : TScriptExpr(iType, iPos),
      fTarget(ntObject),
      fFn(iFn),
      fSignature(std::move(iSignature)),
      fName(std::move(iName)),
      fSelf(std::move(iSelf)),
      fArgs(std::move(iArgs)) {}

void TScriptNativeCallExpr::Invoke(TScriptExec& iExec, TScriptValue* oResult) {
  TScriptValue self;
  if (fSelf) {
    fSelf->Eval(iExec, self);
    if (!self.AsInterface())
      iExec.Raise(fPos, QStringLiteral("'%1' called on nil").arg(fName), "EAccessViolation");
  }
  TScriptArgumentSlots arguments(fArgs.size());
  ScriptFillArguments(iExec, *fSignature, fArgs, arguments.Slots());
  if (oResult) ScriptInitValue(*oResult, fSignature->Result);
  IInterface* selfObject = fTarget == ntRoutine ? fRoutine->Self.Get() : self.AsInterface();
  TScriptNativeCall call(iExec, selfObject, arguments.Pointers(), static_cast<int>(fArgs.size()), oResult);
  call.SetClass(fClass.get() ? &fClass : nullptr);
  try {
    switch (fTarget) {
      case ntRoutine:
        if (!fRoutine->Fn) iExec.Raise(fPos, QStringLiteral("'%1' is not available").arg(fName));
        fRoutine->Fn(call);
        break;
      case ntInterface: {
        const TScriptInterfaceBinding* binding = fOwner->Binding;
        const auto slot = static_cast<std::size_t>(fSlot);
        if (!binding || slot >= binding->Slots.size() || !binding->Slots[slot])
          iExec.Raise(fPos, QStringLiteral("'%1.%2' is not available").arg(fOwner->Name, fName));
        binding->Slots[slot](self.AsInterface(), call);
        break;
      }
      case ntObject:
        (*fFn)(call);
        break;
    }
  } catch (const EScriptRaise& error) {
    if (!error.Object()->HasPos) {
      error.Object()->Pos = fPos;
      error.Object()->HasPos = true;
    }
    throw;
  } catch (...) {
    iExec.RaiseNative(fPos, std::current_exception());
  }
  if (oResult) ScriptCoerceToType(*oResult, fSignature->Result);
  for (std::size_t i = 0; i < fArgs.size(); ++i)
    if (fSignature->Params[i].ByRef())
      ScriptCoerceToType(arguments.Slots()[i].Deref(), fSignature->Params[i].Type);
}

void TScriptNativeCallExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  Invoke(iExec, fSignature->Result ? &oValue : nullptr);
}

std::int64_t TScriptNativeCallExpr::EvalInt(TScriptExec& iExec) {
  TScriptValue value;
  Invoke(iExec, &value);
  return value.AsInt();
}

double TScriptNativeCallExpr::EvalFloat(TScriptExec& iExec) {
  TScriptValue value;
  Invoke(iExec, &value);
  return value.Kind() == TScriptValue::vkFloat ? value.AsFloat() : static_cast<double>(value.AsInt());
}

void ScriptCallNative(TScriptExec& iExec, const TScriptPos& iPos, const TScriptNativeFn& iFn,
                      IInterface* iSelf, const TScriptSignature& iSignature, TScriptValue* iArgs,
                      TScriptValue* oResult) {
  std::vector<TScriptValue*> pointers(iSignature.Params.size());
  for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &iArgs[i];
  if (oResult) ScriptInitValue(*oResult, iSignature.Result);
  TScriptNativeCall call(iExec, iSelf, pointers.data(), static_cast<int>(pointers.size()), oResult);
  try {
    if (!iFn) iExec.Raise(iPos, QStringLiteral("Routine is not available"));
    iFn(call);
  } catch (const EScriptRaise& error) {
    if (!error.Object()->HasPos) {
      error.Object()->Pos = iPos;
      error.Object()->HasPos = true;
    }
    throw;
  } catch (...) {
    iExec.RaiseNative(iPos, std::current_exception());
  }
  if (oResult) ScriptCoerceToType(*oResult, iSignature.Result);
}

void TScriptProcCallExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue proc;
  fProc->Eval(iExec, proc);
  const TScriptProcData* data = proc.AsProc();
  if (!data) iExec.Raise(fPos, QStringLiteral("Procedure variable is nil"), "EAccessViolation");
  TScriptValue* result = fSignature->Result ? &oValue : nullptr;
  if (data->Routine) {
    ScriptRunRoutine(
        iExec, *data->Routine, fPos,
        [&](TScriptValue* iFrame) { ScriptFillArguments(iExec, *fSignature, fArgs, iFrame); }, result);
    return;
  }
  std::vector<TScriptValue> arguments(fArgs.size());
  ScriptFillArguments(iExec, *fSignature, fArgs, arguments.data());
  ScriptCallNative(iExec, fPos, data->Native->Fn, data->Native->Self.Get(), *fSignature, arguments.data(),
                   result);
}
