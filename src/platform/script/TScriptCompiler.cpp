/*
 * Builds the runnable program from a parsed script: declarations become symbols in nested scopes,
 * while routines, types and global variables are registered in fProgram. Names are searched from
 * fScope outwards through script, host and library levels, so an inner declaration hides an outer
 * one of the same name. A step that fails throws EScriptCompileError; CompileProgram catches it
 * for one declaration or body, records a message and carries on with the next. Headings come
 * first, then routine bodies, then the main block. The constructor fills the library level, after
 * which BeginHost and BeginScript redirect new declarations.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptIntrinsics.h"
#include "platform/script/ScriptStatementNodes.h"
#include "platform/script/TScriptCompilerContext.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptParser.h"
#include "platform/script/TScriptSourceReader.h"

// Looks at this level only, so a duplicate check is not disturbed by the same name in an outer
// level.
TScriptSymbol* TScriptScope::FindLocal(const QString& iName) const {
  return fSymbols.value(iName.toUpper(), nullptr);
}

TScriptSymbol* TScriptScope::Find(const QString& iName) const {
  // Add folds its keys the same way, so "Count" and "COUNT" share one entry; folding once here
  // serves every level of the walk.
  const QString key = iName.toUpper();
  for (const TScriptScope* scope = this; scope; scope = scope->fParent)
    if (TScriptSymbol* symbol = scope->fSymbols.value(key, nullptr)) return symbol;
  return nullptr;
}

TScriptSymbol* TScriptScope::Add(const QString& iName, TScriptSymbol::TKind iKind, const TScriptPos& iPos) {
  const QString key = iName.toUpper();
  if (fSymbols.contains(key)) return nullptr;
  auto symbol = std::make_unique<TScriptSymbol>();
  symbol->Kind = iKind;
  symbol->Name = iName;
  symbol->Pos = iPos;
  TScriptSymbol* result = symbol.get();
  // The symbol is a separate heap object, so the plain pointers in the hash and at the callers
  // stay valid when fOwned grows, for as long as the scope lives.
  fOwned.push_back(std::move(symbol));
  fSymbols.insert(key, result);
  return result;
}

TScriptCompiler::TScriptCompiler(TScriptProgram& iProgram, const TScriptBindings& iBindings,
                                 QList<TScriptMessage>& oMessages)
    : fProgram(iProgram), fBindings(iBindings), fMessages(oMessages) {
  // Each scope keeps a plain pointer to its parent, so the outer levels have to be created first.
  fSystemScope = std::make_unique<TScriptScope>(nullptr);
  fHostScope = std::make_unique<TScriptScope>(fSystemScope.get());
  fGlobalScope = std::make_unique<TScriptScope>(fHostScope.get());
  // AddSymbol writes to whatever level fScope points to, so the library level is selected before
  // the builtin declarations run.
  fScope = fSystemScope.get();
  for (const auto& binding : iBindings.OwnedInterfaces()) fProgram.OwnedBindings.push_back(binding);
  DeclareBuiltinTypes();
  DeclareIntrinsics();
}

// Defined here and not in the header because destroying fFoldExec needs the complete TScriptExec,
// which the header only declares.
TScriptCompiler::~TScriptCompiler() = default;

void TScriptCompiler::BeginHost() {
  fScope = fHostScope.get();
}

void TScriptCompiler::BeginScript() {
  fScope = fGlobalScope.get();
}

void TScriptCompiler::AddMessage(TScriptMessage::TKind iKind, const TScriptPos& iPos, const QString& iText) {
  // Counted before the limit is checked: an error beyond kMaxMessages is not stored, but HasErrors
  // and CompileProgram still take it into account.
  if (iKind == TScriptMessage::mkError) ++fErrorCount;
  if (fMessages.size() >= ScriptLimits::kMaxMessages) return;
  TScriptMessage message;
  message.Kind = iKind;
  message.Pos = iPos;
  message.FileName = fProgram.FileName(iPos.File);
  message.Text = iText;
  fMessages.append(message);
}

TScriptScope& TScriptCompiler::CurrentScope() const {
  return *fScope;
}

// Throws on a duplicate and so never returns null; callers use the result without a check.
TScriptSymbol* TScriptCompiler::AddSymbol(const QString& iName, TScriptSymbol::TKind iKind,
                                          const TScriptPos& iPos) {
  TScriptSymbol* symbol = fScope->Add(iName, iKind, iPos);
  if (!symbol) throw EScriptCompileError(iPos, QStringLiteral("Duplicate identifier '%1'").arg(iName));
  return symbol;
}

TScriptSymbol* TScriptCompiler::Lookup(const QString& iName, const TScriptPos& iPos) const {
  TScriptSymbol* symbol = fScope->Find(iName);
  if (!symbol) throw EScriptCompileError(iPos, QStringLiteral("Unknown identifier '%1'").arg(iName));
  return symbol;
}

// The program owns the type, so symbols, slots and signatures can refer to it by plain pointer
// while the program exists.
TScriptType* TScriptCompiler::NewType(TScriptTypeKind iKind, const QString& iName) {
  fProgram.Types.push_back(std::make_unique<TScriptType>(iKind, iName));
  return fProgram.Types.back().get();
}

std::shared_ptr<TScriptClassInfo> TScriptCompiler::NewClass(const QString& iName,
                                                            const TScriptClassInfo* iParent) {
  auto info = std::make_shared<TScriptClassInfo>();
  info->Name = iName;
  // Parent needs the shared pointer that belongs to iParent, so it is searched for among the
  // program's classes; a null iParent leaves the class without a parent.
  for (const auto& existing : fProgram.Classes)
    if (existing.get() == iParent) info->Parent = existing;
  fProgram.Classes.push_back(info);
  // Call later finds the class of a constructor through this index, so the key must stay the
  // upper-case name.
  fProgram.ClassIndex.insert(iName.toUpper(), info);
  return info;
}

TScriptExec& TScriptCompiler::FoldExec() {
  if (!fFoldExec) fFoldExec = std::make_unique<TScriptExec>(fProgram, nullptr);
  return *fFoldExec;
}

// Needs fRoutine, so it may be called only while a TRoutineScope is alive. The new slot is the
// last of the frame: if the frame size is now 3, the slot is 2.
int TScriptCompiler::AllocLocal(const TScriptType* iType) {
  fRoutine->Routine->SlotTypes.push_back(iType);
  return fRoutine->Routine->FrameSize() - 1;
}

bool TScriptCompiler::CompileProgram(const TAstProgram& iProgram) {
  fScope = fGlobalScope.get();
  // Declarations in order; routine bodies after all headings, so that routines may call each other
  // without forward declarations.
  std::vector<std::pair<const TAstRoutine*, TScriptRoutine*>> bodies;
  for (const TAstDecl& decl : iProgram.Decls) {
    // Once this many errors have occurred the message list is full and further ones would be
    // dropped, so compiling stops.
    if (fErrorCount >= ScriptLimits::kMaxMessages) break;
    // A heading that throws never reaches bodies, so its body is skipped and the loop goes on with
    // the next declaration.
    try {
      if (decl.Kind == TAstDeclKind::Routine) {
        DeclareRoutine(*decl.Routine);
        if (decl.Routine->Body) {
          // When the heading was declared forward earlier, DeclareRoutine adds nothing and this
          // finds the earlier symbol, so the body is attached to the routine that callers already
          // refer to.
          TScriptSymbol* symbol = fScope->FindLocal(decl.Routine->Heading.Name);
          bodies.emplace_back(decl.Routine.get(), symbol->Routine);
        }
      } else {
        CompileDecl(decl, true);
      }
    } catch (const EScriptCompileError& error) {
      AddMessage(TScriptMessage::mkError, error.Pos(), error.Message());
    }
  }
  for (const auto& [ast, routine] : bodies) {
    if (fErrorCount >= ScriptLimits::kMaxMessages) break;
    try {
      CompileRoutineBody(*ast, routine);
    } catch (const EScriptCompileError& error) {
      AddMessage(TScriptMessage::mkError, error.Pos(), error.Message());
    }
  }
  // Body is filled in by CompileRoutineBody, so this check has to follow the loop above.
  for (const auto& routine : fProgram.Routines)
    if (routine->Forward && !routine->Body)
      AddMessage(TScriptMessage::mkError, routine->Pos,
                 QStringLiteral("Unsatisfied forward declaration: '%1'").arg(routine->Name));
  if (iProgram.Main && fErrorCount < ScriptLimits::kMaxMessages) {
    try {
      CompileMain(*iProgram.Main);
    } catch (const EScriptCompileError& error) {
      AddMessage(TScriptMessage::mkError, error.Pos(), error.Message());
    }
  }
  return fErrorCount == 0;
}

void TScriptCompiler::CompileDecl(const TAstDecl& iDecl, bool iGlobal) {
  switch (iDecl.Kind) {
    case TAstDeclKind::Const:
      CompileConstDecl(iDecl, iGlobal);
      break;
    case TAstDeclKind::Type:
      CompileTypeDecl(iDecl);
      break;
    case TAstDeclKind::Var:
      CompileVarDecl(iDecl, iGlobal);
      break;
    case TAstDeclKind::Routine:
      DeclareRoutine(*iDecl.Routine);
      break;
  }
}

void TScriptCompiler::CompileConstDecl(const TAstDecl& iDecl, bool iGlobal) {
  // Without a declared type the constant takes the type that ConstValue reports for its value.
  const TScriptType* declared = iDecl.Type ? MakeType(*iDecl.Type) : nullptr;
  const TScriptType* type = nullptr;
  TScriptValue value = ConstValue(*iDecl.Value, declared, &type);
  (void)iGlobal;
  // Added only after the value has been evaluated, so a constant cannot refer to itself in its own
  // value.
  TScriptSymbol* symbol = AddSymbol(iDecl.Names[0], TScriptSymbol::skConst, iDecl.Pos);
  symbol->Type = declared ? declared : type;
  symbol->Value = std::move(value);
}

void TScriptCompiler::CompileTypeDecl(const TAstDecl& iDecl) {
  const QString& name = iDecl.Names[0];
  // An interface may already have a symbol at this level, so it passes here and is judged after
  // MakeType.
  if (fScope->FindLocal(name) && !(iDecl.Type->Kind == TAstTypeKind::Interface))
    throw EScriptCompileError(iDecl.Pos, QStringLiteral("Duplicate identifier '%1'").arg(name));
  const TScriptType* type = MakeType(*iDecl.Type, name);
  // A name that is present by now must stand for the very type MakeType returned; the symbol is
  // then complete and nothing is added.
  if (TScriptSymbol* existing = fScope->FindLocal(name)) {
    if (existing->Kind == TScriptSymbol::skType && existing->Type == type) return;
    throw EScriptCompileError(iDecl.Pos, QStringLiteral("Duplicate identifier '%1'").arg(name));
  }
  AddSymbol(name, TScriptSymbol::skType, iDecl.Pos)->Type = type;
}

void TScriptCompiler::CompileVarDecl(const TAstDecl& iDecl, bool iGlobal) {
  const TScriptType* type = MakeType(*iDecl.Type);
  if (type->Kind == TScriptTypeKind::OpenArray || type->Kind == TScriptTypeKind::Void)
    throw EScriptCompileError(
        iDecl.Pos, QStringLiteral("Type '%1' cannot be used for variables").arg(type->DisplayName()));
  // In a declaration of several names each one gets its own slot and its own initialising
  // statement, because a node tree has a single owner.
  for (const QString& name : iDecl.Names) {
    TScriptSymbol* symbol =
        AddSymbol(name, iGlobal ? TScriptSymbol::skGlobal : TScriptSymbol::skLocal, iDecl.Pos);
    symbol->Type = type;
    if (iGlobal) {
      fProgram.GlobalTypes.push_back(type);
      // The slot is the index in GlobalTypes: the first global gets 0, the second 1.
      symbol->Slot = static_cast<int>(fProgram.GlobalTypes.size()) - 1;
    } else {
      symbol->Slot = AllocLocal(type);
    }
    if (iDecl.Value) {
      TScriptExprPtr target = VariableExpr(*symbol, iDecl.Pos);
      TScriptStmtPtr init = AssignTo(std::move(target), ConstExpr(*iDecl.Value, type), iDecl.Pos);
      // Global initialisers are collected in the program; those of locals wait in the routine's
      // context until CompileRoutineBody puts them ahead of its statements.
      if (iGlobal) {
        fProgram.GlobalInits.push_back(std::move(init));
      } else {
        fRoutine->Inits.push_back(std::move(init));
      }
    }
  }
}

std::shared_ptr<TScriptSignature> TScriptCompiler::MakeSignature(const TAstRoutineHeading& iHeading) {
  auto signature = std::make_shared<TScriptSignature>();
  for (const TAstParam& param : iHeading.Params) {
    // Stays null for an untyped parameter, which Arguments and CompileRoutineBody treat as passed
    // by reference.
    const TScriptType* type = nullptr;
    if (param.Type) {
      // An array without index ranges is an open array when it stands directly in a parameter
      // list, so it is caught before MakeType sees it.
      if (param.Type->Kind == TAstTypeKind::Array && param.Type->Indexes.empty()) {
        type = param.Type->OfConst ? tVariantArray : OpenArrayOf(MakeType(*param.Type->Element));
      } else {
        type = MakeType(*param.Type);
      }
    }
    TScriptValue defaultValue;
    if (param.Default) defaultValue = ConstValue(*param.Default, type, nullptr);
    for (const QString& name : param.Names) {
      TScriptParam info;
      info.Name = name;
      info.Type = type;
      // The mode is carried over by number, so the values on both sides must keep matching.
      info.Mode = static_cast<TScriptParamMode>(param.Mode);
      info.HasDefault = param.Default != nullptr;
      info.Default = defaultValue;
      signature->Params.push_back(std::move(info));
    }
  }
  if (iHeading.Result) signature->Result = MakeType(*iHeading.Result);
  return signature;
}

namespace {

// Types are compared by address, so both headings must lead to the same type object. Parameter
// names and default values may differ.
bool ScriptSameSignature(const TScriptSignature& iA, const TScriptSignature& iB) {
  if (iA.Params.size() != iB.Params.size() || iA.Result != iB.Result) return false;
  for (std::size_t i = 0; i < iA.Params.size(); ++i)
    if (iA.Params[i].Type != iB.Params[i].Type || iA.Params[i].Mode != iB.Params[i].Mode) return false;
  return true;
}

}  // namespace

void TScriptCompiler::DeclareRoutine(const TAstRoutine& iRoutine) {
  const TAstRoutineHeading& heading = iRoutine.Heading;
  if (heading.External)
    throw EScriptCompileError(heading.Pos, QStringLiteral("External routines are not supported"));
  std::shared_ptr<TScriptSignature> signature = MakeSignature(heading);
  // A matching body adds nothing: the routine keeps the signature of its forward heading, and
  // CompileRoutineBody takes the parameter names from there.
  if (TScriptSymbol* existing = fScope->FindLocal(heading.Name)) {
    // The body of a routine declared forward.
    if (existing->Kind == TScriptSymbol::skRoutine && existing->Routine->Forward &&
        !existing->Routine->Body && iRoutine.Body &&
        ScriptSameSignature(*existing->Routine->Signature, *signature))
      return;
    throw EScriptCompileError(heading.Pos, QStringLiteral("Duplicate identifier '%1'").arg(heading.Name));
  }
  auto routine = std::make_unique<TScriptRoutine>();
  routine->Name = heading.Name;
  routine->Pos = heading.Pos;
  routine->Signature = signature;
  routine->Forward = heading.Forward;
  TScriptSymbol* symbol = AddSymbol(heading.Name, TScriptSymbol::skRoutine, heading.Pos);
  symbol->Routine = routine.get();
  fProgram.RoutineIndex.insert(heading.Name.toUpper(), routine.get());
  // Moving the owner leaves the routine at its address, so the pointers stored just above stay
  // valid.
  fProgram.Routines.push_back(std::move(routine));
}

void TScriptCompiler::CompileRoutineBody(const TAstRoutine& iRoutine, TScriptRoutine* iTarget) {
  TRoutineContext context;
  context.Routine = iTarget;
  context.Scope = std::make_unique<TScriptScope>(fGlobalScope.get());
  context.Name = iRoutine.Heading.Name;
  // Puts back the previous scope and routine on leaving, also when a statement throws.
  TRoutineScope routineScope(*this, context);

  // Slots are handed out in order: parameters first, then Result, then locals. A function with
  // parameters A and B has them in 0 and 1, its Result in 2 and its first local in 3.
  iTarget->SlotTypes.clear();
  const TScriptSignature& signature = *iTarget->Signature;
  for (const TScriptParam& param : signature.Params) {
    const bool byRef = param.ByRef() || !param.Type;
    TScriptSymbol* symbol = AddSymbol(param.Name, byRef ? TScriptSymbol::skVarParam : TScriptSymbol::skLocal,
                                      iRoutine.Heading.Pos);
    symbol->Type = param.Type ? param.Type : tVariant;
    // A null slot type marks a slot that refers to the caller's variable and has no value of its
    // own.
    symbol->Slot = AllocLocal(byRef ? nullptr : param.Type);
  }
  if (signature.Result) {
    // Result is an ordinary symbol of this scope, so a parameter or local of that name is reported
    // as a duplicate.
    TScriptSymbol* result = AddSymbol(QStringLiteral("Result"), TScriptSymbol::skLocal, iRoutine.Heading.Pos);
    result->Type = signature.Result;
    result->Slot = AllocLocal(signature.Result);
    iTarget->ResultSlot = result->Slot;
    context.ResultSlot = result->Slot;
    context.ResultType = signature.Result;
  }
  for (const TAstDecl& decl : iRoutine.Decls) CompileDecl(decl, false);
  TScriptStmtList body;
  for (TScriptStmtPtr& init : context.Inits) body.push_back(std::move(init));
  body.push_back(Stmt(*iRoutine.Body));
  // Set last, so a body that fails to compile leaves Body null.
  iTarget->Body = std::make_unique<TScriptBlockStmt>(iRoutine.Body->Pos, std::move(body));
}

void TScriptCompiler::CompileMain(const TAstStmt& iBody) {
  auto main = std::make_unique<TScriptRoutine>();
  // Gets neither a symbol nor an entry in RoutineIndex, so scripts cannot call it by this name and
  // a script routine named "main" does not clash with it.
  main->Name = QStringLiteral("main");
  main->Pos = iBody.Pos;
  main->Signature = std::make_shared<TScriptSignature>();
  TScriptRoutine* target = main.get();
  fProgram.Main = target;
  fProgram.Routines.push_back(std::move(main));
  TRoutineContext context;
  context.Routine = target;
  context.Scope = std::make_unique<TScriptScope>(fGlobalScope.get());
  // Gives the block a frame of its own, so AllocLocal works inside it; the script's variables
  // remain globals.
  TRoutineScope routineScope(*this, context);
  target->Body = Stmt(iBody);
}
