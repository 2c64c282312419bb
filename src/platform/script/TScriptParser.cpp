/*
 * Builds syntax trees from tokens by recursive descent with one token of look-ahead: fToken is the
 * next unread token, and a parse method starts at the first token of its construct and stops at
 * the first one after it. Accept takes a token if it fits, Expect demands it, and Expected throws,
 * so the first error ends the parse. ParseProgram and ParseUnit read whole sources, mostly through
 * ParseDeclarations, while ParseHeadingText, ParsePropertyText and ParseTypeText read one short
 * text each. All five finish with ExpectEnd, so nothing may follow. Names are recorded here, not
 * looked up.
 */
#include "platform/script/TScriptParser.h"

#include "platform/script/TScriptParserNesting.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptStack.h"
#include "platform/script/TScriptLimits.h"

TScriptParser::TScriptParser(TScriptSourceReader& iReader) : fReader(iReader) {
  // The parse methods look at fToken before they read, so it must be filled first. A fault in the
  // first token therefore throws from the constructor.
  Advance();
}

void TScriptParser::Advance() {
  fToken = fReader.Next();
}

// Never returns: it throws at the position of the unread token, so callers need no return after
// it.
void TScriptParser::Expected(const QString& iWhat) const {
  throw EScriptCompileError(fToken.Pos,
                            QStringLiteral("%1 expected but %2 found").arg(iWhat, fToken.Describe()));
}

void TScriptParser::Expect(TScriptPunct iSymbol) {
  if (!fToken.Is(iSymbol)) Expected(QStringLiteral("'%1'").arg(QLatin1String(ScriptPunctText(iSymbol))));
  Advance();
}

void TScriptParser::Expect(TScriptKeyword iKeyword) {
  if (!fToken.Is(iKeyword)) Expected(QStringLiteral("'%1'").arg(QLatin1String(ScriptKeywordText(iKeyword))));
  Advance();
}

// On false fToken is untouched, so callers can try one alternative after another.
bool TScriptParser::Accept(TScriptPunct iSymbol) {
  if (!fToken.Is(iSymbol)) return false;
  Advance();
  return true;
}

bool TScriptParser::Accept(TScriptKeyword iKeyword) {
  if (!fToken.Is(iKeyword)) return false;
  Advance();
  return true;
}

QString TScriptParser::ExpectIdentifier() {
  if (fToken.Kind != TScriptTokenKind::Identifier) Expected(QStringLiteral("Identifier"));
  // Copied first, since Advance overwrites fToken. Keywords have a token kind of their own and are
  // refused as names by the test above.
  QString name = fToken.Text;
  Advance();
  return name;
}

// Directive words arrive as plain identifiers, so they stay usable as names elsewhere. Only looks:
// the caller has to advance past the word.
bool TScriptParser::IsDirectiveWord(const char* iWord) const {
  return fToken.Kind == TScriptTokenKind::Identifier &&
         fToken.Text.compare(QLatin1String(iWord), Qt::CaseInsensitive) == 0;
}

void TScriptParser::ExpectEnd() {
  if (fToken.Kind != TScriptTokenKind::End) Expected(QStringLiteral("End of file"));
}

TAstProgram TScriptParser::ParseProgram() {
  TAstProgram program;
  program.Pos = fToken.Pos;
  if (Accept(TScriptKeyword::Program)) {
    program.Name = ExpectIdentifier();
    Expect(TScriptPunct::Semicolon);
  }
  if (Accept(TScriptKeyword::Uses)) {
    // The names of a uses clause are checked for form and dropped; the tree keeps none of them.
    do ExpectIdentifier();
    while (Accept(TScriptPunct::Comma));
    Expect(TScriptPunct::Semicolon);
  }
  ParseDeclarations(program.Decls, false, false);
  // ParseDeclarations stops without complaint at a token that opens no section, so a misspelt
  // section word is reported here, as a missing 'begin'.
  if (!fToken.Is(TScriptKeyword::Begin)) Expected(QStringLiteral("'begin'"));
  program.Main = ParseCompound();
  Expect(TScriptPunct::Dot);
  ExpectEnd();
  return program;
}

