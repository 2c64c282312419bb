/*
 * Reads statements into tree nodes by recursive descent: ParseStatement picks a method by the
 * current token, and that method comes back to it for nested bodies. Each method starts with the
 * current token on its opening keyword and leaves it on the first token after the construct.
 * Separators and closing keywords belong to whoever encloses the statement, so a statement never
 * consumes the ";" that follows it. Faults leave by exception, and the partly built nodes are
 * freed on the way out.
 */
#include "platform/script/TScriptParser.h"

#include "platform/script/EScriptError.h"
#include "platform/script/TScriptParserNesting.h"

TAstStmtPtr TScriptParser::ParseStatement() {
  // Counts statements inside statements, not statements in a row. An "else if" chain nests too:
  // every further link is a statement within the Else of the one before.
  TNestingGuard guard(*this);
  switch (fToken.Kind) {
    case TScriptTokenKind::Keyword:
      switch (fToken.Keyword) {
        case TScriptKeyword::Begin:
          return ParseCompound();
        case TScriptKeyword::If:
          return ParseIf();
        case TScriptKeyword::While:
          return ParseWhile();
        case TScriptKeyword::Repeat:
          return ParseRepeat();
        case TScriptKeyword::For:
          return ParseFor();
        case TScriptKeyword::Case:
          return ParseCase();
        case TScriptKeyword::Try:
          return ParseTry();
        case TScriptKeyword::With:
          return ParseWith();
        case TScriptKeyword::Raise: {
          auto stmt = std::make_unique<TAstStmt>();
          stmt->Kind = TAstStmtKind::Raise;
          stmt->Pos = fToken.Pos;
          Advance();
          // These tokens can only follow a bare "raise", which leaves Expr null. Any other token
          // must begin the expression to raise.
          if (!fToken.Is(TScriptPunct::Semicolon) && !fToken.Is(TScriptKeyword::End) &&
              !fToken.Is(TScriptKeyword::Else) && !fToken.Is(TScriptKeyword::Until) &&
              !fToken.Is(TScriptKeyword::Except) && !fToken.Is(TScriptKeyword::Finally))
            stmt->Expr = ParseExpression();
          return stmt;
        }
        case TScriptKeyword::End:
        case TScriptKeyword::Else:
        case TScriptKeyword::Until:
        case TScriptKeyword::Except:
        case TScriptKeyword::Finally: {
          // An empty statement before a closing keyword, as in "if a then else b". The keyword
          // isn't consumed, because the caller still has to match it.
          auto stmt = std::make_unique<TAstStmt>();
          stmt->Pos = fToken.Pos;
          return stmt;
        }
        default:
          break;
      }
      break;
    case TScriptTokenKind::Symbol:
      if (fToken.Is(TScriptPunct::Semicolon)) {
        auto stmt = std::make_unique<TAstStmt>();
        stmt->Pos = fToken.Pos;
        return stmt;
      }
      break;
    default:
      break;
  }
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Pos = fToken.Pos;
  // The target is read as a full expression before it is known whether this is an assignment, so
  // "a.b[1] := 2" puts the Index node in Expr and 2 in Value. Without ":=" the expression itself
  // becomes a Call statement, whatever its form.
  stmt->Expr = ParseExpression();
  if (Accept(TScriptPunct::Assign)) {
    stmt->Kind = TAstStmtKind::Assign;
    stmt->Value = ParseExpression();
  } else {
    stmt->Kind = TAstStmtKind::Call;
  }
  return stmt;
}

// Appends statements to oList until one of the end keywords is current and leaves that keyword for
// the caller. Unused end parameters stay None and aren't compared. Empty statements are dropped,
// so stray semicolons add nothing.
void TScriptParser::ParseStatementList(std::vector<TAstStmtPtr>& oList, TScriptKeyword iEnd1,
                                       TScriptKeyword iEnd2, TScriptKeyword iEnd3) {
  auto atEnd = [&] {
    return fToken.Is(iEnd1) || (iEnd2 != TScriptKeyword::None && fToken.Is(iEnd2)) ||
           (iEnd3 != TScriptKeyword::None && fToken.Is(iEnd3));
  };
  for (;;) {
    if (atEnd()) return;
    TAstStmtPtr stmt = ParseStatement();
    if (stmt->Kind != TAstStmtKind::Empty) oList.push_back(std::move(stmt));
    // Tested again after the statement so that the last one needs no ";", as in "begin a; b end".
    // A closing keyword of some other construct yields an empty statement and then fails on the
    // missing ";". At the end of the text ParseStatement raises, so the loop can't spin.
    if (atEnd()) return;
    if (!Accept(TScriptPunct::Semicolon)) Expected(QStringLiteral("';'"));
  }
}

TAstStmtPtr TScriptParser::ParseCompound() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::Compound;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::Begin);
  ParseStatementList(stmt->Body, TScriptKeyword::End);
  // The place of "end" itself, taken before Expect moves past it.
  stmt->EndPos = fToken.Pos;
  Expect(TScriptKeyword::End);
  return stmt;
}

TAstStmtPtr TScriptParser::ParseIf() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::If;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::If);
  stmt->Expr = ParseExpression();
  Expect(TScriptKeyword::Then);
  stmt->Then = ParseStatement();
  // The innermost open "if" takes the "else": in "if a then if b then x else y", y belongs to b. A
  // ";" before "else" ends the statement, so that "else" isn't seen here.
  if (Accept(TScriptKeyword::Else)) stmt->Else = ParseStatement();
  return stmt;
}

