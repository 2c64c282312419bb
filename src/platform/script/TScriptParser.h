#pragma once

#include "platform/script/ScriptAst.h"
#include "platform/script/TScriptSourceReader.h"
#include "platform/script/TScriptToken.h"

// Reads scripts, declaration units and the declaration texts of the scripting API into syntax
// trees. One parser serves all three, so that a declaration means the same wherever it is written.
// Faults raise EScriptCompileError; nesting is bounded.
class TScriptParser {
public:
  explicit TScriptParser(TScriptSourceReader& iReader);

  // A script: declarations and a main block, nothing after "end.".
  TAstProgram ParseProgram();
  // A declaration unit: "unit Name;" declarations (routine headings only) "end.".
  TAstProgram ParseUnit();
  // One routine heading, as in "function Foo(a: integer): string;" (the ";" optional).
  TAstRoutineHeading ParseHeadingText();
  // One type, as in "(a, b, c)" or "set of TFoo" or "record A: integer; end".
  TAstTypePtr ParseTypeText();
  // A property of a native class, as in "property Strings[Index: Integer]: string": read as a
  // function heading whose parameters are the index parameters and whose result is the type.
  TAstRoutineHeading ParsePropertyText();

private:
  class TNestingGuard;

  // Tokens
  void Advance();
  [[noreturn]] void Expected(const QString& iWhat) const;
  void Expect(TScriptPunct iSymbol);
  void Expect(TScriptKeyword iKeyword);
  bool Accept(TScriptPunct iSymbol);
  bool Accept(TScriptKeyword iKeyword);
  QString ExpectIdentifier();
  bool IsDirectiveWord(const char* iWord) const;
  void ExpectEnd();

  // Declarations
  void ParseDeclarations(std::vector<TAstDecl>& oDecls, bool iInRoutine, bool iHeadingsOnly);
  void ParseConstSection(std::vector<TAstDecl>& oDecls);
  void ParseTypeSection(std::vector<TAstDecl>& oDecls);
  void ParseVarSection(std::vector<TAstDecl>& oDecls);
  TAstDecl ParseRoutine(bool iHeadingOnly);
  TAstRoutineHeading ParseHeading(bool iAnonymous);
  void ParseParams(std::vector<TAstParam>& oParams);
  TAstTypePtr ParseParamType();
  void ParseHeadingDirectives(TAstRoutineHeading& ioHeading, bool iRequireSemicolon);

  // Types
  TAstTypePtr ParseType();
  TAstTypePtr ParseRecordType(const TScriptPos& iPos);
  TAstTypePtr ParseInterfaceType(const TScriptPos& iPos);

  // Statements
  TAstStmtPtr ParseStatement();
  void ParseStatementList(std::vector<TAstStmtPtr>& oList, TScriptKeyword iEnd1,
                          TScriptKeyword iEnd2 = TScriptKeyword::None,
                          TScriptKeyword iEnd3 = TScriptKeyword::None);
  TAstStmtPtr ParseCompound();
  TAstStmtPtr ParseIf();
  TAstStmtPtr ParseWhile();
  TAstStmtPtr ParseRepeat();
  TAstStmtPtr ParseFor();
  TAstStmtPtr ParseCase();
  TAstStmtPtr ParseTry();
  TAstStmtPtr ParseWith();

  // Expressions
  TAstExprPtr ParseExpression();
  TAstExprPtr ParseSimpleExpression();
  TAstExprPtr ParseTerm();
  TAstExprPtr ParseFactor();
  TAstExprPtr ParsePostfix(TAstExprPtr iExpr);
  TAstExprPtr ParseSetLiteral();
  TAstExprPtr MakeBinary(TAstOp iOp, const TScriptPos& iPos, TAstExprPtr iLeft, TAstExprPtr iRight);

  TScriptSourceReader& fReader;
  TScriptToken fToken;
  int fNesting = 0;
};
