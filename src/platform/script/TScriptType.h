#pragma once

#include "platform/script/TScriptValue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TScriptType;
class TScriptInterfaceInfo;
class TScriptClassInfo;

enum class TScriptTypeKind : std::uint8_t {
  Integer,  // Byte .. Int64 and their subranges
  Float,    // Single, Double, Extended, Currency, TDateTime
  Boolean,
  Char,        // one UTF-16 code unit
  String,      // UTF-16 text
  AnsiString,  // byte strings: AnsiString, RawByteString, UTF8String
  Enum,        // enumerations and their subranges
  Set,         // set of an ordinal type with at most 256 members 0..255
  Record,
  StaticArray,
  DynArray,
  OpenArray,  // "array of T" parameters; "array of const" is an open array of Variant
  Variant,
  Interface,
  Class,  // native classes (TObject and its descendants, exceptions)
  Procedural,
  Pointer,  // opaque pointers; only nil is known to scripts
  Nil,      // the type of "nil"
  Guid,     // TGUID; text in braces converts to it
  Void,     // no value (the "result" of a procedure)
};

enum class TScriptParamMode : std::uint8_t { Value, Const, Var, Out };

struct TScriptParam {
  QString Name;
  const TScriptType* Type = nullptr;  // null: untyped var/out/const parameter
  TScriptParamMode Mode = TScriptParamMode::Value;
  bool HasDefault = false;
  TScriptValue Default;

  bool ByRef() const { return Mode == TScriptParamMode::Var || Mode == TScriptParamMode::Out; }
};

// The parameters and result of a routine, method or procedural type.
struct TScriptSignature {
  std::vector<TScriptParam> Params;
  const TScriptType* Result = nullptr;  // null for procedures

  int RequiredCount() const;
  // "(a: Integer; var b: string): Boolean", for messages.
  QString Describe() const;
};

struct TScriptField {
  QString Name;
  const TScriptType* Type = nullptr;
};

// A type known to the compiler. Types are made by one compilation and live as long as the program
// it produced; they never change after the declaration that made them is complete.
class TScriptType {
public:
  explicit TScriptType(TScriptTypeKind iKind, QString iName = {}) : Kind(iKind), Name(std::move(iName)) {}

  TScriptTypeKind Kind;
  QString Name;  // empty for anonymous types

  // Ordinal types: the range and the root type of a subrange (the type itself for a root).
  std::int64_t Low = 0;
  std::int64_t High = 0;
  const TScriptType* Root = this;
  int IntBytes = 8;  // storage of integers: 1, 2, 4 or 8 bytes
  bool IntSigned = true;
  bool SingleFloat = false;  // Single: rounded to single precision when stored
  QStringList Members;       // enumerations: the names of the root's members

  const TScriptType* Element = nullptr;  // sets, arrays
  std::vector<TScriptField> Fields;      // records
  TScriptInterfaceInfo* Interface = nullptr;
  TScriptClassInfo* Class = nullptr;
  std::shared_ptr<const TScriptSignature> Signature;  // procedural types

  bool IsOrdinal() const {
    return Kind == TScriptTypeKind::Integer || Kind == TScriptTypeKind::Enum ||
           Kind == TScriptTypeKind::Char || Kind == TScriptTypeKind::Boolean;
  }
  bool IsNumeric() const { return Kind == TScriptTypeKind::Integer || Kind == TScriptTypeKind::Float; }
  bool IsStringLike() const {
    return Kind == TScriptTypeKind::String || Kind == TScriptTypeKind::AnsiString ||
           Kind == TScriptTypeKind::Char;
  }
  bool IsReference() const {
    return Kind == TScriptTypeKind::Interface || Kind == TScriptTypeKind::Class ||
           Kind == TScriptTypeKind::Procedural || Kind == TScriptTypeKind::Pointer ||
           Kind == TScriptTypeKind::DynArray;
  }
  // Number of elements of a static array (its index range).
  std::int64_t Count() const { return High - Low + 1; }
  int FieldIndex(const QString& iName) const;
  // The name in messages: the declared name, or a description of an anonymous type.
  QString DisplayName() const;
};

// Sets a value to the initial value of a variable of the type (zero, empty, nil, a record of
// initial fields).
void ScriptInitValue(TScriptValue& oValue, const TScriptType* iType);
// Wraps an integer to the storage of its type, as a store into a variable of that type does.
std::int64_t ScriptWrapInt(const TScriptType* iType, std::int64_t iValue);
