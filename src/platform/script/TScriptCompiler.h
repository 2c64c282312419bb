#pragma once

#include "platform/script/ScriptAst.h"
#include "platform/script/ScriptNodes.h"
#include "platform/script/TScriptBindings.h"
#include "platform/script/TScriptMessage.h"
#include "platform/script/TScriptProgram.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TScriptExec;

// The argument expressions of a call, as written.
using TAstArgs = std::vector<const TAstExpr*>;
TAstArgs ScriptAstArgs(const std::vector<TAstExprPtr>& iItems, std::size_t iFrom = 0);

// What a name stands for in a scope.
struct TScriptSymbol {
  enum TKind { skConst, skType, skGlobal, skLocal, skVarParam, skRoutine, skNative, skIntrinsic };

  TKind Kind = skConst;
  QString Name;
  TScriptPos Pos;
  const TScriptType* Type = nullptr;
  TScriptValue Value;  // constants
  int Slot = -1;       // variables
  TScriptRoutine* Routine = nullptr;
  TScriptNativeRoutine* Native = nullptr;
  int Intrinsic = 0;
};

// Names of one level (the engine's library, the host's declarations, the script's globals, a
// routine's locals), matched without regard to letter case.
class TScriptScope {
public:
  explicit TScriptScope(TScriptScope* iParent) : fParent(iParent) {}
  TScriptSymbol* Find(const QString& iName) const;  // here and in the outer scopes
  TScriptSymbol* FindLocal(const QString& iName) const;
  // Null when the name is already declared at this level.
  TScriptSymbol* Add(const QString& iName, TScriptSymbol::TKind iKind, const TScriptPos& iPos);
  TScriptScope* Parent() const { return fParent; }

private:
  TScriptScope* fParent;
  QHash<QString, TScriptSymbol*> fSymbols;
  std::vector<std::unique_ptr<TScriptSymbol>> fOwned;
};

// Turns syntax trees into a program: resolves every name to a slot, a routine or a declaration,
// checks and converts types, and picks the node for each operation. Also takes the declarations
// of the engine's library and of the host (by text, through the same parser as scripts).
class TScriptCompiler {
public:
  TScriptCompiler(TScriptProgram& iProgram, const TScriptBindings& iBindings,
                  QList<TScriptMessage>& oMessages);
  ~TScriptCompiler();
  TScriptCompiler(const TScriptCompiler&) = delete;
  TScriptCompiler& operator=(const TScriptCompiler&) = delete;

  // Host declarations (the engine's library first, then the units and plug-ins). Each answers
  // whether the declaration was accepted; a refused one leaves a warning.
  bool DeclareFunction(const QString& iText, TScriptNativeFn iFn, Ref<IInterface> iSelf);
  bool DeclareConstant(const QString& iName, const QString& iTypeName, const TScriptValue& iValue);
  bool DeclareType(const QString& iName, const QString& iText);
  bool DeclareType(const QString& iName, const TScriptType* iType);
  TScriptInterfaceInfo* DeclareInterface(const QString& iName, const QString& iParent, const TGUID& iGuid,
                                         bool iInAdvance);
  // A method slot of an interface from its heading; a heading that names an undeclared type leaves
  // a slot without a name (the method then cannot be called).
  void DeclareInterfaceMethod(TScriptInterfaceInfo* iInterface, const QString& iText);
  TScriptClassInfo* DeclareClass(const QString& iName, const QString& iParent);
  bool DeclareClassMember(TScriptClassInfo* iClass, const QString& iText, TScriptNativeFn iCall,
                          TScriptNativeFn iSetter = {}, bool iDefault = false);
  // Declarations of a unit text ("unit X; const ...; type ...; function ...; end.").
  bool DeclareUnit(const QString& iText, const QString& iUnitName);
  const TScriptType* FindType(const QString& iName) const;
  std::vector<const TScriptInterfaceInfo*> InterfaceTypes() const;
  // Declarations go to the engine's library until BeginHost, then to the host's level until
  // BeginScript; what follows belongs to the script.
  void BeginHost();
  void BeginScript();

