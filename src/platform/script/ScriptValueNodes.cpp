/*
 * Reads script values out of larger ones and converts them from one type to another while an
 * expression runs. A selecting node first evaluates its index, then asks its base for existing
 * storage through Peek, and evaluates the base into a temporary only when Peek gives null. Address
 * is the writing side: it works from the outermost base inwards, makes records and static arrays
 * unique on the way, and hands back the box around the slot in oKeep. Conversion nodes evaluate
 * their inner node and then wrap, convert or check the result. The code after an iExec.Raise
 * relies on that call not returning.
 */
#include "platform/script/ScriptValueNodes.h"

#include "platform/script/ScriptConvert.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptProcData.h"

#include "Classes/Base/AnsiText.h"

std::int64_t TScriptSelectExpr::EvalInt(TScriptExec& iExec) {
  const std::int64_t index = EvalIndex(iExec);
  if (const TScriptValue* base = fBase->Peek(iExec)) return Select(iExec, *base, index).AsInt();
  // The temporary has to outlive the reference that Select returns, since that reference points
  // into the aggregate held by it.
  TScriptValue base;
  fBase->Eval(iExec, base);
  return Select(iExec, base, index).AsInt();
}

double TScriptSelectExpr::EvalFloat(TScriptExec& iExec) {
  const std::int64_t index = EvalIndex(iExec);
  TScriptValue temp;
  const TScriptValue* base = fBase->Peek(iExec);
  if (!base) {
    fBase->Eval(iExec, temp);
    base = &temp;
  }
  const TScriptValue& value = Select(iExec, *base, index);
  // fIsFloat was fixed from the node's type in the constructor. A slot of another type is read as
  // an integer and widened.
  return fIsFloat ? value.AsFloat() : static_cast<double>(value.AsInt());
}

void TScriptSelectExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  const std::int64_t index = EvalIndex(iExec);
  if (const TScriptValue* base = fBase->Peek(iExec)) {
    oValue = Select(iExec, *base, index);
    return;
  }
  TScriptValue base;
  fBase->Eval(iExec, base);
  oValue = Select(iExec, base, index);
}

const TScriptValue& TScriptFieldExpr::Select(TScriptExec& iExec, const TScriptValue& iBase, std::int64_t) {
  TScriptAggregate* record = iBase.AsAggregate();
  if (!record) iExec.Raise(fPos, QStringLiteral("Record is not initialised"));
  // The field number is used without a range check, so it must lie within the record's Items.
  return record->Items[static_cast<std::size_t>(fField)];
}

// Null means only that the base has no storage to point at, and the caller then uses Eval. A base
// that has storage but holds no record raises instead.
const TScriptValue* TScriptFieldExpr::Peek(TScriptExec& iExec) {
  const TScriptValue* base = fBase->Peek(iExec);
  return base ? &Select(iExec, *base, fField) : nullptr;
}

TScriptValue* TScriptFieldExpr::Address(TScriptExec& iExec, TScriptBox** oKeep) {
  TScriptValue* base = fBase->Address(iExec, oKeep);
  if (!base) return nullptr;
  // The base was addressed first, so enclosing aggregates are already unique here. In the other
  // order, copying the outer record afterwards would make this inner one shared again, and the
  // write would show in both copies.
  TScriptAggregate* record = ScriptMakeUniqueAggregate(*base);
  if (!record) iExec.Raise(fPos, QStringLiteral("Record is not initialised"));
  *oKeep = record;
  return &record->Items[static_cast<std::size_t>(fField)];
}

// Turns a script index into a position in Items and is the one bounds check for reading and
// writing. With fLow 5 and three items, index 7 gives position 2 and is accepted, while 4 gives -1
// and 8 gives 3, which both raise. A null array counts as empty, so every index raises; the
// message shows the script's index, not the position.
TScriptValue* TScriptElementExpr::Element(TScriptExec& iExec, TScriptAggregate* iArray, std::int64_t iIndex) {
  const std::int64_t position = iIndex - fLow;
  const std::int64_t count = iArray ? static_cast<std::int64_t>(iArray->Items.size()) : 0;
  if (position < 0 || position >= count)
    iExec.Raise(fPos, QStringLiteral("Index out of bounds (%1)").arg(iIndex), "ERangeError");
  return &iArray->Items[static_cast<std::size_t>(position)];
}

const TScriptValue& TScriptElementExpr::Select(TScriptExec& iExec, const TScriptValue& iBase,
                                               std::int64_t iIndex) {
  return *Element(iExec, iBase.AsAggregate(), iIndex);
}

const TScriptValue* TScriptElementExpr::Peek(TScriptExec& iExec) {
  const std::int64_t index = fIndex->EvalInt(iExec);
  const TScriptValue* base = fBase->Peek(iExec);
  return base ? Element(iExec, base->AsAggregate(), index) : nullptr;
}

