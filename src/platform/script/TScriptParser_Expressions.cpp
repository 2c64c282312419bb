/*
 * Turns the tokens of an expression into a tree by recursive descent, with one method per level of
 * binding strength: comparisons bind loosest, then adding operators, then multiplying ones, then
 * signs, "not", "@" and the suffixes. Each binary level reads its operands from the next tighter
 * one and loops over its own operators, so equal operators group to the left. The methods share
 * the current token: they start on the first token of their construct and stop on the first one
 * they can't use. Nodes with children have their height checked as they are built, because a long
 * chain makes a high tree without deep recursion.
 */
#include "platform/script/TScriptParser.h"

#include "platform/script/EScriptError.h"
#include "platform/script/TScriptParserNesting.h"
#include "platform/script/TScriptLimits.h"

#include <algorithm>

namespace {

// None tells the loop in ParseExpression that no comparison follows. "in" and "is" are keywords
// but share this loosest level, so "a + b in s" tests the sum.
TAstOp ScriptRelationalOp(const TScriptToken& iToken) {
  if (iToken.Kind == TScriptTokenKind::Symbol) {
    switch (iToken.Symbol) {
      case TScriptPunct::Equal:
        return TAstOp::Equal;
      case TScriptPunct::NotEqual:
        return TAstOp::NotEqual;
      case TScriptPunct::Less:
        return TAstOp::Less;
      case TScriptPunct::LessEqual:
        return TAstOp::LessEqual;
      case TScriptPunct::Greater:
        return TAstOp::Greater;
      case TScriptPunct::GreaterEqual:
        return TAstOp::GreaterEqual;
      default:
        return TAstOp::None;
    }
  }
  if (iToken.Is(TScriptKeyword::In)) return TAstOp::In;
  if (iToken.Is(TScriptKeyword::Is)) return TAstOp::Is;
  return TAstOp::None;
}

// "or" and "xor" bind like "+" and "-", looser than "and": "a or b and c" groups as a or (b and
// c).
TAstOp ScriptAddingOp(const TScriptToken& iToken) {
  if (iToken.Is(TScriptPunct::Plus)) return TAstOp::Add;
  if (iToken.Is(TScriptPunct::Minus)) return TAstOp::Subtract;
  if (iToken.Is(TScriptKeyword::Or)) return TAstOp::Or;
  if (iToken.Is(TScriptKeyword::Xor)) return TAstOp::Xor;
  return TAstOp::None;
}

// "and" binds tighter than the comparisons, so "a < b and c < d" is read as (a < (b and c)) < d
// and joined conditions need parentheses. "as" belongs here too, unlike "is".
TAstOp ScriptMultiplyingOp(const TScriptToken& iToken) {
  if (iToken.Is(TScriptPunct::Star)) return TAstOp::Multiply;
  if (iToken.Is(TScriptPunct::Slash)) return TAstOp::Divide;
  if (iToken.Is(TScriptKeyword::Div)) return TAstOp::IntDiv;
  if (iToken.Is(TScriptKeyword::Mod)) return TAstOp::Mod;
  if (iToken.Is(TScriptKeyword::And)) return TAstOp::And;
  if (iToken.Is(TScriptKeyword::Shl)) return TAstOp::Shl;
  if (iToken.Is(TScriptKeyword::Shr)) return TAstOp::Shr;
  if (iToken.Is(TScriptKeyword::As)) return TAstOp::As;
  return TAstOp::None;
}

// Sets the height of a node from its children and refuses trees that are too high to walk.
void ScriptSetDepth(TAstExpr& ioExpr) {
  // The children must be attached and finished before the call, since their Depth is read here.
  // Children of heights 2 and 5 give this node 6. Leaves don't pass through here and keep the
  // Depth they were created with.
  int depth = 0;
  if (ioExpr.Left) depth = std::max(depth, ioExpr.Left->Depth);
  if (ioExpr.Right) depth = std::max(depth, ioExpr.Right->Depth);
  for (const TAstExprPtr& item : ioExpr.Items) depth = std::max(depth, item->Depth);
  ioExpr.Depth = depth + 1;
  if (ioExpr.Depth > ScriptLimits::kMaxExpressionDepth)
    throw EScriptCompileError(ioExpr.Pos, QStringLiteral("Expression too complex"));
}

}  // namespace