  // Compiles a script; errors become messages. False when there were errors.
  bool CompileProgram(const TAstProgram& iProgram);

  void AddMessage(TScriptMessage::TKind iKind, const TScriptPos& iPos, const QString& iText);
  bool HasErrors() const { return fErrorCount > 0; }

private:
  friend class TScriptCompilerAccess;
  struct TRoutineContext;
  struct TResolved;
  class TRoutineScope;

  // Scopes and symbols
  TScriptScope& CurrentScope() const;
  TScriptSymbol* AddSymbol(const QString& iName, TScriptSymbol::TKind iKind, const TScriptPos& iPos);
  TScriptSymbol* Lookup(const QString& iName, const TScriptPos& iPos) const;
  TScriptType* NewType(TScriptTypeKind iKind, const QString& iName = {});
  void DeclareBuiltinTypes();
  void DeclareIntrinsics();
  std::shared_ptr<TScriptClassInfo> NewClass(const QString& iName, const TScriptClassInfo* iParent);

  // Declarations
  void CompileDecl(const TAstDecl& iDecl, bool iGlobal);
  void CompileConstDecl(const TAstDecl& iDecl, bool iGlobal);
  void CompileTypeDecl(const TAstDecl& iDecl);
  void CompileVarDecl(const TAstDecl& iDecl, bool iGlobal);
  void DeclareRoutine(const TAstRoutine& iRoutine);
  void CompileRoutineBody(const TAstRoutine& iRoutine, TScriptRoutine* iTarget);
  void CompileMain(const TAstStmt& iBody);
  std::shared_ptr<TScriptSignature> MakeSignature(const TAstRoutineHeading& iHeading);
  int AllocLocal(const TScriptType* iType);

  // Types
  const TScriptType* MakeType(const TAstType& iType, const QString& iName = {});
  const TScriptType* ResolveTypeName(const QString& iName, const TScriptPos& iPos) const;
  const TScriptType* MakeEnumType(const TAstType& iType, const QString& iName);
  const TScriptType* MakeSubrangeType(const TAstType& iType, const QString& iName);
  const TScriptType* MakeArrayType(const TAstType& iType, const QString& iName);
  const TScriptType* MakeInterfaceType(const TAstType& iType, const QString& iName);
  const TScriptType* OpenArrayOf(const TScriptType* iElement);
  const TScriptType* SetOf(const TScriptType* iElement, const TScriptPos& iPos);
  bool SameType(const TScriptType* iA, const TScriptType* iB) const;
  bool CanConvert(const TScriptType* iFrom, const TScriptType* iTo, const TScriptExpr* iExpr) const;
  TScriptExprPtr Convert(TScriptExprPtr iExpr, const TScriptType* iTo, const TScriptPos& iPos);
  TScriptExprPtr Cast(TScriptExprPtr iExpr, const TScriptType* iTo, const TScriptPos& iPos);
  [[noreturn]] void TypeMismatch(const TScriptType* iFrom, const TScriptType* iTo,
                                 const TScriptPos& iPos) const;

  // Expressions
  TScriptExprPtr Expr(const TAstExpr& iExpr, const TScriptType* iExpected = nullptr);
  TScriptExprPtr ExprOf(const TAstExpr& iExpr, const TScriptType* iType);  // converted to the type
  TScriptExprPtr ConstExpr(const TAstExpr& iExpr, const TScriptType* iExpected = nullptr);
  TScriptValue ConstValue(const TAstExpr& iExpr, const TScriptType* iExpected, const TScriptType** oType);
  TScriptExprPtr Constant(const TScriptType* iType, const TScriptPos& iPos, TScriptValue iValue);
  TScriptExprPtr Fold(TScriptExprPtr iExpr);
  TScriptExprPtr Binary(const TAstExpr& iExpr);
  TScriptExprPtr Arithmetic(TAstOp iOp, const TScriptPos& iPos, TScriptExprPtr iLeft, TScriptExprPtr iRight);
  TScriptExprPtr Comparison(TAstOp iOp, const TScriptPos& iPos, TScriptExprPtr iLeft, TScriptExprPtr iRight);
  TScriptExprPtr Unary(const TAstExpr& iExpr);
  TScriptExprPtr SetLiteral(const TAstExpr& iExpr, const TScriptType* iExpected);
  TScriptExprPtr ArrayLiteral(const TAstExpr& iExpr, const TScriptType* iOpenArray);
  TScriptExprPtr IsAs(const TAstExpr& iExpr);