TAstProgram TScriptParser::ParseUnit() {
  TAstProgram program;
  program.IsUnit = true;
  program.Pos = fToken.Pos;
  Expect(TScriptKeyword::Unit);
  program.Name = ExpectIdentifier();
  Expect(TScriptPunct::Semicolon);
  // Declarations follow the unit's name directly, with no interface or implementation sections,
  // and routines are headings without bodies: 'unit U; function F: Integer; end.' is complete.
  ParseDeclarations(program.Decls, false, true);
  Expect(TScriptKeyword::End);
  Expect(TScriptPunct::Dot);
  ExpectEnd();
  return program;
}

TAstRoutineHeading TScriptParser::ParseHeadingText() {
  // Tested ahead of ParseHeading, whose own error would name 'procedure' alone.
  if (!fToken.Is(TScriptKeyword::Procedure) && !fToken.Is(TScriptKeyword::Function) &&
      !fToken.Is(TScriptKeyword::Constructor))
    Expected(QStringLiteral("'procedure' or 'function'"));
  TAstRoutineHeading heading = ParseHeading(false);
  ParseHeadingDirectives(heading, false);
  ExpectEnd();
  return heading;
}

// Reads a property as if it were a function: 'property Items[Index: Integer]: string' gives a
// Function heading named Items with the parameter Index and the result string. A 'const' before a
// parameter is taken but not recorded; var and out are not accepted.
TAstRoutineHeading TScriptParser::ParsePropertyText() {
  TAstRoutineHeading heading;
  heading.Pos = fToken.Pos;
  heading.Kind = TAstRoutineKind::Function;
  Expect(TScriptKeyword::Property);
  heading.Name = ExpectIdentifier();
  if (Accept(TScriptPunct::LBracket)) {
    do {
      TAstParam param;
      param.Pos = fToken.Pos;
      Accept(TScriptKeyword::Const);
      param.Names.append(ExpectIdentifier());
      while (Accept(TScriptPunct::Comma)) param.Names.append(ExpectIdentifier());
      Expect(TScriptPunct::Colon);
      param.Type = ParseParamType();
      heading.Params.push_back(std::move(param));
    } while (Accept(TScriptPunct::Semicolon));
    Expect(TScriptPunct::RBracket);
  }
  Expect(TScriptPunct::Colon);
  heading.Result = ParseParamType();
  Accept(TScriptPunct::Semicolon);
  ExpectEnd();
  return heading;
}

TAstTypePtr TScriptParser::ParseTypeText() {
  TAstTypePtr type = ParseType();
  Accept(TScriptPunct::Semicolon);
  ExpectEnd();
  return type;
}

// Sections may come in any order and repeat. The loop returns at the first token that opens none,
// leaving the caller to decide whether that token is right. iInRoutine refuses routines inside
// routines; iHeadingsOnly is handed on to ParseRoutine, which then reads no bodies.
void TScriptParser::ParseDeclarations(std::vector<TAstDecl>& oDecls, bool iInRoutine, bool iHeadingsOnly) {
  for (;;) {
    if (fToken.Is(TScriptKeyword::Const)) {
      ParseConstSection(oDecls);
    } else if (fToken.Is(TScriptKeyword::Type)) {
      ParseTypeSection(oDecls);
    } else if (fToken.Is(TScriptKeyword::Var)) {
      ParseVarSection(oDecls);
    } else if (fToken.Is(TScriptKeyword::Procedure) || fToken.Is(TScriptKeyword::Function)) {
      if (iInRoutine)
        throw EScriptCompileError(fToken.Pos, QStringLiteral("Nested procedures are not supported"));
      oDecls.push_back(ParseRoutine(iHeadingsOnly));
    } else {
      return;
    }
  }
}

