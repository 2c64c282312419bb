#pragma once

// Nodes that read values: constants, variables, fields, elements, and the conversions between
// types that the compiler inserts.

#include "platform/script/ScriptNodes.h"
#include "platform/script/TScriptAggregate.h"

class TScriptProcData;

// Whether an object is of an interface type (its native object supports the interface) or of a
// class (a script object of that class or a descendant).
bool ScriptObjectIsOfType(IInterface* iObject, const TScriptType* iType);

class TScriptConstExpr final : public TScriptExpr {
public:
  TScriptConstExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptValue iValue)
      : TScriptExpr(iType, iPos), fValue(std::move(iValue)) {}
  std::int64_t EvalInt(TScriptExec&) override { return fValue.AsInt(); }
  double EvalFloat(TScriptExec&) override {
    return fValue.Kind() == TScriptValue::vkFloat ? fValue.AsFloat() : static_cast<double>(fValue.AsInt());
  }
  bool EvalBool(TScriptExec&) override { return fValue.AsBool(); }
  void Eval(TScriptExec&, TScriptValue& oValue) override { oValue = fValue; }
  const TScriptValue* Peek(TScriptExec&) override { return &fValue; }
  bool IsConstant() const override { return true; }
  const TScriptValue& Value() const { return fValue; }

private:
  TScriptValue fValue;
};

enum class TScriptStorage { Global, Local, Ref };

// A variable: a global, a local or value parameter of the running routine, or a var parameter.
template <TScriptStorage S>
class TScriptVarExpr final : public TScriptExpr {
public:
  TScriptVarExpr(const TScriptType* iType, const TScriptPos& iPos, int iSlot)
      : TScriptExpr(iType, iPos), fSlot(iSlot), fIsFloat(iType->Kind == TScriptTypeKind::Float) {}

  TScriptValue& Slot(TScriptExec& iExec) const {
    if constexpr (S == TScriptStorage::Global) {
      return iExec.Globals[fSlot];
    } else if constexpr (S == TScriptStorage::Local) {
      return iExec.Frame[fSlot];
    } else {
      return *iExec.Frame[fSlot].RefTarget();
    }
  }
  std::int64_t EvalInt(TScriptExec& iExec) override { return Slot(iExec).AsInt(); }
  double EvalFloat(TScriptExec& iExec) override {
    const TScriptValue& slot = Slot(iExec);
    return fIsFloat ? slot.AsFloat() : static_cast<double>(slot.AsInt());
  }
  bool EvalBool(TScriptExec& iExec) override { return Slot(iExec).AsInt() != 0; }
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override { oValue = Slot(iExec); }
  TScriptValue* Address(TScriptExec& iExec, TScriptBox** oKeep) override {
    *oKeep = nullptr;
    return &Slot(iExec);
  }
  const TScriptValue* Peek(TScriptExec& iExec) override { return &Slot(iExec); }
  bool IsDesignator() const override { return true; }
  int SlotIndex() const { return fSlot; }

private:
  int fSlot;
  bool fIsFloat;
};

// Base of nodes that select one value inside another (fields, elements): reading goes through
// Peek where the base is a designator, else through a copy of the base.
class TScriptSelectExpr : public TScriptExpr {
public:
  TScriptSelectExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iBase)
      : TScriptExpr(iType, iPos), fBase(std::move(iBase)), fIsFloat(iType->Kind == TScriptTypeKind::Float) {}

  std::int64_t EvalInt(TScriptExec& iExec) override;
  double EvalFloat(TScriptExec& iExec) override;
  bool EvalBool(TScriptExec& iExec) override { return EvalInt(iExec) != 0; }
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;
  bool IsDesignator() const override { return fBase->IsDesignator(); }

protected:
  // The selected value inside a base value held in iBase (which lives while the result is used).
  virtual const TScriptValue& Select(TScriptExec& iExec, const TScriptValue& iBase, std::int64_t iIndex) = 0;
  // The index part evaluated before the base (so that it cannot move the base's storage).
  virtual std::int64_t EvalIndex(TScriptExec& iExec) = 0;

  TScriptExprPtr fBase;
  bool fIsFloat;
};

class TScriptFieldExpr final : public TScriptSelectExpr {
public:
  TScriptFieldExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iBase, int iField)
      : TScriptSelectExpr(iType, iPos, std::move(iBase)), fField(iField) {}
  TScriptValue* Address(TScriptExec& iExec, TScriptBox** oKeep) override;
  const TScriptValue* Peek(TScriptExec& iExec) override;

protected:
  const TScriptValue& Select(TScriptExec& iExec, const TScriptValue& iBase, std::int64_t iIndex) override;
  std::int64_t EvalIndex(TScriptExec&) override { return fField; }

private:
  int fField;
};