TAstStmtPtr TScriptParser::ParseWhile() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::While;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::While);
  stmt->Expr = ParseExpression();
  Expect(TScriptKeyword::Do);
  stmt->Then = ParseStatement();
  return stmt;
}

TAstStmtPtr TScriptParser::ParseRepeat() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::Repeat;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::Repeat);
  // The body is a list, so it needs no begin and end; "until" closes it and the condition comes
  // last.
  ParseStatementList(stmt->Body, TScriptKeyword::Until);
  Expect(TScriptKeyword::Until);
  stmt->Expr = ParseExpression();
  return stmt;
}

TAstStmtPtr TScriptParser::ParseFor() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::For;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::For);
  auto variable = std::make_unique<TAstExpr>();
  variable->Kind = TAstExprKind::Identifier;
  variable->Pos = fToken.Pos;
  // The loop variable must be a plain name; a field or an element is refused at the ":=" that has
  // to follow.
  variable->Name = ExpectIdentifier();
  stmt->Expr = std::move(variable);
  Expect(TScriptPunct::Assign);
  stmt->Value = ParseExpression();
  if (Accept(TScriptKeyword::Downto)) {
    stmt->DownTo = true;
  } else {
    // With neither direction word present, the error asks for "to". Value holds the start and
    // Limit the bound, in both directions.
    Expect(TScriptKeyword::To);
  }
  stmt->Limit = ParseExpression();
  Expect(TScriptKeyword::Do);
  stmt->Then = ParseStatement();
  return stmt;
}

TAstStmtPtr TScriptParser::ParseCase() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::Case;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::Case);
  stmt->Expr = ParseExpression();
  Expect(TScriptKeyword::Of);
  while (!fToken.Is(TScriptKeyword::Else) && !fToken.Is(TScriptKeyword::End)) {
    TAstCaseBranch branch;
    branch.Pos = fToken.Pos;
    // One branch may carry several labels: "1, 3..5: x" gives Labels with 1 and a Range from 3 to
    // 5, and a single Body.
    do {
      TAstExprPtr label = ParseExpression();
      if (fToken.Is(TScriptPunct::DotDot)) {
        auto range = std::make_unique<TAstExpr>();
        range->Kind = TAstExprKind::Range;
        range->Pos = label->Pos;
        Advance();
        range->Left = std::move(label);
        range->Right = ParseExpression();
        label = std::move(range);
      }
      branch.Labels.push_back(std::move(label));
    } while (Accept(TScriptPunct::Comma));
    Expect(TScriptPunct::Colon);
    branch.Body = ParseStatement();
    stmt->Branches.push_back(std::move(branch));
    // Without a ";" no further branch can follow, just "else" or "end". With one, the loop
    // condition looks again, so "1: a; else b end" and "1: a; end" are both accepted.
    if (!Accept(TScriptPunct::Semicolon)) break;
  }
  if (Accept(TScriptKeyword::Else)) ParseStatementList(stmt->ElseBody, TScriptKeyword::End);
  Expect(TScriptKeyword::End);
  return stmt;
}

TAstStmtPtr TScriptParser::ParseTry() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::Try;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::Try);
  // Either keyword may close the protected part. A single node holds one kind of handling, so
  // using both takes two nested try statements.
  ParseStatementList(stmt->Body, TScriptKeyword::Except, TScriptKeyword::Finally);
  if (Accept(TScriptKeyword::Finally)) {
    stmt->HasFinally = true;
    ParseStatementList(stmt->FinallyBody, TScriptKeyword::End);
    Expect(TScriptKeyword::End);
    return stmt;
  }
  Expect(TScriptKeyword::Except);
  // The flag marks the form even when nothing follows, as in "try a except end", where the handler
  // list and ExceptBody stay empty.
  stmt->HasExcept = true;
  // "on" is tested as a word rather than a keyword. It decides the form of the whole part: typed
  // handlers with an optional "else", or a plain statement list in ExceptBody.
  if (IsDirectiveWord("on")) {
    while (IsDirectiveWord("on")) {
      TAstExceptHandler handler;
      handler.Pos = fToken.Pos;
      Advance();
      handler.TypeName = ExpectIdentifier();
      // Only the colon shows that the first name was a variable: "on E: EFoo do" moves E to
      // VarName and reads EFoo as the type. "on EFoo do" leaves VarName empty.
      if (Accept(TScriptPunct::Colon)) {
        handler.VarName = handler.TypeName;
        handler.TypeName = ExpectIdentifier();
      }
      Expect(TScriptKeyword::Do);
      handler.Body = ParseStatement();
      stmt->Handlers.push_back(std::move(handler));
      if (!Accept(TScriptPunct::Semicolon)) break;
    }
    if (Accept(TScriptKeyword::Else)) ParseStatementList(stmt->ElseBody, TScriptKeyword::End);
  } else {
    ParseStatementList(stmt->ExceptBody, TScriptKeyword::End);
  }
  Expect(TScriptKeyword::End);
  return stmt;
}

TAstStmtPtr TScriptParser::ParseWith() {
  auto stmt = std::make_unique<TAstStmt>();
  stmt->Kind = TAstStmtKind::With;
  stmt->Pos = fToken.Pos;
  Expect(TScriptKeyword::With);
  // "with a, b do" keeps both targets in one node, in written order.
  do stmt->Items.push_back(ParseExpression());
  while (Accept(TScriptPunct::Comma));
  Expect(TScriptKeyword::Do);
  stmt->Then = ParseStatement();
  return stmt;
}