// iPos is the place of the operator, not of the left operand, so a fault in the operation points
// at the operator itself.
TAstExprPtr TScriptParser::MakeBinary(TAstOp iOp, const TScriptPos& iPos, TAstExprPtr iLeft,
                                      TAstExprPtr iRight) {
  auto expr = std::make_unique<TAstExpr>();
  expr->Kind = TAstExprKind::Binary;
  expr->Op = iOp;
  expr->Pos = iPos;
  expr->Left = std::move(iLeft);
  expr->Right = std::move(iRight);
  ScriptSetDepth(*expr);
  return expr;
}

TAstExprPtr TScriptParser::ParseExpression() {
  // Groups, arguments, indices and set items all come back through this method, so each such level
  // is counted here.
  TNestingGuard guard(*this);
  TAstExprPtr left = ParseSimpleExpression();
  for (TAstOp op = ScriptRelationalOp(fToken); op != TAstOp::None; op = ScriptRelationalOp(fToken)) {
    const TScriptPos pos = fToken.Pos;
    Advance();
    // The tree so far becomes the left child: "a - b - c" first gives a - b, and the second pass
    // wraps that as (a - b) - c.
    left = MakeBinary(op, pos, std::move(left), ParseSimpleExpression());
  }
  return left;
}

TAstExprPtr TScriptParser::ParseSimpleExpression() {
  TAstExprPtr left = ParseTerm();
  for (TAstOp op = ScriptAddingOp(fToken); op != TAstOp::None; op = ScriptAddingOp(fToken)) {
    const TScriptPos pos = fToken.Pos;
    Advance();
    left = MakeBinary(op, pos, std::move(left), ParseTerm());
  }
  return left;
}

TAstExprPtr TScriptParser::ParseTerm() {
  TAstExprPtr left = ParseFactor();
  for (TAstOp op = ScriptMultiplyingOp(fToken); op != TAstOp::None; op = ScriptMultiplyingOp(fToken)) {
    const TScriptPos pos = fToken.Pos;
    Advance();
    left = MakeBinary(op, pos, std::move(left), ParseFactor());
  }
  return left;
}

TAstExprPtr TScriptParser::ParseFactor() {
  // Needed besides the guard in ParseExpression: chains such as "not not x" or "- - x" recurse
  // from here straight back to here.
  TNestingGuard guard(*this);
  auto expr = std::make_unique<TAstExpr>();
  expr->Pos = fToken.Pos;
  switch (fToken.Kind) {
    case TScriptTokenKind::Identifier:
      expr->Kind = TAstExprKind::Identifier;
      expr->Name = fToken.Text;
      Advance();
      return ParsePostfix(std::move(expr));
    case TScriptTokenKind::Integer:
      expr->Kind = TAstExprKind::Integer;
      expr->Int = fToken.Int;
      Advance();
      return expr;
    case TScriptTokenKind::Float:
      expr->Kind = TAstExprKind::Float;
      expr->Float = fToken.Float;
      Advance();
      return expr;
    case TScriptTokenKind::String:
      expr->Kind = TAstExprKind::String;
      expr->Text = fToken.Text;
      Advance();
      // A suffix may follow a string literal, as in 'abc'[1]. Numbers, nil and set literals return
      // without looking for one.
      return ParsePostfix(std::move(expr));
    case TScriptTokenKind::Keyword:
      if (Accept(TScriptKeyword::Nil)) {
        expr->Kind = TAstExprKind::Nil;
        return expr;
      }
      if (Accept(TScriptKeyword::Not)) {
        expr->Kind = TAstExprKind::Unary;
        expr->Op = TAstOp::Not;
        // The operand is a single factor with its suffixes: "not a.b" applies to the field, while
        // "not a = b" is read as (not a) = b.
        expr->Left = ParseFactor();
        ScriptSetDepth(*expr);
        return expr;
      }
      break;
    case TScriptTokenKind::Symbol:
      if (Accept(TScriptPunct::LParen)) {
        TAstExprPtr inner = ParseExpression();
        Expect(TScriptPunct::RParen);
        // Parentheses leave no node of their own; they show in the shape of the tree. The suffix
        // loop runs on the whole group, so "(x as TFoo).Bar" selects from the cast.
        return ParsePostfix(std::move(inner));
      }
      if (fToken.Is(TScriptPunct::LBracket)) return ParseSetLiteral();
      if (fToken.Is(TScriptPunct::Minus) || fToken.Is(TScriptPunct::Plus)) {
        expr->Kind = TAstExprKind::Unary;
        expr->Op = fToken.Is(TScriptPunct::Minus) ? TAstOp::Negate : TAstOp::Plus;
        Advance();
        // The sign takes one factor, so "-a * b" is (-a) * b, and "a * -b" is accepted because
        // ParseTerm reads its right operand here.
        expr->Left = ParseFactor();
        ScriptSetDepth(*expr);
        return expr;
      }
      if (Accept(TScriptPunct::At)) {
        expr->Kind = TAstExprKind::AddressOf;
        expr->Left = ParseFactor();
        ScriptSetDepth(*expr);
        return expr;
      }
      break;
    default:
      break;
  }
  // Reached by tokens that can't start an expression, the end of the text included. Expected
  // throws, so no return value is needed.
  Expected(QStringLiteral("Expression"));
}