void TScriptParser::ParseConstSection(std::vector<TAstDecl>& oDecls) {
  Expect(TScriptKeyword::Const);
  // One keyword covers all declarations up to the first token that is not an identifier: 'const A
  // = 1; B = 2; var' runs the loop twice and stops at 'var'. At least one declaration is required.
  // The type and var sections work the same way.
  do {
    TAstDecl decl;
    decl.Kind = TAstDeclKind::Const;
    decl.Pos = fToken.Pos;
    decl.Names.append(ExpectIdentifier());
    if (Accept(TScriptPunct::Colon)) decl.Type = ParseType();
    Expect(TScriptPunct::Equal);
    decl.Value = ParseExpression();
    Expect(TScriptPunct::Semicolon);
    oDecls.push_back(std::move(decl));
  } while (fToken.Kind == TScriptTokenKind::Identifier);
}

void TScriptParser::ParseTypeSection(std::vector<TAstDecl>& oDecls) {
  Expect(TScriptKeyword::Type);
  do {
    TAstDecl decl;
    decl.Kind = TAstDeclKind::Type;
    decl.Pos = fToken.Pos;
    decl.Names.append(ExpectIdentifier());
    Expect(TScriptPunct::Equal);
    decl.Type = ParseType();
    Expect(TScriptPunct::Semicolon);
    oDecls.push_back(std::move(decl));
  } while (fToken.Kind == TScriptTokenKind::Identifier);
}

void TScriptParser::ParseVarSection(std::vector<TAstDecl>& oDecls) {
  Expect(TScriptKeyword::Var);
  do {
    TAstDecl decl;
    decl.Kind = TAstDeclKind::Var;
    decl.Pos = fToken.Pos;
    // 'A, B: Integer' makes one declaration with two names that share one Type and, if an initial
    // value follows, one Value.
    decl.Names.append(ExpectIdentifier());
    while (Accept(TScriptPunct::Comma)) decl.Names.append(ExpectIdentifier());
    Expect(TScriptPunct::Colon);
    decl.Type = ParseType();
    if (Accept(TScriptPunct::Equal)) decl.Value = ParseExpression();
    Expect(TScriptPunct::Semicolon);
    oDecls.push_back(std::move(decl));
  } while (fToken.Kind == TScriptTokenKind::Identifier);
}

TAstDecl TScriptParser::ParseRoutine(bool iHeadingOnly) {
  TAstDecl decl;
  decl.Kind = TAstDeclKind::Routine;
  decl.Pos = fToken.Pos;
  decl.Routine = std::make_unique<TAstRoutine>();
  TAstRoutine& routine = *decl.Routine;
  routine.Heading = ParseHeading(false);
  ParseHeadingDirectives(routine.Heading, true);
  decl.Names.append(routine.Heading.Name);
  // Needs the directives read by now, since Forward and External tell that no body follows. Going
  // on would demand a 'begin' that such a routine does not have.
  if (iHeadingOnly || routine.Heading.Forward || routine.Heading.External) return decl;
  // The first flag marks these as local declarations, so a procedure or function among them is an
  // error.
  ParseDeclarations(routine.Decls, true, false);
  if (!fToken.Is(TScriptKeyword::Begin)) Expected(QStringLiteral("'begin'"));
  routine.Body = ParseCompound();
  Expect(TScriptPunct::Semicolon);
  return decl;
}

