#pragma once

#include "Classes/Base/IInterface.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <new>
#include <utility>

// Shared payload of a value (records, arrays, sets, procedure values). Counted without atomics: a
// value belongs to the one thread that runs its script. A var parameter that points into a payload
// pins it: the payload lives on while pinned, and is not counted as shared by the pin (a write
// through the variable and one through the parameter reach the same storage).
class TScriptBox {
public:
  TScriptBox() = default;
  TScriptBox(const TScriptBox&) = delete;
  TScriptBox& operator=(const TScriptBox&) = delete;
  virtual ~TScriptBox() = default;

  void AddRef() noexcept { ++fRefCount; }
  void Release() noexcept {
    if (--fRefCount == 0 && fPinCount == 0) delete this;
  }
  void Pin() noexcept { ++fPinCount; }
  void Unpin() noexcept {
    if (--fPinCount == 0 && fRefCount == 0) delete this;
  }
  bool IsShared() const noexcept { return fRefCount > 1; }
  bool IsPinned() const noexcept { return fPinCount > 0; }

private:
  int fRefCount = 0;
  int fPinCount = 0;
};

class TScriptAggregate;
class TScriptSetData;
class TScriptProcData;

// One value of the script machine: the contents of a variable, parameter, field or element, or
// of a Variant. The compiler knows the kind of every typed slot, so the run time reads typed slots
// without checking; Variants change their kind as they are assigned.
class TScriptValue {
public:
  enum TKind : std::uint8_t {
    vkEmpty,  // Unassigned (also the nil of aggregates, sets and procedure values)
    vkNull,   // Null
    vkInt,    // all integer types, enumerations
    vkFloat,  // all float types, TDateTime
    vkBool,
    vkChar,       // one UTF-16 code unit
    vkString,     // UTF-16 text
    vkBytes,      // byte strings (AnsiString and its kin)
    vkSet,        // TScriptSetData, null for the empty set
    vkAggregate,  // records, static and dynamic arrays; null for an empty dynamic array
    vkInterface,  // interfaces and objects of native classes; null for nil
    vkProc,       // procedure values; null for nil
    vkRef,        // a var parameter: the target value and what keeps it alive
  };

  TScriptValue() noexcept : fKind(vkEmpty), fInt(0) {}
  TScriptValue(const TScriptValue& iOther) : fKind(vkEmpty), fInt(0) { CopyFrom(iOther); }
  TScriptValue(TScriptValue&& iOther) noexcept : fKind(vkEmpty), fInt(0) { MoveFrom(iOther); }
  ~TScriptValue() { Clear(); }
  TScriptValue& operator=(const TScriptValue& iOther) {
    if (this != &iOther) {
      TScriptValue copy(iOther);
      Clear();
      MoveFrom(copy);
    }
    return *this;
  }
  TScriptValue& operator=(TScriptValue&& iOther) noexcept {
    if (this != &iOther) {
      Clear();
      MoveFrom(iOther);
    }
    return *this;
  }

  static TScriptValue Int(std::int64_t iValue) {
    TScriptValue value;
    value.fKind = vkInt;
    value.fInt = iValue;
    return value;
  }
  static TScriptValue Float(double iValue) {
    TScriptValue value;
    value.fKind = vkFloat;
    value.fFloat = iValue;
    return value;
  }
  static TScriptValue Bool(bool iValue) {
    TScriptValue value;
    value.fKind = vkBool;
    value.fInt = iValue ? 1 : 0;
    return value;
  }
  static TScriptValue Char(char16_t iValue) {
    TScriptValue value;
    value.fKind = vkChar;
    value.fInt = iValue;
    return value;
  }
  static TScriptValue String(QString iValue) {
    TScriptValue value;
    value.SetString(std::move(iValue));
    return value;
  }
  static TScriptValue Bytes(QByteArray iValue) {
    TScriptValue value;
    value.SetBytes(std::move(iValue));
    return value;
  }
  static TScriptValue Null() {
    TScriptValue value;
    value.fKind = vkNull;
    return value;
  }
  static TScriptValue Interface(IInterface* iValue) {
    TScriptValue value;
    value.SetInterface(iValue);
    return value;
  }
  static TScriptValue Ref(TScriptValue* iTarget, TScriptBox* iKeep = nullptr) {
    TScriptValue value;
    value.SetRef(iTarget, iKeep);
    return value;
  }