// Wraps iExpr in one node per suffix, the newest outermost: "a.b[1]" makes a Field over a, then an
// Index whose Left is that Field. Without a suffix iExpr comes back unchanged.
TAstExprPtr TScriptParser::ParsePostfix(TAstExprPtr iExpr) {
  for (;;) {
    // Copied first, because a successful Accept moves fToken past the suffix symbol.
    const TScriptPos pos = fToken.Pos;
    if (Accept(TScriptPunct::Dot)) {
      auto field = std::make_unique<TAstExpr>();
      field->Kind = TAstExprKind::Field;
      field->Pos = pos;
      field->Left = std::move(iExpr);
      field->Name = ExpectIdentifier();
      ScriptSetDepth(*field);
      iExpr = std::move(field);
    } else if (Accept(TScriptPunct::LParen)) {
      auto call = std::make_unique<TAstExpr>();
      call->Kind = TAstExprKind::Call;
      // A call is placed at the start of its callee, not at the parenthesis. This must be read
      // before iExpr is moved into Left below.
      call->Pos = iExpr->Pos;
      call->HasParens = true;
      call->Left = std::move(iExpr);
      // "f()" gives a Call with no Items. After a comma another argument is required, so "f(a,)"
      // fails in ParseExpression.
      if (!fToken.Is(TScriptPunct::RParen)) {
        do call->Items.push_back(ParseExpression());
        while (Accept(TScriptPunct::Comma));
      }
      Expect(TScriptPunct::RParen);
      ScriptSetDepth(*call);
      iExpr = std::move(call);
    } else if (Accept(TScriptPunct::LBracket)) {
      auto index = std::make_unique<TAstExpr>();
      index->Kind = TAstExprKind::Index;
      index->Pos = pos;
      index->Left = std::move(iExpr);
      // At least one index is required. "a[i, j]" makes one Index node with two Items, whereas
      // "a[i][j]" makes two nested nodes.
      do index->Items.push_back(ParseExpression());
      while (Accept(TScriptPunct::Comma));
      Expect(TScriptPunct::RBracket);
      ScriptSetDepth(*index);
      iExpr = std::move(index);
    } else if (Accept(TScriptPunct::Caret)) {
      auto deref = std::make_unique<TAstExpr>();
      deref->Kind = TAstExprKind::Deref;
      deref->Pos = pos;
      deref->Left = std::move(iExpr);
      ScriptSetDepth(*deref);
      iExpr = std::move(deref);
    } else {
      return iExpr;
    }
  }
}

TAstExprPtr TScriptParser::ParseSetLiteral() {
  auto expr = std::make_unique<TAstExpr>();
  expr->Kind = TAstExprKind::SetLiteral;
  expr->Pos = fToken.Pos;
  Expect(TScriptPunct::LBracket);
  if (!fToken.Is(TScriptPunct::RBracket)) {
    do {
      TAstExprPtr item = ParseExpression();
      // A range shows itself once its lower bound has been read: "[1..3, 7]" gives two Items, a
      // Range with Left 1 and Right 3, then 7. "[]" leaves Items empty.
      if (fToken.Is(TScriptPunct::DotDot)) {
        auto range = std::make_unique<TAstExpr>();
        range->Kind = TAstExprKind::Range;
        range->Pos = item->Pos;
        Advance();
        range->Left = std::move(item);
        range->Right = ParseExpression();
        ScriptSetDepth(*range);
        item = std::move(range);
      }
      expr->Items.push_back(std::move(item));
    } while (Accept(TScriptPunct::Comma));
  }
  Expect(TScriptPunct::RBracket);
  ScriptSetDepth(*expr);
  return expr;
}