TScriptValue* TScriptElementExpr::Address(TScriptExec& iExec, TScriptBox** oKeep) {
  const std::int64_t index = fIndex->EvalInt(iExec);
  if (fDynamic) {
    // Dynamic arrays are references: the element is written where every holder sees it.
    const TScriptValue* base = fBase->Peek(iExec);
    // Without storage there is no slot to hand out, so the caller gets null rather than a pointer
    // into a temporary.
    if (!base) return nullptr;
    TScriptAggregate* array = base->AsAggregate();
    TScriptValue* element = Element(iExec, array, index);
    *oKeep = array;
    return element;
  }
  TScriptValue* base = fBase->Address(iExec, oKeep);
  if (!base) return nullptr;
  // A static array is a value, so it is copied here if shared. The element must be looked up after
  // this step, because a pointer taken earlier would lead into the aggregate that other holders
  // still see.
  TScriptAggregate* array = ScriptMakeUniqueAggregate(*base);
  TScriptValue* element = Element(iExec, array, index);
  *oKeep = array;
  return element;
}

// Returns the character's code. The kind of the value found at run time, not the static type,
// decides between byte and UTF-16 text; for "AB", index 1 reads offset 0 and gives 65. Empty text
// has size 0, so every index raises.
std::int64_t TScriptCharOfStringExpr::EvalInt(TScriptExec& iExec) {
  const std::int64_t index = fIndex->EvalInt(iExec);
  TScriptValue temp;
  const TScriptValue* base = fBase->Peek(iExec);
  if (!base) {
    fBase->Eval(iExec, temp);
    base = &temp;
  }
  if (base->Kind() == TScriptValue::vkBytes) {
    const QByteArray& bytes = base->AsBytes();
    if (index < 1 || index > bytes.size())
      iExec.Raise(fPos, QStringLiteral("Index out of bounds (%1)").arg(index), "ERangeError");
    // Going through unsigned char keeps the result in 0..255: byte 0xE9 gives 233, where a signed
    // char would give -23.
    return static_cast<unsigned char>(bytes[static_cast<qsizetype>(index - 1)]);
  }
  const QString& text = base->AsString();
  if (index < 1 || index > text.size())
    iExec.Raise(fPos, QStringLiteral("Index out of bounds (%1)").arg(index), "ERangeError");
  return text[static_cast<qsizetype>(index - 1)].unicode();
}

std::int64_t TScriptOrdinalCastExpr::EvalInt(TScriptExec& iExec) {
  const std::int64_t value = fInner->EvalInt(iExec);
  switch (fType->Kind) {
    case TScriptTypeKind::Integer:
      return ScriptWrapInt(fType, value);
    case TScriptTypeKind::Char:
      // Keeps the low 16 bits, so 65601 becomes 65, the code of "A".
      return static_cast<char16_t>(value);
    case TScriptTypeKind::Boolean:
      // Tests the whole value instead of cutting it down: 256 gives 1, though its low byte is 0.
      return value != 0 ? 1 : 0;
    default:
      return value;
  }
}

// Characters travel as ordinals and are fetched with EvalInt; strings and bytes need a full Eval
// into a temporary, which stays alive while its text is converted.
void TScriptTextConvertExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  switch (fConversion) {
    case TScriptTextConversion::CharToString:
      oValue.SetString(QString(QChar(static_cast<char16_t>(fInner->EvalInt(iExec)))));
      return;
    case TScriptTextConversion::CharToBytes:
      oValue.SetBytes(TextToAnsi(QString(QChar(static_cast<char16_t>(fInner->EvalInt(iExec))))));
      return;
    case TScriptTextConversion::StringToBytes: {
      TScriptValue text;
      fInner->Eval(iExec, text);
      oValue.SetBytes(TextToAnsi(text.AsString()));
      return;
    }
    case TScriptTextConversion::BytesToString: {
      TScriptValue bytes;
      fInner->Eval(iExec, bytes);
      oValue.SetString(AnsiToText(bytes.AsBytes()));
      return;
    }
  }
}

void TScriptToVariantExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  fInner->Eval(iExec, oValue);
  ScriptNormalizeVariant(oValue);
}

std::int64_t TScriptFromVariantExpr::EvalInt(TScriptExec& iExec) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  if (fType->Kind == TScriptTypeKind::Char) {
    const QString text = ScriptVariantToString(iExec, fPos, value);
    // A Char target takes exactly one UTF-16 unit. Empty text, "AB" and a character outside the
    // basic plane, which takes two units, all raise.
    if (text.size() != 1)
      iExec.Raise(fPos,
                  QStringLiteral("Could not convert variant of type (%1) into type (Char)")
                      .arg(ScriptVariantTypeName(value)),
                  "EVariantError");
    return text[0].unicode();
  }
  if (fType->Kind == TScriptTypeKind::Boolean) return ScriptVariantToBool(iExec, fPos, value) ? 1 : 0;
  const std::int64_t result = ScriptVariantToInt(iExec, fPos, value);
  return fType->Kind == TScriptTypeKind::Integer ? ScriptWrapInt(fType, result) : result;
}