// Procedural types pass iAnonymous, as they have no name. A function must state its result type,
// while a constructor's heading ends after its parameters. For a procedure Kind keeps its default.
TAstRoutineHeading TScriptParser::ParseHeading(bool iAnonymous) {
  TAstRoutineHeading heading;
  heading.Pos = fToken.Pos;
  if (Accept(TScriptKeyword::Function)) {
    heading.Kind = TAstRoutineKind::Function;
  } else if (Accept(TScriptKeyword::Constructor)) {
    heading.Kind = TAstRoutineKind::Constructor;
  } else {
    Expect(TScriptKeyword::Procedure);
  }
  if (!iAnonymous) {
    heading.Name = ExpectIdentifier();
    // Caught here to give a clear message; 'procedure TFoo.Bar' would otherwise fail on the dot as
    // a missing semicolon.
    if (fToken.Is(TScriptPunct::Dot))
      throw EScriptCompileError(fToken.Pos, QStringLiteral("Methods cannot be declared in scripts"));
  }
  if (fToken.Is(TScriptPunct::LParen)) ParseParams(heading.Params);
  if (heading.Kind == TAstRoutineKind::Function) {
    Expect(TScriptPunct::Colon);
    heading.Result = ParseParamType();
  }
  return heading;
}

// Names that share a type make one TAstParam: '(var A, B: Integer; C: Integer = 5)' gives two
// entries, the first with two names and the mode Var, the second with a default. Empty parentheses
// mean the same as none.
void TScriptParser::ParseParams(std::vector<TAstParam>& oParams) {
  Expect(TScriptPunct::LParen);
  if (Accept(TScriptPunct::RParen)) return;
  do {
    TAstParam param;
    param.Pos = fToken.Pos;
    if (Accept(TScriptKeyword::Var)) {
      param.Mode = TAstParamMode::Var;
    } else if (Accept(TScriptKeyword::Out)) {
      param.Mode = TAstParamMode::Out;
    } else if (Accept(TScriptKeyword::Const)) {
      param.Mode = TAstParamMode::Const;
    }
    param.Names.append(ExpectIdentifier());
    while (Accept(TScriptPunct::Comma)) param.Names.append(ExpectIdentifier());
    if (Accept(TScriptPunct::Colon)) {
      param.Type = ParseParamType();
      if (Accept(TScriptPunct::Equal)) param.Default = ParseExpression();
    } else if (param.Mode == TAstParamMode::Value) {
      // Only var, out and const parameters may go without a type; Type then stays null, and no
      // default is possible.
      Expected(QStringLiteral("':'"));
    }
    oParams.push_back(std::move(param));
  } while (Accept(TScriptPunct::Semicolon));
  Expect(TScriptPunct::RParen);
}

TAstTypePtr TScriptParser::ParseParamType() {
  // Parameter and result types are named types or "array of T" / "array of const".
  if (fToken.Is(TScriptKeyword::Array)) {
    auto type = std::make_unique<TAstType>();
    type->Kind = TAstTypeKind::Array;
    type->Pos = fToken.Pos;
    Advance();
    Expect(TScriptKeyword::Of);
    if (Accept(TScriptKeyword::Const)) {
      type->OfConst = true;
    } else {
      type->Element = ParseParamType();
    }
    return type;
  }
  auto type = std::make_unique<TAstType>();
  type->Kind = TAstTypeKind::Named;
  type->Pos = fToken.Pos;
  // A type written out in place is refused: 'S: set of Byte' fails here because 'set' is a
  // keyword, so such a type must be declared under a name first.
  type->Name = ExpectIdentifier();
  return type;
}

