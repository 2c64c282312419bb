/*
 * Words types and signatures for messages, gives variables their initial values and wraps integers
 * to their storage size. Naming and initialising both work by recursion: a signature asks its
 * parameter types for their names, an unnamed set or array asks its element type, and a record or
 * static array initialises its fields or elements in turn. The type descriptions are only read
 * here.
 */
#include "platform/script/TScriptType.h"

#include "platform/script/TScriptAggregate.h"

// Counts the parameters without a default wherever they stand, so (a; b = 1; c = 2) gives 1.
int TScriptSignature::RequiredCount() const {
  int count = 0;
  for (const TScriptParam& param : Params)
    if (!param.HasDefault) ++count;
  return count;
}

QString TScriptSignature::Describe() const {
  QString text;
  // Without parameters the parentheses are left out too: a function returning Boolean reads ":
  // Boolean", and a procedure gives an empty text.
  if (!Params.empty()) {
    QStringList params;
    for (const TScriptParam& param : Params) {
      QString mode;
      switch (param.Mode) {
        case TScriptParamMode::Var:
          mode = QStringLiteral("var ");
          break;
        case TScriptParamMode::Out:
          mode = QStringLiteral("out ");
          break;
        case TScriptParamMode::Const:
          mode = QStringLiteral("const ");
          break;
        default:
          break;
      }
      // An untyped parameter has a null Type and shows only its mode and name, as in "var b".
      params.append(mode + param.Name +
                    (param.Type ? QStringLiteral(": ") + param.Type->DisplayName() : QString()));
    }
    text = QStringLiteral("(%1)").arg(params.join(QStringLiteral("; ")));
  }
  if (Result) text += QStringLiteral(": ") + Result->DisplayName();
  return text;
}

// Returns the first match in declaration order, or -1. ScriptInitValue lays out a record's items
// in the same order, so the index also selects the item in the record's aggregate.
int TScriptType::FieldIndex(const QString& iName) const {
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (Fields[i].Name.compare(iName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString TScriptType::DisplayName() const {
  // A declared name ends the recursion, so only unnamed types are spelled out.
  if (!Name.isEmpty()) return Name;
  switch (Kind) {
    case TScriptTypeKind::Set:
      return QStringLiteral("set of ") + (Element ? Element->DisplayName() : QString());
    case TScriptTypeKind::DynArray:
    case TScriptTypeKind::OpenArray:
      return QStringLiteral("array of ") + (Element ? Element->DisplayName() : QStringLiteral("const"));
    case TScriptTypeKind::StaticArray:
      return QStringLiteral("array[%1..%2] of %3")
          .arg(Low)
          .arg(High)
          .arg(Element ? Element->DisplayName() : QString());
    case TScriptTypeKind::Record:
      return QStringLiteral("record");
    case TScriptTypeKind::Procedural:
      return QStringLiteral("procedure");
    case TScriptTypeKind::Nil:
      return QStringLiteral("nil");
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Integer:
    case TScriptTypeKind::Char:
      // A Root other than the type itself marks a subrange. Bounds are printed as numbers, for
      // characters too: 'a'..'z' reads "97..122".
      if (Root != this) return QStringLiteral("%1..%2").arg(Low).arg(High);
      return QStringLiteral("enumeration");
    default:
      return QStringLiteral("type");
  }
}

void ScriptInitValue(TScriptValue& oValue, const TScriptType* iType) {
  switch (iType->Kind) {
    case TScriptTypeKind::Integer:
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Pointer:
      // Starts at zero unless the range begins above it: 5..10 starts at 5, and -3..3 at 0.
      oValue.SetInt(iType->Low > 0 ? iType->Low : 0);
      break;
    case TScriptTypeKind::Float:
      oValue.SetFloat(0);
      break;
    case TScriptTypeKind::Boolean:
      oValue.SetBool(false);
      break;
    case TScriptTypeKind::Char:
      oValue.SetChar(0);
      break;
    case TScriptTypeKind::String:
      oValue.SetString(QString());
      break;
    case TScriptTypeKind::Guid:
      oValue.SetString(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
      break;
    case TScriptTypeKind::AnsiString:
      oValue.SetBytes(QByteArray());
      break;
    case TScriptTypeKind::Set:
      oValue.SetSet(nullptr);
      break;
    case TScriptTypeKind::Record: {
      auto* record = new TScriptAggregate(iType->Fields.size());
      // The value takes its reference before the items are filled, so it already owns the
      // aggregate while nested records and arrays are built inside it.
      oValue.SetAggregate(record);
      for (std::size_t i = 0; i < iType->Fields.size(); ++i)
        ScriptInitValue(record->Items[i], iType->Fields[i].Type);
      break;
    }
    case TScriptTypeKind::StaticArray: {
      // The range is inclusive, so 1..10 makes 10 items. High must not lie below Low - 1, as a
      // negative count would become a huge size in the cast.
      auto* array = new TScriptAggregate(static_cast<std::size_t>(iType->Count()));
      oValue.SetAggregate(array);
      for (TScriptValue& item : array->Items) ScriptInitValue(item, iType->Element);
      break;
    }
    case TScriptTypeKind::DynArray:
    case TScriptTypeKind::OpenArray:
      // Null stands for the empty array and the element type is not visited, which also ends the
      // recursion for a record holding a dynamic array of its own type.
      oValue.SetAggregate(nullptr);
      break;
    case TScriptTypeKind::Interface:
    case TScriptTypeKind::Class:
      oValue.SetInterface(nullptr);
      break;
    case TScriptTypeKind::Procedural:
      oValue.SetProc(nullptr);
      break;
    case TScriptTypeKind::Variant:
    case TScriptTypeKind::Nil:
    case TScriptTypeKind::Void:
      oValue.Clear();
      break;
  }
}

// The narrowing cast keeps the low bits, and widening then extends them by sign or with zeros: in
// one byte, 300 becomes 44 unsigned and 200 becomes -56 signed. The subrange bounds Low and High
// play no part.
std::int64_t ScriptWrapInt(const TScriptType* iType, std::int64_t iValue) {
  switch (iType->IntBytes) {
    case 1:
      return iType->IntSigned ? std::int64_t{static_cast<std::int8_t>(iValue)}
                              : std::int64_t{static_cast<std::uint8_t>(iValue)};
    case 2:
      return iType->IntSigned ? std::int64_t{static_cast<std::int16_t>(iValue)}
                              : std::int64_t{static_cast<std::uint16_t>(iValue)};
    case 4:
      return iType->IntSigned ? std::int64_t{static_cast<std::int32_t>(iValue)}
                              : std::int64_t{static_cast<std::uint32_t>(iValue)};
    default:
      return iValue;
  }
}
