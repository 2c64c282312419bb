#pragma once

// The syntax tree of a script or a declaration text, as the parser reads it: names are not yet
// resolved and types not yet checked (that is the compiler's work).

#include "platform/script/TScriptPos.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

struct TAstExpr;
struct TAstStmt;
struct TAstType;
struct TAstRoutine;
using TAstExprPtr = std::unique_ptr<TAstExpr>;
using TAstStmtPtr = std::unique_ptr<TAstStmt>;
using TAstTypePtr = std::unique_ptr<TAstType>;

enum class TAstOp : std::uint8_t {
  None,
  // binary
  Add,
  Subtract,
  Multiply,
  Divide,  // "/"
  IntDiv,  // "div"
  Mod,
  And,
  Or,
  Xor,
  Shl,
  Shr,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  In,
  Is,
  As,
  // unary
  Negate,
  Plus,
  Not,
};

enum class TAstExprKind : std::uint8_t {
  Identifier,  // Name
  Integer,     // Int
  Float,       // Float
  String,      // Text (one character: also a character constant)
  Nil,
  Unary,       // Op, Left
  Binary,      // Op, Left, Right
  Call,        // Left (callee), Items (arguments); HasParens when written with "()"
  Index,       // Left, Items (indexes)
  Field,       // Left, Name
  SetLiteral,  // Items, each a Range or an expression ("[a, b..c]", also open-array arguments)
  Range,       // Left .. Right, inside a set literal
  AddressOf,   // "@" Left
  Deref,       // Left "^"
};

struct TAstExpr {
  TAstExprKind Kind = TAstExprKind::Identifier;
  TAstOp Op = TAstOp::None;
  TScriptPos Pos;
  QString Name;
  QString Text;
  std::int64_t Int = 0;
  double Float = 0;
  bool HasParens = false;
  int Depth = 1;  // height of the tree below and including this node
  TAstExprPtr Left;
  TAstExprPtr Right;
  std::vector<TAstExprPtr> Items;
};

enum class TAstParamMode : std::uint8_t { Value, Const, Var, Out };

struct TAstParam {
  TScriptPos Pos;
  QStringList Names;
  TAstParamMode Mode = TAstParamMode::Value;
  TAstTypePtr Type;  // null for an untyped var/out/const parameter
  TAstExprPtr Default;
};

enum class TAstRoutineKind : std::uint8_t { Procedure, Function, Constructor };

struct TAstRoutineHeading {
  TScriptPos Pos;
  TAstRoutineKind Kind = TAstRoutineKind::Procedure;
  QString Name;
  std::vector<TAstParam> Params;
  TAstTypePtr Result;
  bool Forward = false;
  bool External = false;
  bool Placeholder = false;  // holds an interface slot; never called
  bool NotCallable = false;  // holds an interface slot; cannot be called from scripts
  bool OfObject = false;     // procedural types: "procedure ... of object"
};

enum class TAstTypeKind : std::uint8_t {
  Named,       // Name
  Enum,        // Members
  Subrange,    // Low .. High
  Set,         // Element
  Array,       // Indexes (empty: dynamic or open array; "array of const": Element null), Element
  Record,      // Fields
  Procedural,  // Heading
  Interface,   // Parent, Guid, Methods
  Class,       // Parent (exception and other classes declared to scripts)
};

struct TAstField {
  TScriptPos Pos;
  QStringList Names;
  TAstTypePtr Type;
};

struct TAstType {
  TAstTypeKind Kind = TAstTypeKind::Named;
  TScriptPos Pos;
  QString Name;
  QStringList Members;
  std::vector<TScriptPos> MemberPos;
  TAstExprPtr Low;
  TAstExprPtr High;
  std::vector<TAstTypePtr> Indexes;
  TAstTypePtr Element;
  bool OfConst = false;
  std::vector<TAstField> Fields;
  std::unique_ptr<TAstRoutineHeading> Heading;
  QString Parent;
  QString Guid;
  std::vector<TAstRoutineHeading> Methods;
  bool InAdvance = false;  // "interface ['{GUID}'] forward": the name and GUID only
};

struct TAstCaseBranch {
  TScriptPos Pos;
  std::vector<TAstExprPtr> Labels;  // expressions or Range expressions
  TAstStmtPtr Body;
};

struct TAstExceptHandler {
  TScriptPos Pos;
  QString VarName;  // empty in "on EType do"
  QString TypeName;
  TAstStmtPtr Body;
};

enum class TAstStmtKind : std::uint8_t {
  Empty,
  Compound,  // Body
  Assign,    // Expr := Value
  Call,      // Expr
  If,        // Expr, Then, Else
  While,     // Expr, Then (body)
  Repeat,    // Body, Expr (until)
  For,       // Expr (variable), Value (from), Limit (to), Then (body), DownTo
  Case,      // Expr, Branches, ElseBody
  Try,       // Body; Handlers/ElseBody/ExceptBody (except) or FinallyBody
  Raise,     // Expr (may be null: re-raise)
  With,      // Items (objects), Then (body)
};

struct TAstStmt {
  TAstStmtKind Kind = TAstStmtKind::Empty;
  TScriptPos Pos;
  TScriptPos EndPos;  // "end" of compound statements and routine bodies
  TAstExprPtr Expr;
  TAstExprPtr Value;
  TAstExprPtr Limit;
  bool DownTo = false;
  TAstStmtPtr Then;
  TAstStmtPtr Else;
  std::vector<TAstStmtPtr> Body;
  std::vector<TAstCaseBranch> Branches;
  std::vector<TAstStmtPtr> ElseBody;
  bool HasExcept = false;
  bool HasFinally = false;
  std::vector<TAstExceptHandler> Handlers;
  std::vector<TAstStmtPtr> ExceptBody;
  std::vector<TAstStmtPtr> FinallyBody;
  std::vector<TAstExprPtr> Items;
};

enum class TAstDeclKind : std::uint8_t { Const, Type, Var, Routine };

struct TAstDecl {
  TAstDeclKind Kind = TAstDeclKind::Const;
  TScriptPos Pos;
  QStringList Names;  // one name except for "var a, b: T"
  TAstTypePtr Type;
  TAstExprPtr Value;  // constant value or variable initialiser
  std::unique_ptr<TAstRoutine> Routine;
};

struct TAstRoutine {
  TAstRoutineHeading Heading;
  std::vector<TAstDecl> Decls;
  TAstStmtPtr Body;  // null for forward and external declarations
};

// A script ("program X; uses ...; declarations begin ... end.") or a declaration unit of the
// scripting API ("unit X; declarations end.", routine headings without bodies).
struct TAstProgram {
  TScriptPos Pos;
  QString Name;
  bool IsUnit = false;
  std::vector<TAstDecl> Decls;
  TAstStmtPtr Main;  // null in a unit
};
