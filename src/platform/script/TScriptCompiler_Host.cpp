/*
 * Lets the host program add functions, constants, types, interfaces, classes and whole units to
 * the scope that scripts are compiled against. Declaration texts go through ScriptParseText,
 * become signatures or types, and are entered as symbols in fScope, while fProgram owns the native
 * routines and interfaces those symbols point to. A parent has to be declared before its child,
 * because names are looked up as each declaration arrives. Compile errors raised by a text are
 * caught here, so the host learns of them through a false result and a warning or, for an
 * interface method, through a slot that cannot be called.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptCallNodes.h"
#include "platform/script/TScriptCompilerContext.h"
#include "platform/script/TScriptParser.h"
#include "platform/script/TScriptSourceReader.h"

namespace {

// Parses a declaration text on its own (no includes, no file).
template <class TResult, class TParse>
TResult ScriptParseText(const QString& iText, TParse iParse) {
  // The reader and parser live only for this call, so iParse has to return a result that does not
  // refer back to them.
  TScriptSourceReader reader(iText, QString(), {}, {});
  TScriptParser parser(reader);
  return iParse(parser);
}

}  // namespace

// The symbol is added only after the heading has parsed and its signature is built, so a bad text
// leaves no half-declared name behind. iSelf is stored with the routine and stays referenced as
// long as the routine does.
bool TScriptCompiler::DeclareFunction(const QString& iText, TScriptNativeFn iFn, Ref<IInterface> iSelf) {
  try {
    const TAstRoutineHeading heading = ScriptParseText<TAstRoutineHeading>(
        iText, [](TScriptParser& iParser) { return iParser.ParseHeadingText(); });
    auto native = std::make_unique<TScriptNativeRoutine>();
    native->Name = heading.Name;
    native->Signature = MakeSignature(heading);
    // A function passed by the caller wins; the binding table is consulted only when iFn is empty.
    // If neither supplies one, the routine is still declared, with an empty Fn.
    if (!iFn)
      if (const TScriptNativeFn* bound = fBindings.Function(heading.Name)) iFn = *bound;
    native->Fn = std::move(iFn);
    native->Self = std::move(iSelf);
    TScriptSymbol* symbol = fScope->Add(heading.Name, TScriptSymbol::skNative, {});
    // Throwing here also frees the routine, which is still owned by the local pointer and not yet
    // listed in fProgram.
    if (!symbol) throw EScriptCompileError({}, QStringLiteral("Duplicate identifier '%1'").arg(heading.Name));
    symbol->Native = native.get();
    symbol->Type = native->Signature->Result;
    // The symbol keeps a raw pointer to the routine. Moving the unique_ptr into the list transfers
    // ownership without changing the routine's address, so that pointer stays valid.
    fProgram.Natives.push_back(std::move(native));
    return true;
  } catch (const EScriptCompileError& error) {
    // Both texts are substituted by one arg call, so a percent sign followed by a digit inside the
    // declaration is not mistaken for a placeholder.
    AddMessage(TScriptMessage::mkWarning, {},
               QStringLiteral("Declaration not accepted: %1 (%2)").arg(iText.trimmed(), error.Message()));
    return false;
  }
}

bool TScriptCompiler::DeclareConstant(const QString& iName, const QString& iTypeName,
                                      const TScriptValue& iValue) {
  const TScriptType* type = FindType(iTypeName);
  // The type is looked up before the name is entered, so an unknown type name does not use up the
  // constant's name. Both failures end in the same warning.
  TScriptSymbol* symbol = type ? fScope->Add(iName, TScriptSymbol::skConst, {}) : nullptr;
  if (!symbol) {
    AddMessage(TScriptMessage::mkWarning, {},
               QStringLiteral("Declaration not accepted: constant %1").arg(iName));
    return false;
  }
  symbol->Type = type;
  symbol->Value = iValue;
  // Coercion works on the symbol's own value after the assignment, so the constant is held in the
  // form of its declared type and the caller's iValue is left alone.
  ScriptCoerceToType(symbol->Value, type);
  return true;
}

bool TScriptCompiler::DeclareType(const QString& iName, const TScriptType* iType) {
  TScriptSymbol* symbol = fScope->Add(iName, TScriptSymbol::skType, {});
  if (!symbol) return false;
  symbol->Type = iType;
  return true;
}

bool TScriptCompiler::DeclareType(const QString& iName, const QString& iText) {
  try {
    const TAstTypePtr ast =
        ScriptParseText<TAstTypePtr>(iText, [](TScriptParser& iParser) { return iParser.ParseTypeText(); });
    // Checked before MakeType so that no type is built for a name already taken in this scope.
    // Only the local scope counts here.
    if (fScope->FindLocal(iName))
      throw EScriptCompileError({}, QStringLiteral("Duplicate identifier '%1'").arg(iName));
    const TScriptType* type = MakeType(*ast, iName);
    // The other overload reports a duplicate just by returning false; throwing turns that into the
    // same warning as a parse error.
    if (!DeclareType(iName, type))
      throw EScriptCompileError({}, QStringLiteral("Duplicate identifier '%1'").arg(iName));
    return true;
  } catch (const EScriptCompileError& error) {
    AddMessage(
        TScriptMessage::mkWarning, {},
        QStringLiteral("Declaration not accepted: type %1 = %2 (%3)").arg(iName, iText, error.Message()));
    return false;
  }
}

// Handles three situations: a new interface, a new one declared in advance, and the completion of
// an earlier advance declaration. Returns null without a message when the parent is unknown or the
// name conflicts.
TScriptInterfaceInfo* TScriptCompiler::DeclareInterface(const QString& iName, const QString& iParent,
                                                        const TGUID& iGuid, bool iInAdvance) {
  const TScriptInterfaceInfo* parent = nullptr;
  if (!iParent.isEmpty()) {
    const TScriptType* parentType = FindType(iParent);
    if (!parentType || parentType->Kind != TScriptTypeKind::Interface) return nullptr;
    parent = parentType->Interface;
  }
  if (TScriptSymbol* existing = fScope->Find(iName)) {
    // The full registration of an interface declared in advance completes the same interface.
    if (existing->Kind != TScriptSymbol::skType || existing->Type->Kind != TScriptTypeKind::Interface)
      return nullptr;
    TScriptInterfaceInfo* info = existing->Type->Interface;
    // The GUID identifies the interface, so a completion must repeat it exactly, and a complete
    // interface cannot be declared again. Repeating an advance declaration is harmless and returns
    // the same object.
    if (info->Guid != iGuid || info->Complete) return nullptr;
    if (!iInAdvance) {
      // Prevents a cycle in the parent chain. If IA is declared in advance, IB is declared with
      // parent IA, and IA is then completed with parent IB, IB already inherits from IA and the
      // completion is refused.
      if (parent && parent->InheritsFrom(info)) return nullptr;
      info->Parent = const_cast<TScriptInterfaceInfo*>(parent);
      info->Complete = true;
    }
    return info;
  }
  auto info = std::make_unique<TScriptInterfaceInfo>();
  info->Name = iName;
  info->Parent = const_cast<TScriptInterfaceInfo*>(parent);
  info->Guid = iGuid;
  info->Complete = !iInAdvance;
  info->Binding = fBindings.Interface(iName);
  TScriptType* type = NewType(TScriptTypeKind::Interface, iName);
  type->Interface = info.get();
  info->Type = type;
  TScriptSymbol* symbol = fScope->Add(iName, TScriptSymbol::skType, {});
  if (!symbol) return nullptr;
  symbol->Type = type;
  fProgram.InterfacesByGuid.insert(iGuid.ToString(), info.get());
  fProgram.Interfaces.push_back(std::move(info));
  return fProgram.Interfaces.back().get();
}

// Adds exactly one slot per call, whatever happens to the text, because a method is identified by
// its position in the list. Dropping a bad heading would shift the methods after it. A placeholder
// keeps its name and signature but stays uncallable.
void TScriptCompiler::DeclareInterfaceMethod(TScriptInterfaceInfo* iInterface, const QString& iText) {
  TScriptMethodSlot slot;
  slot.Callable = false;
  try {
    const TAstRoutineHeading heading = ScriptParseText<TAstRoutineHeading>(
        iText, [](TScriptParser& iParser) { return iParser.ParseHeadingText(); });
    if (!heading.NotCallable) {
      slot.Signature = MakeSignature(heading);
      slot.Name = heading.Name;
      slot.Callable = !heading.Placeholder;
    }
  } catch (const EScriptCompileError&) {
    // A heading that names an undeclared type holds its slot without a name.
    slot = TScriptMethodSlot{};
    slot.Callable = false;
  }
  iInterface->Methods.push_back(std::move(slot));
}

TScriptClassInfo* TScriptCompiler::DeclareClass(const QString& iName, const QString& iParent) {
  const TScriptClassInfo* parent = nullptr;
  if (!iParent.isEmpty()) {
    const TScriptType* parentType = FindType(iParent);
    if (!parentType || parentType->Kind != TScriptTypeKind::Class) return nullptr;
    parent = parentType->Class;
  }
  // The name is claimed first, so a duplicate is refused before any class or type object is
  // created.
  TScriptSymbol* symbol = fScope->Add(iName, TScriptSymbol::skType, {});
  if (!symbol) return nullptr;
  std::shared_ptr<TScriptClassInfo> info = NewClass(iName, parent);
  TScriptType* type = NewType(TScriptTypeKind::Class, iName);
  type->Class = info.get();
  info->Type = type;
  symbol->Type = type;
  return info.get();
}

// The member is appended as the last step, so a text that fails to parse leaves the class
// unchanged. An empty iSetter makes a property read-only: Assign refuses to write to it.
bool TScriptCompiler::DeclareClassMember(TScriptClassInfo* iClass, const QString& iText,
                                         TScriptNativeFn iCall, TScriptNativeFn iSetter, bool iDefault) {
  try {
    const bool isProperty = iText.trimmed().startsWith(QLatin1String("property"), Qt::CaseInsensitive);
    const TAstRoutineHeading heading =
        ScriptParseText<TAstRoutineHeading>(iText, [&](TScriptParser& iParser) {
          return isProperty ? iParser.ParsePropertyText() : iParser.ParseHeadingText();
        });
    TScriptClassMember member;
    member.Kind = isProperty                                     ? TScriptClassMember::mkProperty
                  : heading.Kind == TAstRoutineKind::Constructor ? TScriptClassMember::mkConstructor
                                                                 : TScriptClassMember::mkMethod;
    member.Name = heading.Name;
    auto signature = MakeSignature(heading);
    // A constructor heading names no result, so the class itself is put in as the result type and
    // the call yields an object of that class.
    if (member.Kind == TScriptClassMember::mkConstructor) signature->Result = iClass->Type;
    member.Signature = signature;
    member.Call = std::move(iCall);
    member.Setter = std::move(iSetter);
    member.IsDefault = iDefault;
    iClass->Members.push_back(std::move(member));
    return true;
  } catch (const EScriptCompileError& error) {
    AddMessage(TScriptMessage::mkWarning, {},
               QStringLiteral("Declaration not accepted: %1.%2 (%3)")
                   .arg(iClass->Name, iText.trimmed(), error.Message()));
    return false;
  }
}

// A syntax error rejects the unit as a whole, since there is then no tree to work from. Once it
// has parsed, each declaration stands alone: a failed one is reported and skipped, and the others
// stay declared even though the result is false.
bool TScriptCompiler::DeclareUnit(const QString& iText, const QString& iUnitName) {
  TAstProgram unit;
  try {
    unit = ScriptParseText<TAstProgram>(iText, [](TScriptParser& iParser) { return iParser.ParseUnit(); });
  } catch (const EScriptCompileError& error) {
    AddMessage(TScriptMessage::mkWarning, {},
               QStringLiteral("Unit %1 not accepted: (%2:%3) %4")
                   .arg(iUnitName)
                   .arg(error.Pos().Row)
                   .arg(error.Pos().Col)
                   .arg(error.Message()));
    return false;
  }
  bool accepted = true;
  for (const TAstDecl& decl : unit.Decls) {
    try {
      if (decl.Kind == TAstDeclKind::Routine) {
        const TAstRoutineHeading& heading = decl.Routine->Heading;
        auto native = std::make_unique<TScriptNativeRoutine>();
        native->Name = heading.Name;
        native->Signature = MakeSignature(heading);
        // With no binding for the name, Fn stays empty and the routine is declared all the same.
        if (const TScriptNativeFn* bound = fBindings.Function(heading.Name)) native->Fn = *bound;
        TScriptSymbol* symbol = AddSymbol(heading.Name, TScriptSymbol::skNative, heading.Pos);
        symbol->Native = native.get();
        symbol->Type = native->Signature->Result;
        fProgram.Natives.push_back(std::move(native));
      } else if (decl.Kind == TAstDeclKind::Var) {
        throw EScriptCompileError(decl.Pos, QStringLiteral("Variables cannot be declared by units"));
      } else {
        CompileDecl(decl, true);
      }
    } catch (const EScriptCompileError& error) {
      accepted = false;
      AddMessage(TScriptMessage::mkWarning, {},
                 QStringLiteral("Declaration of '%1' in unit %2 not accepted: (%3:%4) %5")
                     .arg(decl.Names.value(0), iUnitName)
                     .arg(error.Pos().Row)
                     .arg(error.Pos().Col)
                     .arg(error.Message()));
    }
  }
  return accepted;
}

// Lists interfaces in the order they were created, including those only declared in advance. The
// pointers remain owned by fProgram.
std::vector<const TScriptInterfaceInfo*> TScriptCompiler::InterfaceTypes() const {
  std::vector<const TScriptInterfaceInfo*> result;
  for (const auto& info : fProgram.Interfaces) result.push_back(info.get());
  return result;
}