  TKind Kind() const noexcept { return fKind; }
  void Clear() noexcept;

  // Typed access: the caller knows the kind. Ordinals of every kind (integers, enumerations,
  // characters, booleans) are kept as a 64-bit integer, so AsInt reads any of them.
  std::int64_t& AsInt() noexcept { return fInt; }
  std::int64_t AsInt() const noexcept { return fInt; }
  double& AsFloat() noexcept { return fFloat; }
  double AsFloat() const noexcept { return fFloat; }
  bool AsBool() const noexcept { return fInt != 0; }
  char16_t AsChar() const noexcept { return static_cast<char16_t>(fInt); }
  QString& AsString() noexcept { return fString; }
  const QString& AsString() const noexcept { return fString; }
  QByteArray& AsBytes() noexcept { return fBytes; }
  const QByteArray& AsBytes() const noexcept { return fBytes; }
  TScriptSetData* AsSet() const noexcept { return fKind == vkSet ? fSet : nullptr; }
  TScriptAggregate* AsAggregate() const noexcept { return fKind == vkAggregate ? fAggregate : nullptr; }
  IInterface* AsInterface() const noexcept { return fKind == vkInterface ? fInterface : nullptr; }
  TScriptProcData* AsProc() const noexcept { return fKind == vkProc ? fProc : nullptr; }
  TScriptValue* RefTarget() const noexcept { return fRef.Target; }
  TScriptBox* RefKeep() const noexcept { return fRef.Keep; }

  // Setters that change the kind when needed.
  void SetInt(std::int64_t iValue) noexcept {
    if (fKind != vkInt) {
      Clear();
      fKind = vkInt;
    }
    fInt = iValue;
  }
  void SetFloat(double iValue) noexcept {
    if (fKind != vkFloat) {
      Clear();
      fKind = vkFloat;
    }
    fFloat = iValue;
  }
  void SetBool(bool iValue) noexcept {
    if (fKind != vkBool) {
      Clear();
      fKind = vkBool;
    }
    fInt = iValue ? 1 : 0;
  }
  void SetChar(char16_t iValue) noexcept {
    if (fKind != vkChar) {
      Clear();
      fKind = vkChar;
    }
    fInt = iValue;
  }
  void SetString(QString iValue) noexcept {
    if (fKind == vkString) {
      fString = std::move(iValue);
      return;
    }
    Clear();
    new (&fString) QString(std::move(iValue));
    fKind = vkString;
  }
  void SetBytes(QByteArray iValue) noexcept {
    if (fKind == vkBytes) {
      fBytes = std::move(iValue);
      return;
    }
    Clear();
    new (&fBytes) QByteArray(std::move(iValue));
    fKind = vkBytes;
  }
  void SetNull() noexcept {
    Clear();
    fKind = vkNull;
  }
  // Takes a new reference (null allowed).
  void SetInterface(IInterface* iValue) noexcept;
  void SetSet(TScriptSetData* iValue) noexcept;
  void SetAggregate(TScriptAggregate* iValue) noexcept;
  void SetProc(TScriptProcData* iValue) noexcept;
  void SetRef(TScriptValue* iTarget, TScriptBox* iKeep) noexcept;

  // The value itself, or the target of a var parameter.
  TScriptValue& Deref() noexcept { return fKind == vkRef ? *fRef.Target : *this; }

private:
  void CopyFrom(const TScriptValue& iOther);
  void MoveFrom(TScriptValue& iOther) noexcept;

  TKind fKind;
  union {
    std::int64_t fInt;
    double fFloat;
    QString fString;
    QByteArray fBytes;
    TScriptSetData* fSet;
    TScriptAggregate* fAggregate;
    TScriptProcData* fProc;
    IInterface* fInterface;
    struct {
      TScriptValue* Target;
      TScriptBox* Keep;
    } fRef;
  };
};