double TScriptFromVariantExpr::EvalFloat(TScriptExec& iExec) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  const double result = ScriptVariantToFloat(iExec, fPos, value);
  // The trip through float drops the digits a Single cannot hold: 0.1 comes back as about
  // 0.100000001.
  return fType->SingleFloat ? static_cast<float>(result) : result;
}

bool TScriptFromVariantExpr::EvalBool(TScriptExec& iExec) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  return ScriptVariantToBool(iExec, fPos, value);
}

// Text and interfaces are converted here, while the other kinds go to the typed evaluators, so the
// wrapping and rounding rules stay in one place. Each path evaluates fInner once, which matters
// when it has side effects.
void TScriptFromVariantExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  switch (fType->Kind) {
    case TScriptTypeKind::String: {
      TScriptValue value;
      fInner->Eval(iExec, value);
      oValue.SetString(ScriptVariantToString(iExec, fPos, value));
      return;
    }
    case TScriptTypeKind::AnsiString: {
      TScriptValue value;
      fInner->Eval(iExec, value);
      oValue.SetBytes(TextToAnsi(ScriptVariantToString(iExec, fPos, value)));
      return;
    }
    case TScriptTypeKind::Interface: {
      TScriptValue value;
      fInner->Eval(iExec, value);
      // An unassigned or Null variant becomes nil instead of raising.
      if (value.Kind() == TScriptValue::vkEmpty || value.Kind() == TScriptValue::vkNull) {
        oValue.SetInterface(nullptr);
        return;
      }
      IInterface* object = value.AsInterface();
      // The Binding test is needed because ScriptObjectIsOfType answers false for an interface
      // without one. Here such a type accepts any interface value, and a nil object passes too.
      if (value.Kind() != TScriptValue::vkInterface ||
          (object && fType->Interface->Binding && !ScriptObjectIsOfType(object, fType)))
        iExec.Raise(fPos,
                    QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                        .arg(ScriptVariantTypeName(value), fType->DisplayName()),
                    "EVariantError");
      oValue.SetInterface(object);
      return;
    }
    case TScriptTypeKind::Float:
      oValue.SetFloat(EvalFloat(iExec));
      return;
    case TScriptTypeKind::Boolean:
      oValue.SetBool(EvalBool(iExec));
      return;
    case TScriptTypeKind::Char:
      oValue.SetChar(static_cast<char16_t>(EvalInt(iExec)));
      return;
    default:
      oValue.SetInt(EvalInt(iExec));
      return;
  }
}

// Callers here test for null first. In the class branch a null object, or a native one that is not
// a TScriptObject, gives false.
bool ScriptObjectIsOfType(IInterface* iObject, const TScriptType* iType) {
  if (iType->Kind == TScriptTypeKind::Interface) {
    const TScriptInterfaceBinding* binding = iType->Interface->Binding;
    return binding && binding->Supports(iObject);
  }
  const auto* object = dynamic_cast<const TScriptObject*>(iObject);
  return object && iType->Class && object->ClassInfo().InheritsFrom(iType->Class);
}

void TScriptObjectCastExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  TScriptValue value;
  fInner->Eval(iExec, value);
  IInterface* object = value.AsInterface();
  // Nil skips the check. An interface type without a binding fails for any object, unlike in the
  // conversion from a Variant.
  if (object && !ScriptObjectIsOfType(object, fType)) {
    if (fType->Kind == TScriptTypeKind::Interface)
      iExec.Raise(fPos, QStringLiteral("Interface not supported"), "EIntfCastError");
    iExec.Raise(fPos, QStringLiteral("Invalid class typecast"), "EInvalidCast");
  }
  oValue.SetInterface(object);
}

void TScriptRetypeExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  fInner->Eval(iExec, oValue);
}

TScriptProcValueExpr::TScriptProcValueExpr(const TScriptType* iType, const TScriptPos& iPos,
                                           TScriptProcData* iData)
    : TScriptExpr(iType, iPos), fData(iData) {
  // The node keeps its own reference until its destructor releases it, so iData must not be null.
  fData->AddRef();
}

TScriptProcValueExpr::~TScriptProcValueExpr() {
  fData->Release();
}

void TScriptProcValueExpr::Eval(TScriptExec&, TScriptValue& oValue) {
  oValue.SetProc(fData);
}