// An element of a static array (bounds Low..High) or of a dynamic array (0..Length-1).
class TScriptElementExpr final : public TScriptSelectExpr {
public:
  TScriptElementExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iBase,
                     TScriptExprPtr iIndex, bool iDynamic, std::int64_t iLow)
      : TScriptSelectExpr(iType, iPos, std::move(iBase)),
        fIndex(std::move(iIndex)),
        fDynamic(iDynamic),
        fLow(iLow) {}
  TScriptValue* Address(TScriptExec& iExec, TScriptBox** oKeep) override;
  const TScriptValue* Peek(TScriptExec& iExec) override;

protected:
  const TScriptValue& Select(TScriptExec& iExec, const TScriptValue& iBase, std::int64_t iIndex) override;
  std::int64_t EvalIndex(TScriptExec& iExec) override { return fIndex->EvalInt(iExec); }

private:
  TScriptValue* Element(TScriptExec& iExec, TScriptAggregate* iArray, std::int64_t iIndex);

  TScriptExprPtr fIndex;
  bool fDynamic;
  std::int64_t fLow;
};

// A character of a string (1-based), read only; writes go through TScriptAssignCharStmt.
class TScriptCharOfStringExpr final : public TScriptExpr {
public:
  TScriptCharOfStringExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptExprPtr iBase,
                          TScriptExprPtr iIndex)
      : TScriptExpr(iType, iPos), fBase(std::move(iBase)), fIndex(std::move(iIndex)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override;

private:
  TScriptExprPtr fBase;
  TScriptExprPtr fIndex;
};

// Implicit and explicit conversions.
class TScriptIntToFloatExpr final : public TScriptExpr {
public:
  TScriptIntToFloatExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  double EvalFloat(TScriptExec& iExec) override { return static_cast<double>(fInner->EvalInt(iExec)); }

private:
  TScriptExprPtr fInner;
};

// Rounds a double to single precision, as a store into a Single does.
class TScriptToSingleExpr final : public TScriptExpr {
public:
  TScriptToSingleExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  double EvalFloat(TScriptExec& iExec) override { return static_cast<float>(fInner->EvalFloat(iExec)); }

private:
  TScriptExprPtr fInner;
};

// An ordinal as another ordinal type: wraps to the target's storage ("Byte(300)" is 44).
class TScriptOrdinalCastExpr final : public TScriptExpr {
public:
  TScriptOrdinalCastExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override;

private:
  TScriptExprPtr fInner;
};

enum class TScriptTextConversion { CharToString, CharToBytes, StringToBytes, BytesToString };

class TScriptTextConvertExpr final : public TScriptExpr {
public:
  TScriptTextConvertExpr(const TScriptType* iType, TScriptExprPtr iInner, TScriptTextConversion iConversion)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)), fConversion(iConversion) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fInner;
  TScriptTextConversion fConversion;
};

// A typed value as a Variant.
class TScriptToVariantExpr final : public TScriptExpr {
public:
  TScriptToVariantExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fInner;
};

// A Variant as a typed value (the target type is this node's type).
class TScriptFromVariantExpr final : public TScriptExpr {
public:
  TScriptFromVariantExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override;
  double EvalFloat(TScriptExec& iExec) override;
  bool EvalBool(TScriptExec& iExec) override;
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fInner;
};

// An interface or object as an interface type or a class ("as" and typecasts), checked against the
// object; nil stays nil. A failed check raises EIntfCastError "Interface not supported" for
// interfaces, EInvalidCast "Invalid class typecast" for classes.
class TScriptObjectCastExpr final : public TScriptExpr {
public:
  TScriptObjectCastExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fInner;
};

// The same value under another static type (an interface as its ancestor, nil as a reference).
class TScriptRetypeExpr final : public TScriptExpr {
public:
  TScriptRetypeExpr(const TScriptType* iType, TScriptExprPtr iInner)
      : TScriptExpr(iType, iInner->Pos()), fInner(std::move(iInner)) {}
  std::int64_t EvalInt(TScriptExec& iExec) override { return fInner->EvalInt(iExec); }
  double EvalFloat(TScriptExec& iExec) override { return fInner->EvalFloat(iExec); }
  bool EvalBool(TScriptExec& iExec) override { return fInner->EvalBool(iExec); }
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;

private:
  TScriptExprPtr fInner;
};

// A procedure value naming a routine ("@Proc", or a routine assigned to a procedural variable).
class TScriptProcValueExpr final : public TScriptExpr {
public:
  TScriptProcValueExpr(const TScriptType* iType, const TScriptPos& iPos, TScriptProcData* iData);
  ~TScriptProcValueExpr() override;
  void Eval(TScriptExec& iExec, TScriptValue& oValue) override;
  bool IsConstant() const override { return true; }

private:
  TScriptProcData* fData;
};
