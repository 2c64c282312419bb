/*
 * Builds the compiler's type objects and decides how values move between them. The Declare methods
 * fill the scope with built-in types, constants and intrinsic names. MakeType then turns parsed
 * type nodes into TScriptType objects, recursing for elements and fields. CanConvert holds the
 * implicit conversion rules, Convert wraps an expression in the node for an accepted pair, and
 * Cast adds the explicit casts before falling back to Convert. Types are compared by pointer, and
 * ordinals also by Root, so the built-in types must be declared before script types or expressions
 * are compiled. Rejected input is reported by throwing EScriptCompileError.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptIntrinsics.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptCompilerContext.h"
#include "platform/script/TScriptLimits.h"

namespace {

// Upper bound of 1048576 elements, applied by MakeArrayType to the product of a declaration's
// dimensions, not to each dimension alone.
constexpr std::int64_t kScriptMaxStaticElements = 1 << 20;

// Checks the braced layout of 8-4-4-4-12 digits: braces at 0 and 37, hyphens at 9, 14, 19 and 24.
// MakeInterfaceType calls it before parsing a GUID, and Convert calls it for constant strings.
bool ScriptIsValidGuidText(const QString& iText) {
  // The size test must come first, because front() and back() may not be called on an empty
  // string.
  if (iText.size() != 38 || iText.front() != u'{' || iText.back() != u'}') return false;
  for (qsizetype i = 1; i < 37; ++i) {
    const QChar c = iText[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != u'-') return false;
    } else if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Creates each built-in type once and stores it in a t-prefixed member where other code needs it.
// Further names are bound to the same object, so LongInt and Integer are one type by pointer and
// need no conversion between them.
void TScriptCompiler::DeclareBuiltinTypes() {
  const TScriptPos pos;
  auto declare = [&](const char* iName, const TScriptType* iType) {
    AddSymbol(QString::fromLatin1(iName), TScriptSymbol::skType, pos)->Type = iType;
  };
  // Creates an integer type, derives its bounds from its size and declares it under its own name.
  // The result is returned so that the caller can keep it or add aliases.
  auto integer = [&](const char* iName, int iBytes, bool iSigned) {
    TScriptType* type = NewType(TScriptTypeKind::Integer, QString::fromLatin1(iName));
    type->IntBytes = iBytes;
    type->IntSigned = iSigned;
    // Eight bytes need their own branch because the shifts below would not fit in a signed 64-bit
    // value. For smaller sizes, two signed bytes give 1 << 15, so -32768 to 32767, and one
    // unsigned byte gives 1 << 8 less one, so 0 to 255. Four unsigned bytes end at 4294967295,
    // which still fits.
    if (iBytes == 8) {
      type->Low = std::numeric_limits<std::int64_t>::min();
      type->High = std::numeric_limits<std::int64_t>::max();
    } else if (iSigned) {
      type->Low = -(std::int64_t{1} << (iBytes * 8 - 1));
      type->High = (std::int64_t{1} << (iBytes * 8 - 1)) - 1;
    } else {
      type->Low = 0;
      type->High = (std::int64_t{1} << (iBytes * 8)) - 1;
    }
    declare(iName, type);
    return type;
  };
  tInteger = integer("Integer", 4, true);
  declare("LongInt", tInteger);
  tCardinal = integer("Cardinal", 4, false);
  declare("LongWord", tCardinal);
  declare("DWORD", tCardinal);
  declare("THandle", tCardinal);
  tByte = integer("Byte", 1, false);
  integer("ShortInt", 1, true);
  tWord = integer("Word", 2, false);
  integer("SmallInt", 2, true);
  tInt64 = integer("Int64", 8, true);
  declare("UInt64", tInt64);
  declare("NativeInt", tInt64);
  declare("NativeUInt", tInt64);
  integer("HResult", 4, true);
  declare("TColor", tInteger);

  auto floating = [&](const char* iName, bool iSingle) {
    TScriptType* type = NewType(TScriptTypeKind::Float, QString::fromLatin1(iName));
    type->SingleFloat = iSingle;
    declare(iName, type);
    return type;
  };
  tDouble = floating("Double", false);
  declare("Real", tDouble);
  declare("Extended", tDouble);
  declare("Currency", tDouble);
  tSingle = floating("Single", true);
  // TDateTime is a type object separate from Double. The two still convert both ways, because
  // CanConvert accepts any Float for a Float.
  const TScriptType* dateTime = floating("TDateTime", false);
  declare("TDate", dateTime);
  declare("TTime", dateTime);

  TScriptType* boolean = NewType(TScriptTypeKind::Boolean, QStringLiteral("Boolean"));
  boolean->High = 1;
  tBoolean = boolean;
  declare("Boolean", tBoolean);
  declare("ByteBool", tBoolean);
  declare("WordBool", tBoolean);
  declare("LongBool", tBoolean);
  AddSymbol(QStringLiteral("True"), TScriptSymbol::skConst, pos)->Type = tBoolean;
  // The pointer returned by AddSymbol was used to set Type, so the symbol is looked up again in
  // the current scope to set its Value.
  fScope->FindLocal(QStringLiteral("True"))->Value = TScriptValue::Bool(true);
  AddSymbol(QStringLiteral("False"), TScriptSymbol::skConst, pos)->Type = tBoolean;
  fScope->FindLocal(QStringLiteral("False"))->Value = TScriptValue::Bool(false);

  TScriptType* character = NewType(TScriptTypeKind::Char, QStringLiteral("Char"));
  character->High = 0xFFFF;
  tChar = character;
  declare("Char", tChar);
  declare("WideChar", tChar);
  declare("AnsiChar", tChar);

  tString = NewType(TScriptTypeKind::String, QStringLiteral("string"));
  declare("string", tString);
  declare("UnicodeString", tString);
  declare("WideString", tString);
  declare("ShortString", tString);
  tAnsiString = NewType(TScriptTypeKind::AnsiString, QStringLiteral("AnsiString"));
  declare("AnsiString", tAnsiString);
  declare("RawByteString", tAnsiString);
  declare("UTF8String", tAnsiString);

  tVariant = NewType(TScriptTypeKind::Variant, QStringLiteral("Variant"));
  declare("Variant", tVariant);
  declare("OleVariant", tVariant);
  tPointer = NewType(TScriptTypeKind::Pointer, QStringLiteral("Pointer"));
  declare("Pointer", tPointer);
  tGuid = NewType(TScriptTypeKind::Guid, QStringLiteral("TGUID"));
  declare("TGUID", tGuid);
  // The nil and procedure types, like the array of const type below, are not declared as symbols.
  // Scripts cannot name them, and the compiler reaches them through these members.
  tNil = NewType(TScriptTypeKind::Nil, QStringLiteral("nil"));
  tVoid = NewType(TScriptTypeKind::Void, QStringLiteral("procedure"));
  // An open array whose element is tVariant. CanConvert lets dynamic, static and open arrays of
  // other element types match such a target.
  TScriptType* variantArray = NewType(TScriptTypeKind::OpenArray, QStringLiteral("array of const"));
  variantArray->Element = tVariant;
  tVariantArray = variantArray;

  // IUnknown: QueryInterface is compiled as a query by GUID; scripts do not count references.
  TScriptInterfaceInfo* unknown = DeclareInterface(QStringLiteral("IUnknown"), QString(),
                                                   "{00000000-0000-0000-C000-000000000046}"_guid, false);
  // Static because the interface info keeps a pointer to it after this function returns.
  static const TScriptInterfaceBinding kUnknownBinding{
      "{00000000-0000-0000-C000-000000000046}"_guid, [](IInterface*) { return true; }, {}};
  unknown->Binding = &kUnknownBinding;
  // Slot order follows COM's IUnknown: QueryInterface first, then the two reference counting
  // methods. Those two have no name and are not callable, but they keep their positions.
  unknown->Methods.push_back({QStringLiteral("QueryInterface"), nullptr, true});
  unknown->Methods.push_back({QString(), nullptr, false});
  unknown->Methods.push_back({QString(), nullptr, false});
  unknown->Complete = true;
  tUnknown = unknown->Type;
  declare("IInterface", tUnknown);

  // TObject has to be declared before Exception, which names it as its parent.
  TScriptClassInfo* object = DeclareClass(QStringLiteral("TObject"), QString());
  tObject = object->Type;
  TScriptClassInfo* exception = DeclareClass(QStringLiteral("Exception"), QStringLiteral("TObject"));
  tException = exception->Type;
}

// Registers the intrinsic routines as ordinary symbols of kind skIntrinsic that carry an id. Since
// they are not of kind skType, using one as a type name is reported as "is not a type".
void TScriptCompiler::DeclareIntrinsics() {
  static const std::pair<const char*, int> kIntrinsics[] = {
      {"Exit", siExit},
      {"Break", siBreak},
      {"Continue", siContinue},
      {"Length", siLength},
      {"SetLength", siSetLength},
      {"High", siHigh},
      {"Low", siLow},
      {"Inc", siInc},
      {"Dec", siDec},
      {"Ord", siOrd},
      {"Chr", siChr},
      {"Succ", siSucc},
      {"Pred", siPred},
      {"Assigned", siAssigned},
      {"Include", siInclude},
      {"Exclude", siExclude},
      {"Copy", siCopy},
      {"Delete", siDelete},
      {"Insert", siInsert},
      {"SizeOf", siSizeOf},
      {"Abs", siAbs},
      {"Odd", siOdd},
      {"Supports", siSupports},
  };
  for (const auto& [name, id] : kIntrinsics)
    AddSymbol(QString::fromLatin1(name), TScriptSymbol::skIntrinsic, {})->Intrinsic = id;
}

// Throws for an unknown name and for a name that is not a type, with a separate message for each,
// so the caller can use the result without a null check.
const TScriptType* TScriptCompiler::ResolveTypeName(const QString& iName, const TScriptPos& iPos) const {
  TScriptSymbol* symbol = fScope->Find(iName);
  if (!symbol) throw EScriptCompileError(iPos, QStringLiteral("Unknown type '%1'").arg(iName));
  if (symbol->Kind != TScriptSymbol::skType)
    throw EScriptCompileError(iPos, QStringLiteral("'%1' is not a type").arg(iName));
  return symbol->Type;
}

// The quiet counterpart of ResolveTypeName: both failures give null, and the caller has to test
// for it.
const TScriptType* TScriptCompiler::FindType(const QString& iName) const {
  TScriptSymbol* symbol = fScope->Find(iName);
  return symbol && symbol->Kind == TScriptSymbol::skType ? symbol->Type : nullptr;
}

// Turns a type node into a type object. Elements, fields and index types come back through here
// without a name, so iName labels just the outermost type of a declaration.
const TScriptType* TScriptCompiler::MakeType(const TAstType& iType, const QString& iName) {
  if (++fNesting > ScriptLimits::kMaxNesting) {
    // The guard below does not exist yet at this point, so this throw has to undo the increment
    // itself. Once constructed, the guard restores the count on every return and every exception.
    --fNesting;
    throw EScriptCompileError(iType.Pos, QStringLiteral("Nesting too deep"));
  }
  struct TDepth {
    int& Nesting;
    ~TDepth() { --Nesting; }
  } depth{fNesting};
  switch (iType.Kind) {
    case TAstTypeKind::Named:
      // A named type yields the existing object and ignores iName, so a declaration that merely
      // renames a type creates an alias, not a new type.
      return ResolveTypeName(iType.Name, iType.Pos);
    case TAstTypeKind::Enum:
      return MakeEnumType(iType, iName);
    case TAstTypeKind::Subrange:
      return MakeSubrangeType(iType, iName);
    case TAstTypeKind::Set:
      return SetOf(MakeType(*iType.Element), iType.Pos);
    case TAstTypeKind::Array:
      return MakeArrayType(iType, iName);
    case TAstTypeKind::Record: {
      TScriptType* type = NewType(TScriptTypeKind::Record, iName);
      for (const TAstField& field : iType.Fields) {
        // Made once for the whole name list, so in "A, B: array[0..3] of Byte" both fields share
        // one type pointer and are assignable to each other. Two separate declarations would give
        // two distinct types.
        const TScriptType* fieldType = MakeType(*field.Type);
        if (fieldType->Kind == TScriptTypeKind::OpenArray)
          throw EScriptCompileError(field.Pos, QStringLiteral("Open arrays cannot be fields"));
        for (const QString& name : field.Names) {
          // Fields are appended one by one, so this also catches a name repeated within the same
          // list.
          if (type->FieldIndex(name) >= 0)
            throw EScriptCompileError(field.Pos, QStringLiteral("Duplicate identifier '%1'").arg(name));
          type->Fields.push_back({name, fieldType});
        }
      }
      return type;
    }
    case TAstTypeKind::Procedural: {
      TScriptType* type = NewType(TScriptTypeKind::Procedural, iName);
      type->Signature = MakeSignature(*iType.Heading);
      return type;
    }
    case TAstTypeKind::Interface:
      return MakeInterfaceType(iType, iName);
    case TAstTypeKind::Class: {
      // Class declarations are accepted only in a scope other than the global one and outside any
      // routine. MakeInterfaceType applies the same condition.
      if (fScope == fGlobalScope.get() || fRoutine)
        throw EScriptCompileError(iType.Pos, QStringLiteral("Classes cannot be declared in scripts"));
      TScriptClassInfo* info =
          DeclareClass(iName, iType.Parent.isEmpty() ? QStringLiteral("TObject") : iType.Parent);
      if (!info) throw EScriptCompileError(iType.Pos, QStringLiteral("Unknown class '%1'").arg(iType.Parent));
      // The binding is optional. Without one for this name, MatchesNative keeps the value it had.
      if (const TScriptExceptionBinding* binding = fBindings.ExceptionClass(iName)) {
        info->MatchesNative = binding->Matches;
      }
      return info->Type;
    }
  }
  throw EScriptCompileError(iType.Pos, QStringLiteral("Type expected"));
}

// Enum members become constants of the current scope, and each value is its position in the list.
// For (Red, Green, Blue) the constants are 0, 1 and 2, and High is 2.
const TScriptType* TScriptCompiler::MakeEnumType(const TAstType& iType, const QString& iName) {
  if (iType.Members.size() > 65536) throw EScriptCompileError(iType.Pos, QStringLiteral("Too many members"));
  TScriptType* type = NewType(TScriptTypeKind::Enum, iName);
  type->Members = iType.Members;
  type->Low = 0;
  type->High = iType.Members.size() - 1;
  for (qsizetype i = 0; i < iType.Members.size(); ++i) {
    TScriptSymbol* member =
        AddSymbol(iType.Members[i], TScriptSymbol::skConst, iType.MemberPos[static_cast<std::size_t>(i)]);
    member->Type = type;
    member->Value = TScriptValue::Int(i);
  }
  return type;
}

const TScriptType* TScriptCompiler::MakeSubrangeType(const TAstType& iType, const QString& iName) {
  const TScriptType* lowType = nullptr;
  const TScriptType* highType = nullptr;
  const TScriptValue low = ConstValue(*iType.Low, nullptr, &lowType);
  // The type found for the low bound is passed in for the high bound, so the low bound must be
  // evaluated first.
  const TScriptValue high = ConstValue(*iType.High, lowType, &highType);
  if (!lowType->IsOrdinal()) throw EScriptCompileError(iType.Pos, QStringLiteral("Ordinal type required"));
  if (low.AsInt() > high.AsInt())
    throw EScriptCompileError(iType.Pos, QStringLiteral("Low bound exceeds high bound"));
  TScriptType* type = NewType(lowType->Kind, iName);
  type->Root = lowType->Root;
  type->Low = low.AsInt();
  type->High = high.AsInt();
  // The full member list is taken from the root because enum values are positions in it. A
  // subrange starting at the third member has Low 2, and index 2 still finds the right name.
  type->Members = lowType->Root->Members;
  type->IntBytes = 8;
  return type;
}

// Creates a set type after checking the bounds of the element type, not its number of values. A
// range of -1..5 is refused for its negative bound although it has only seven values.
const TScriptType* TScriptCompiler::SetOf(const TScriptType* iElement, const TScriptPos& iPos) {
  if (!iElement->IsOrdinal()) throw EScriptCompileError(iPos, QStringLiteral("Ordinal type required"));
  std::int64_t low = iElement->Low;
  std::int64_t high = iElement->High;
  // Plain Char reaches 0xFFFF and would fail the check below, so its bounds are narrowed for that
  // check. The narrowing is not stored: Element remains the original Char type.
  if (iElement->Kind == TScriptTypeKind::Char) {
    low = std::max<std::int64_t>(low, 0);
    high = std::min<std::int64_t>(high, ScriptLimits::kMaxSetMembers - 1);
  }
  if (low < 0 || high >= ScriptLimits::kMaxSetMembers)
    throw EScriptCompileError(iPos, QStringLiteral("Sets may only have at most 256 elements"));
  TScriptType* type = NewType(TScriptTypeKind::Set);
  type->Element = iElement;
  return type;
}

// Each call returns a new object, so open array types are matched through their Element pointers
// in CanConvert.
const TScriptType* TScriptCompiler::OpenArrayOf(const TScriptType* iElement) {
  TScriptType* type = NewType(TScriptTypeKind::OpenArray);
  type->Element = iElement;
  return type;
}

const TScriptType* TScriptCompiler::MakeArrayType(const TAstType& iType, const QString& iName) {
  if (iType.OfConst)
    throw EScriptCompileError(iType.Pos, QStringLiteral("'array of const' is for parameters only"));
  // No index list means a dynamic array, which has no bounds and no size limit here.
  if (iType.Indexes.empty()) {
    TScriptType* type = NewType(TScriptTypeKind::DynArray, iName);
    type->Element = MakeType(*iType.Element);
    return type;
  }
  // array[a, b] of T is array[a] of array[b] of T.
  const TScriptType* element = MakeType(*iType.Element);
  std::int64_t total = 1;
  // Dimensions are built from last to first, each wrapping the one before. For array[0..1, 0..2]
  // of Byte the first pass makes an unnamed array of 3 bytes, and the second makes an array of 2
  // of those. That outer one receives iName, and total goes from 3 to 6.
  for (auto it = iType.Indexes.rbegin(); it != iType.Indexes.rend(); ++it) {
    const TScriptType* index = MakeType(**it);
    if (!index->IsOrdinal()) throw EScriptCompileError((*it)->Pos, QStringLiteral("Ordinal type required"));
    TScriptType* type =
        NewType(TScriptTypeKind::StaticArray, it + 1 == iType.Indexes.rend() ? iName : QString());
    type->Low = index->Low;
    type->High = index->High;
    type->Root = index->Root;
    type->Element = element;
    // The limit is inclusive: 1024 by 1024 elements is exactly 1048576 and passes, while one more
    // dimension of 2 is refused.
    if (type->High - type->Low >= kScriptMaxStaticElements ||
        (total *= type->Count()) > kScriptMaxStaticElements)
      throw EScriptCompileError(iType.Pos, QStringLiteral("Array too large"));
    element = type;
  }
  return element;
}

// Declares an interface and fills its method table. An interface without a stated parent derives
// from IUnknown.
const TScriptType* TScriptCompiler::MakeInterfaceType(const TAstType& iType, const QString& iName) {
  if (fScope == fGlobalScope.get() || fRoutine)
    throw EScriptCompileError(iType.Pos, QStringLiteral("Interfaces cannot be declared in scripts"));
  if (!ScriptIsValidGuidText(iType.Guid))
    throw EScriptCompileError(iType.Pos, QStringLiteral("Invalid GUID '%1'").arg(iType.Guid));
  TScriptInterfaceInfo* info =
      DeclareInterface(iName, iType.Parent.isEmpty() ? QStringLiteral("IUnknown") : iType.Parent,
                       TGUID::Parse(iType.Guid.toStdString()), iType.InAdvance);
  if (!info) throw EScriptCompileError(iType.Pos, QStringLiteral("Cannot declare interface '%1'").arg(iName));
  // Every heading adds exactly one slot, callable or not, so the declared methods keep their order
  // and positions. Skipping one would shift all those after it.
  for (const TAstRoutineHeading& heading : iType.Methods) {
    TScriptMethodSlot slot;
    if (!heading.NotCallable) {
      try {
        slot.Signature = MakeSignature(heading);
        slot.Name = heading.Name;
        // A placeholder keeps its name and signature, unlike a NotCallable heading, but is still
        // marked as not callable.
        slot.Callable = !heading.Placeholder;
      } catch (const EScriptCompileError&) {
        slot = TScriptMethodSlot{};  // names an undeclared type: holds the slot, cannot be called
        slot.Callable = false;
      }
    } else {
      slot.Callable = false;
    }
    info->Methods.push_back(std::move(slot));
  }
  return info->Type;
}

// Looser than pointer equality for ordinals only: a subrange counts as the same type as its base.
// Two separately declared records are different even if their fields match.
bool TScriptCompiler::SameType(const TScriptType* iA, const TScriptType* iB) const {
  return iA == iB || (iA->IsOrdinal() && iA->Root == iB->Root);
}

// Holds the implicit conversion rules and changes nothing. iExpr matters only for Char targets,
// and with null a String is refused there. Convert chooses its node on the strength of this
// answer, so a pair newly accepted here needs a suitable branch there or it ends up as a plain
// retype.
bool TScriptCompiler::CanConvert(const TScriptType* iFrom, const TScriptType* iTo,
                                 const TScriptExpr* iExpr) const {
  if (iFrom == iTo) return true;
  const TScriptTypeKind from = iFrom->Kind;
  const TScriptTypeKind to = iTo->Kind;
  // The Variant rules are not symmetric. A class or dynamic array may go into a Variant, but
  // neither is in the list of types that may be taken out again.
  if (to == TScriptTypeKind::Variant)
    return from != TScriptTypeKind::Record && from != TScriptTypeKind::StaticArray &&
           from != TScriptTypeKind::Set && from != TScriptTypeKind::Void &&
           from != TScriptTypeKind::Procedural;
  if (from == TScriptTypeKind::Variant)
    return iTo->IsOrdinal() || to == TScriptTypeKind::Float || to == TScriptTypeKind::String ||
           to == TScriptTypeKind::AnsiString || to == TScriptTypeKind::Interface;
  switch (to) {
    case TScriptTypeKind::Integer:
      // Width and range play no part, so an Int64 expression is accepted where a Byte is wanted.
      return from == TScriptTypeKind::Integer;
    case TScriptTypeKind::Enum:
    case TScriptTypeKind::Boolean:
      // An enum and its subranges share a Root and convert both ways, while two different enums do
      // not.
      return from == to && iFrom->Root == iTo->Root;
    case TScriptTypeKind::Char: {
      if (from == TScriptTypeKind::Char) return true;
      // A string becomes a Char only if it is a constant of exactly one character. Convert relies
      // on this when it reads character 0.
      const auto* constant = dynamic_cast<const TScriptConstExpr*>(iExpr);
      return from == TScriptTypeKind::String && constant && constant->Value().AsString().size() == 1;
    }
    case TScriptTypeKind::Float:
      return from == TScriptTypeKind::Float || from == TScriptTypeKind::Integer;
    case TScriptTypeKind::String:
      return from == TScriptTypeKind::Char || from == TScriptTypeKind::AnsiString ||
             from == TScriptTypeKind::Guid;
    case TScriptTypeKind::AnsiString:
      return from == TScriptTypeKind::Char || from == TScriptTypeKind::String;
    case TScriptTypeKind::Guid:
      return from == TScriptTypeKind::String;
    case TScriptTypeKind::Set:
      // A set type with no Element matches any set. Otherwise the elements must share a Root or
      // both be integers, so sets over different integer ranges are compatible.
      return from == TScriptTypeKind::Set &&
             (!iFrom->Element || !iTo->Element || iFrom->Element->Root == iTo->Element->Root ||
              (iFrom->Element->Kind == TScriptTypeKind::Integer &&
               iTo->Element->Kind == TScriptTypeKind::Integer));
    case TScriptTypeKind::Interface:
      return from == TScriptTypeKind::Nil ||
             (from == TScriptTypeKind::Interface && iFrom->Interface->InheritsFrom(iTo->Interface));
    case TScriptTypeKind::Class:
      return from == TScriptTypeKind::Nil ||
             (from == TScriptTypeKind::Class && iFrom->Class->InheritsFrom(iTo->Class));
    // Identical types were accepted at the top, so nil is the one other source. Two procedural
    // types with equal signatures are still distinct.
    case TScriptTypeKind::Procedural:
    case TScriptTypeKind::Pointer:
      return from == TScriptTypeKind::Nil;
    case TScriptTypeKind::DynArray:
      // Elements are compared by pointer. Two declarations of array of Integer match because both
      // hold tInteger, but two of array of 1..10 do not, since each 1..10 creates its own type.
      return from == TScriptTypeKind::Nil ||
             (from == TScriptTypeKind::DynArray && iFrom->Element == iTo->Element);
    case TScriptTypeKind::OpenArray:
      return (from == TScriptTypeKind::DynArray || from == TScriptTypeKind::StaticArray ||
              from == TScriptTypeKind::OpenArray) &&
             (iFrom->Element == iTo->Element || iTo->Element == tVariant);
    default:
      return false;
  }
}

// Throws in every case, which Convert depends on to stop after a refused pair. The message names
// the target type first and the source second.
void TScriptCompiler::TypeMismatch(const TScriptType* iFrom, const TScriptType* iTo,
                                   const TScriptPos& iPos) const {
  throw EScriptCompileError(
      iPos,
      QStringLiteral("Incompatible types: '%1' and '%2'").arg(iTo->DisplayName(), iFrom->DisplayName()));
}

// Applies an implicit conversion and takes ownership of the expression. The branches assume that
// CanConvert accepted the pair, and their order matters: nil going to a Variant takes the Variant
// branch, not the nil one.
TScriptExprPtr TScriptCompiler::Convert(TScriptExprPtr iExpr, const TScriptType* iTo,
                                        const TScriptPos& iPos) {
  const TScriptType* from = iExpr->Type();
  if (from == iTo) return iExpr;
  if (!CanConvert(from, iTo, iExpr.get())) TypeMismatch(from, iTo, iPos);
  // Has to be read before the branches below, which move iExpr away and leave it null.
  const bool constant = iExpr->IsConstant();
  const TScriptTypeKind to = iTo->Kind;
  TScriptExprPtr result;
  if (to == TScriptTypeKind::Variant) {
    result = std::make_unique<TScriptToVariantExpr>(iTo, std::move(iExpr));
  } else if (from->Kind == TScriptTypeKind::Variant) {
    result = std::make_unique<TScriptFromVariantExpr>(iTo, std::move(iExpr));
  } else if (from->Kind == TScriptTypeKind::Nil) {
    // Nil turns into a constant of the target type holding that type's initial value, and the
    // original expression is dropped.
    TScriptValue nil;
    ScriptInitValue(nil, iTo);
    return Constant(iTo, iExpr->Pos(), std::move(nil));
  } else if (to == TScriptTypeKind::Float && from->Kind == TScriptTypeKind::Integer) {
    result = std::make_unique<TScriptIntToFloatExpr>(iTo, std::move(iExpr));
    // An integer reaches Single in two steps, first to floating point and then to single
    // precision.
    if (iTo->SingleFloat) result = std::make_unique<TScriptToSingleExpr>(iTo, std::move(result));
  } else if (to == TScriptTypeKind::Float && iTo->SingleFloat && !from->SingleFloat) {
    result = std::make_unique<TScriptToSingleExpr>(iTo, std::move(iExpr));
  } else if (to == TScriptTypeKind::Char && from->Kind == TScriptTypeKind::String) {
    // The unchecked cast and the index 0 both rest on CanConvert having confirmed a constant of
    // length one.
    const auto* constant = static_cast<const TScriptConstExpr*>(iExpr.get());
    return Constant(iTo, iExpr->Pos(), TScriptValue::Char(constant->Value().AsString()[0].unicode()));
  } else if (to == TScriptTypeKind::String && from->Kind == TScriptTypeKind::Char) {
    result =
        std::make_unique<TScriptTextConvertExpr>(iTo, std::move(iExpr), TScriptTextConversion::CharToString);
  } else if (to == TScriptTypeKind::AnsiString && from->Kind == TScriptTypeKind::Char) {
    result =
        std::make_unique<TScriptTextConvertExpr>(iTo, std::move(iExpr), TScriptTextConversion::CharToBytes);
  } else if (to == TScriptTypeKind::AnsiString && from->Kind == TScriptTypeKind::String) {
    result =
        std::make_unique<TScriptTextConvertExpr>(iTo, std::move(iExpr), TScriptTextConversion::StringToBytes);
  } else if (to == TScriptTypeKind::String && from->Kind == TScriptTypeKind::AnsiString) {
    result =
        std::make_unique<TScriptTextConvertExpr>(iTo, std::move(iExpr), TScriptTextConversion::BytesToString);
  } else if (to == TScriptTypeKind::Guid) {
    const auto* constant = dynamic_cast<const TScriptConstExpr*>(iExpr.get());
    // Constant text can be checked while compiling, so a malformed GUID literal is reported here.
    // Other strings are simply retyped.
    if (constant && !ScriptIsValidGuidText(constant->Value().AsString()))
      throw EScriptCompileError(iPos, QStringLiteral("Invalid GUID '%1'").arg(constant->Value().AsString()));
    result = std::make_unique<TScriptRetypeExpr>(iTo, std::move(iExpr));
  } else {
    // Takes the remaining accepted pairs, such as Integer to Byte, Double to TDateTime, a derived
    // class to its base, and matching sets or arrays.
    result = std::make_unique<TScriptRetypeExpr>(iTo, std::move(iExpr));
  }
  // Folding keeps a converted constant usable where a constant is required. The std::move in the
  // second arm is needed because the conditional would otherwise try to copy the unique_ptr, which
  // does not compile.
  return constant ? Fold(std::move(result)) : std::move(result);
}

// Handles explicit casts, which allow more than Convert does, for example Integer to an enum or a
// base class to a derived one.
TScriptExprPtr TScriptCompiler::Cast(TScriptExprPtr iExpr, const TScriptType* iTo, const TScriptPos& iPos) {
  const TScriptType* from = iExpr->Type();
  if (from == iTo) return iExpr;
  // Covers all ordinal pairs, including those Convert would accept, so a cast between ordinals of
  // different types always gets the ordinal cast node.
  if (iTo->IsOrdinal() && from->IsOrdinal()) {
    const bool constant = iExpr->IsConstant();
    TScriptExprPtr cast = std::make_unique<TScriptOrdinalCastExpr>(iTo, std::move(iExpr));
    return constant ? Fold(std::move(cast)) : std::move(cast);
  }
  if (iTo->Kind == TScriptTypeKind::Interface &&
      (from->Kind == TScriptTypeKind::Interface || from->Kind == TScriptTypeKind::Class)) {
    // Going to an ancestor interface is already settled by the declared types, so a retype is
    // enough. Other interface targets, and every class source, need the object cast node.
    if (from->Kind == TScriptTypeKind::Interface && from->Interface->InheritsFrom(iTo->Interface))
      return std::make_unique<TScriptRetypeExpr>(iTo, std::move(iExpr));
    return std::make_unique<TScriptObjectCastExpr>(iTo, std::move(iExpr));
  }
  if (iTo->Kind == TScriptTypeKind::Class && from->Kind == TScriptTypeKind::Class)
    return std::make_unique<TScriptObjectCastExpr>(iTo, std::move(iExpr));
  // Everything else follows the implicit rules, so casting a String to Integer fails with the
  // usual type mismatch.
  return Convert(std::move(iExpr), iTo, iPos);
}