// iRequireSemicolon is true where more source follows and false for a heading that stands alone,
// whose semicolons may be left out. Each directive takes its own semicolon, and the first word not
// listed here stays unread for the caller.
void TScriptParser::ParseHeadingDirectives(TAstRoutineHeading& ioHeading, bool iRequireSemicolon) {
  if (iRequireSemicolon) {
    Expect(TScriptPunct::Semicolon);
  } else {
    Accept(TScriptPunct::Semicolon);
  }
  // Calling conventions and the like mean nothing here and are skipped.
  for (;;) {
    if (IsDirectiveWord("forward")) {
      ioHeading.Forward = true;
    } else if (IsDirectiveWord("placeholder")) {
      ioHeading.Placeholder = true;
    } else if (IsDirectiveWord("notcallable")) {
      ioHeading.NotCallable = true;
    } else if (IsDirectiveWord("external")) {
      ioHeading.External = true;
      // Everything up to the semicolon, such as a library name, is dropped. The test for End stops
      // the loop when the text has no further semicolon.
      Advance();
      while (fToken.Kind != TScriptTokenKind::End && !fToken.Is(TScriptPunct::Semicolon)) Advance();
      if (iRequireSemicolon) {
        Expect(TScriptPunct::Semicolon);
      } else {
        Accept(TScriptPunct::Semicolon);
      }
      // The semicolon is already taken, so the shared step at the bottom must not ask for another.
      continue;
    } else if (!IsDirectiveWord("stdcall") && !IsDirectiveWord("register") && !IsDirectiveWord("cdecl") &&
               !IsDirectiveWord("overload") && !IsDirectiveWord("pascal") && !IsDirectiveWord("safecall")) {
      return;
    }
    Advance();
    if (iRequireSemicolon) {
      Expect(TScriptPunct::Semicolon);
    } else {
      Accept(TScriptPunct::Semicolon);
    }
  }
}

TAstTypePtr TScriptParser::ParseType() {
  // Held until the call returns, so it spans the recursion into elements, indexes and record
  // fields.
  TNestingGuard guard(*this);
  auto type = std::make_unique<TAstType>();
  // Taken before 'packed' is skipped, so a packed record's position is that of the word 'packed'.
  type->Pos = fToken.Pos;
  Accept(TScriptKeyword::Packed);
  if (fToken.Is(TScriptPunct::LParen)) {
    type->Kind = TAstTypeKind::Enum;
    Advance();
    do {
      // MemberPos and Members grow in step, so one index serves both.
      type->MemberPos.push_back(fToken.Pos);
      type->Members.append(ExpectIdentifier());
    } while (Accept(TScriptPunct::Comma));
    Expect(TScriptPunct::RParen);
    return type;
  }
  if (Accept(TScriptKeyword::Set)) {
    type->Kind = TAstTypeKind::Set;
    Expect(TScriptKeyword::Of);
    type->Element = ParseType();
    return type;
  }
  if (Accept(TScriptKeyword::Array)) {
    type->Kind = TAstTypeKind::Array;
    if (Accept(TScriptPunct::LBracket)) {
      // Each dimension is a type of its own: 'array[1..3, 0..5] of Integer' gives two Indexes and
      // a single Element.
      do type->Indexes.push_back(ParseType());
      while (Accept(TScriptPunct::Comma));
      Expect(TScriptPunct::RBracket);
    }
    Expect(TScriptKeyword::Of);
    // 'array of const' is known only without indexes; with them, what follows 'of' must be an
    // element type.
    if (type->Indexes.empty() && Accept(TScriptKeyword::Const)) {
      type->OfConst = true;
    } else {
      type->Element = ParseType();
    }
    return type;
  }
  if (fToken.Is(TScriptKeyword::Record)) return ParseRecordType(type->Pos);
  if (fToken.Is(TScriptKeyword::Procedure) || fToken.Is(TScriptKeyword::Function)) {
    type->Kind = TAstTypeKind::Procedural;
    type->Heading = std::make_unique<TAstRoutineHeading>(ParseHeading(true));
    if (Accept(TScriptKeyword::Of)) {
      // 'object' is matched as a word because it comes as an identifier, not as a keyword.
      if (!IsDirectiveWord("object")) Expected(QStringLiteral("'object'"));
      Advance();
      type->Heading->OfObject = true;
    }
    return type;
  }
  if (fToken.Is(TScriptKeyword::Interface)) return ParseInterfaceType(type->Pos);
  // A class takes no members: an optional parent and an optional 'end' are all that is read.
  if (Accept(TScriptKeyword::Class)) {
    type->Kind = TAstTypeKind::Class;
    if (Accept(TScriptPunct::LParen)) {
      type->Parent = ExpectIdentifier();
      Expect(TScriptPunct::RParen);
    }
    if (Accept(TScriptKeyword::End)) return type;
    return type;
  }
  // A named type or a subrange "low..high".
  if (fToken.Kind == TScriptTokenKind::Identifier) {
    // With one token of look-ahead, a name has to be consumed before it is clear what it is. It
    // waits as an expression: in 'Lo..Hi' it becomes Low, and otherwise only its text is used, as
    // the type's name.
    auto name = std::make_unique<TAstExpr>();
    name->Kind = TAstExprKind::Identifier;
    name->Pos = fToken.Pos;
    name->Name = ExpectIdentifier();
    if (Accept(TScriptPunct::DotDot)) {
      type->Kind = TAstTypeKind::Subrange;
      type->Low = std::move(name);
      type->High = ParseSimpleExpression();
      return type;
    }
    type->Kind = TAstTypeKind::Named;
    type->Name = name->Name;
    // "string[20]": the length of a short string is not kept.
    if (type->Name.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0 &&
        Accept(TScriptPunct::LBracket)) {
      ParseExpression();
      Expect(TScriptPunct::RBracket);
    }
    return type;
  }
  // What is left must be a subrange that starts with a value, such as '1..10'.
  type->Kind = TAstTypeKind::Subrange;
  type->Low = ParseSimpleExpression();
  Expect(TScriptPunct::DotDot);
  type->High = ParseSimpleExpression();
  return type;
}