  // Names, members and calls
  TResolved Resolve(const TAstExpr& iExpr);
  TResolved ResolveMember(TResolved iBase, const TAstExpr& iField);
  TScriptExprPtr ValueOf(TResolved iResolved, const TScriptPos& iPos, const TScriptType* iExpected);
  TScriptExprPtr Call(TResolved iCallee, const TAstArgs& iArgs, const TScriptPos& iPos, bool iAsStatement,
                      TScriptStmtPtr* oStatement);
  TScriptExprList Arguments(const TScriptSignature& iSignature, const TAstArgs& iArgs, const QString& iName,
                            const TScriptPos& iPos);
  TScriptExprPtr Index(const TAstExpr& iExpr);
  TScriptExprPtr ProcValue(const TResolved& iResolved, const TScriptType* iType, const TScriptPos& iPos);
  TScriptExprPtr Designator(const TAstExpr& iExpr);  // writable
  TScriptExprPtr VariableExpr(const TScriptSymbol& iSymbol, const TScriptPos& iPos);

  // Intrinsics
  TScriptExprPtr Intrinsic(int iId, const TAstArgs& iArgs, const TScriptPos& iPos, bool iAsStatement,
                           TScriptStmtPtr* oStatement);

  // Statements
  TScriptStmtPtr Stmt(const TAstStmt& iStmt);
  TScriptStmtPtr Block(const std::vector<TAstStmtPtr>& iBody, const TScriptPos& iPos);
  TScriptStmtPtr Assign(const TAstStmt& iStmt);
  TScriptStmtPtr AssignTo(TScriptExprPtr iTarget, TScriptExprPtr iValue, const TScriptPos& iPos);
  TScriptStmtPtr CallStmt(const TAstExpr& iExpr);
  TScriptStmtPtr For(const TAstStmt& iStmt);
  TScriptStmtPtr Case(const TAstStmt& iStmt);
  TScriptStmtPtr Try(const TAstStmt& iStmt);
  TScriptStmtPtr Raise(const TAstStmt& iStmt);

  TScriptExec& FoldExec();

  TScriptProgram& fProgram;
  const TScriptBindings& fBindings;
  QList<TScriptMessage>& fMessages;
  int fErrorCount = 0;
  std::unique_ptr<TScriptScope> fSystemScope;
  std::unique_ptr<TScriptScope> fHostScope;
  std::unique_ptr<TScriptScope> fGlobalScope;
  TScriptScope* fScope = nullptr;
  TRoutineContext* fRoutine = nullptr;  // the routine being compiled, null at program level
  std::unique_ptr<TScriptExec> fFoldExec;
  int fLoopDepth = 0;
  int fExceptDepth = 0;
  int fNesting = 0;

public:
  // Builtin types the compiler and the engine's library refer to.
  const TScriptType* tInteger = nullptr;
  const TScriptType* tInt64 = nullptr;
  const TScriptType* tCardinal = nullptr;
  const TScriptType* tByte = nullptr;
  const TScriptType* tWord = nullptr;
  const TScriptType* tDouble = nullptr;
  const TScriptType* tSingle = nullptr;
  const TScriptType* tBoolean = nullptr;
  const TScriptType* tChar = nullptr;
  const TScriptType* tString = nullptr;
  const TScriptType* tAnsiString = nullptr;
  const TScriptType* tVariant = nullptr;
  const TScriptType* tPointer = nullptr;
  const TScriptType* tNil = nullptr;
  const TScriptType* tGuid = nullptr;
  const TScriptType* tVoid = nullptr;
  const TScriptType* tUnknown = nullptr;  // IUnknown
  const TScriptType* tObject = nullptr;   // TObject
  const TScriptType* tException = nullptr;
  const TScriptType* tVariantArray = nullptr;  // array of const
};
