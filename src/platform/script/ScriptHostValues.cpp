/*
 * Checks whether a value fits a declared script type and, if it does, converts it to the kind that
 * type keeps. ScriptConformValue first decides by kind, calling itself for the items of arrays and
 * records, and hands the value to ScriptCoerceToType only after everything inside it has fitted. A
 * false result does not undo earlier work: items that were converted before the misfit stay
 * converted, so the caller should not go on using the value as if untouched.
 */
#include "platform/script/ScriptHostValues.h"

#include "platform/script/ScriptCallNodes.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptAggregate.h"
#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptObject.h"

// Without a type there is nothing to check, and the value is accepted unchanged.
bool ScriptConformValue(TScriptValue& ioValue, const TScriptType* iType) {
  if (!iType) return true;
  const TScriptValue::TKind kind = ioValue.Kind();
  const bool ordinal =
      kind == TScriptValue::vkInt || kind == TScriptValue::vkBool || kind == TScriptValue::vkChar;
  const bool text =
      kind == TScriptValue::vkString || kind == TScriptValue::vkChar || kind == TScriptValue::vkBytes;
  bool fits = false;
  switch (iType->Kind) {
    case TScriptTypeKind::Integer:
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Pointer:
      fits = ordinal;
      break;
    case TScriptTypeKind::Boolean:
      fits = kind == TScriptValue::vkBool || kind == TScriptValue::vkInt;
      break;
    case TScriptTypeKind::Char:
      // An integer is accepted, but a string only when it holds exactly one character.
      fits = kind == TScriptValue::vkChar || kind == TScriptValue::vkInt ||
             (kind == TScriptValue::vkString && ioValue.AsString().size() == 1);
      break;
    case TScriptTypeKind::Float:
      fits = kind == TScriptValue::vkFloat || kind == TScriptValue::vkInt;
      break;
    case TScriptTypeKind::String:
    case TScriptTypeKind::AnsiString:
    case TScriptTypeKind::Guid:
      fits = text;
      break;
    case TScriptTypeKind::Set:
      fits = kind == TScriptValue::vkSet || kind == TScriptValue::vkEmpty;
      break;
    case TScriptTypeKind::Variant:
      fits = kind != TScriptValue::vkSet && kind != TScriptValue::vkAggregate &&
             kind != TScriptValue::vkProc && kind != TScriptValue::vkRef;
      break;
    case TScriptTypeKind::Procedural:
      fits = kind == TScriptValue::vkProc || kind == TScriptValue::vkEmpty;
      break;
    case TScriptTypeKind::DynArray:
    case TScriptTypeKind::OpenArray: {
      // An empty value stands for an array without items, so it fits whatever the element type is.
      if (kind == TScriptValue::vkEmpty) {
        fits = true;
        break;
      }
      TScriptAggregate* array =
          kind == TScriptValue::vkAggregate ? ScriptMakeUniqueAggregate(ioValue) : nullptr;
      fits = kind == TScriptValue::vkAggregate;
      // After the first misfit the && skips the remaining items. An aggregate value without an
      // array behind it has no items to check and fits.
      if (array)
        for (TScriptValue& item : array->Items) fits = fits && ScriptConformValue(item, iType->Element);
      break;
    }
    case TScriptTypeKind::Record:
    case TScriptTypeKind::StaticArray: {
      TScriptAggregate* aggregate =
          kind == TScriptValue::vkAggregate ? ScriptMakeUniqueAggregate(ioValue) : nullptr;
      const std::size_t count = iType->Kind == TScriptTypeKind::Record
                                    ? iType->Fields.size()
                                    : static_cast<std::size_t>(iType->Count());
      // The item count must match exactly: two items do not fit a record of three fields. The loop
      // tests fits first, so a missing aggregate is never dereferenced.
      fits = aggregate && aggregate->Items.size() == count;
      for (std::size_t i = 0; fits && i < count; ++i)
        fits = ScriptConformValue(aggregate->Items[i], iType->Kind == TScriptTypeKind::Record
                                                           ? iType->Fields[i].Type
                                                           : iType->Element);
      break;
    }
    case TScriptTypeKind::Interface:
    case TScriptTypeKind::Class:
      // Empty and null references fit. An interface type without a binding accepts any object;
      // class types and bound interfaces ask ScriptObjectIsOfType. The kind is tested before
      // iType->Interface is read, so that member is used for interface types only.
      fits = kind == TScriptValue::vkEmpty ||
             (kind == TScriptValue::vkInterface &&
              (!ioValue.AsInterface() ||
               (iType->Kind == TScriptTypeKind::Interface && !iType->Interface->Binding) ||
               ScriptObjectIsOfType(ioValue.AsInterface(), iType)));
      break;
    default:
      fits = false;
      break;
  }
  if (fits) ScriptCoerceToType(ioValue, iType);
  return fits;
}