TAstTypePtr TScriptParser::ParseRecordType(const TScriptPos& iPos) {
  auto type = std::make_unique<TAstType>();
  type->Kind = TAstTypeKind::Record;
  type->Pos = iPos;
  Expect(TScriptKeyword::Record);
  while (fToken.Kind == TScriptTokenKind::Identifier) {
    TAstField field;
    field.Pos = fToken.Pos;
    field.Names.append(ExpectIdentifier());
    while (Accept(TScriptPunct::Comma)) field.Names.append(ExpectIdentifier());
    Expect(TScriptPunct::Colon);
    field.Type = ParseType();
    type->Fields.push_back(std::move(field));
    // The semicolon after the last field is optional: without one the loop ends and 'end' must
    // follow. 'record end' is accepted too and has no fields.
    if (!Accept(TScriptPunct::Semicolon)) break;
  }
  Expect(TScriptKeyword::End);
  return type;
}

TAstTypePtr TScriptParser::ParseInterfaceType(const TScriptPos& iPos) {
  auto type = std::make_unique<TAstType>();
  type->Kind = TAstTypeKind::Interface;
  type->Pos = iPos;
  Expect(TScriptKeyword::Interface);
  if (Accept(TScriptPunct::LParen)) {
    type->Parent = ExpectIdentifier();
    Expect(TScriptPunct::RParen);
  }
  if (Accept(TScriptPunct::LBracket)) {
    if (fToken.Kind != TScriptTokenKind::String) Expected(QStringLiteral("GUID"));
    // Kept as written; the form of the GUID is not checked here.
    type->Guid = fToken.Text;
    Advance();
    Expect(TScriptPunct::RBracket);
  }
  // An interface declared in advance, so that declarations before its full one can name it.
  if (IsDirectiveWord("forward")) {
    // An interface declared in advance has no methods and no 'end', so it returns at once. A
    // parent and a GUID, if given, have been read by then.
    Advance();
    type->InAdvance = true;
    return type;
  }
  // Only procedures and functions are taken as members, each closed by a semicolon; any other
  // token here must be 'end'.
  while (fToken.Is(TScriptKeyword::Procedure) || fToken.Is(TScriptKeyword::Function)) {
    TAstRoutineHeading heading = ParseHeading(false);
    ParseHeadingDirectives(heading, true);
    type->Methods.push_back(std::move(heading));
  }
  Expect(TScriptKeyword::End);
  return type;
}
