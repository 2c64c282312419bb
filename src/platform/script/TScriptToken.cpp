/*
 * Turns words into keywords and keywords and operator symbols back into text, and words tokens for
 * messages. One array of keyword spellings serves both directions: a hash table built from it on
 * first use finds the keyword for a word, while a plain scan of the array finds the spelling for a
 * keyword. Describe relies on the two spelling functions, so a message shows a keyword as the
 * array spells it.
 */
#include "platform/script/TScriptToken.h"

#include <QHash>

namespace {

struct TScriptKeywordEntry {
  const char* Text;
  TScriptKeyword Keyword;
};

// Spellings have to be lower case, because ScriptKeywordOf lowers the word before looking it up
// and an entry with a capital would not be found.
constexpr TScriptKeywordEntry kScriptKeywords[] = {
    {"and", TScriptKeyword::And},
    {"array", TScriptKeyword::Array},
    {"as", TScriptKeyword::As},
    {"begin", TScriptKeyword::Begin},
    {"case", TScriptKeyword::Case},
    {"class", TScriptKeyword::Class},
    {"const", TScriptKeyword::Const},
    {"constructor", TScriptKeyword::Constructor},
    {"div", TScriptKeyword::Div},
    {"do", TScriptKeyword::Do},
    {"downto", TScriptKeyword::Downto},
    {"else", TScriptKeyword::Else},
    {"end", TScriptKeyword::End},
    {"except", TScriptKeyword::Except},
    {"finally", TScriptKeyword::Finally},
    {"for", TScriptKeyword::For},
    {"function", TScriptKeyword::Function},
    {"if", TScriptKeyword::If},
    {"in", TScriptKeyword::In},
    {"interface", TScriptKeyword::Interface},
    {"is", TScriptKeyword::Is},
    {"mod", TScriptKeyword::Mod},
    {"nil", TScriptKeyword::Nil},
    {"not", TScriptKeyword::Not},
    {"of", TScriptKeyword::Of},
    {"or", TScriptKeyword::Or},
    {"out", TScriptKeyword::Out},
    {"packed", TScriptKeyword::Packed},
    {"procedure", TScriptKeyword::Procedure},
    {"program", TScriptKeyword::Program},
    {"property", TScriptKeyword::Property},
    {"raise", TScriptKeyword::Raise},
    {"record", TScriptKeyword::Record},
    {"repeat", TScriptKeyword::Repeat},
    {"set", TScriptKeyword::Set},
    {"shl", TScriptKeyword::Shl},
    {"shr", TScriptKeyword::Shr},
    {"then", TScriptKeyword::Then},
    {"to", TScriptKeyword::To},
    {"try", TScriptKeyword::Try},
    {"type", TScriptKeyword::Type},
    {"unit", TScriptKeyword::Unit},
    {"until", TScriptKeyword::Until},
    {"uses", TScriptKeyword::Uses},
    {"var", TScriptKeyword::Var},
    {"while", TScriptKeyword::While},
    {"with", TScriptKeyword::With},
    {"xor", TScriptKeyword::Xor},
};

const QHash<QString, TScriptKeyword>& ScriptKeywordTable() {
  // The language runs this initialiser once even when several threads get here together;
  // afterwards the table is only read.
  static const QHash<QString, TScriptKeyword> table = [] {
    QHash<QString, TScriptKeyword> result;
    for (const TScriptKeywordEntry& entry : kScriptKeywords)
      result.insert(QString::fromLatin1(entry.Text), entry.Keyword);
    return result;
  }();
  return table;
}

}  // namespace

TScriptKeyword ScriptKeywordOf(const QString& iWord) {
  // The bounds are the shortest and longest spellings in the array ("as" has 2 letters,
  // "constructor" 11), so other words skip the lower-casing and hashing. A keyword outside this
  // range needs the bounds changed as well, or it will be read as an identifier.
  if (iWord.size() < 2 || iWord.size() > 11) return TScriptKeyword::None;
  // "BEGIN" is lowered to "begin" and gives Begin; "Foo" has no entry and gives None.
  return ScriptKeywordTable().value(iWord.toLower(), TScriptKeyword::None);
}

// None has no entry in the array, so it falls through to the empty text. The result points to a
// string literal, which the caller must not free.
const char* ScriptKeywordText(TScriptKeyword iKeyword) {
  for (const TScriptKeywordEntry& entry : kScriptKeywords)
    if (entry.Keyword == iKeyword) return entry.Text;
  return "";
}

const char* ScriptPunctText(TScriptPunct iSymbol) {
  // With no default label, a compiler that checks switches over enums can report a symbol added
  // without its text.
  switch (iSymbol) {
    case TScriptPunct::None:
      return "";
    case TScriptPunct::Plus:
      return "+";
    case TScriptPunct::Minus:
      return "-";
    case TScriptPunct::Star:
      return "*";
    case TScriptPunct::Slash:
      return "/";
    case TScriptPunct::Equal:
      return "=";
    case TScriptPunct::NotEqual:
      return "<>";
    case TScriptPunct::Less:
      return "<";
    case TScriptPunct::LessEqual:
      return "<=";
    case TScriptPunct::Greater:
      return ">";
    case TScriptPunct::GreaterEqual:
      return ">=";
    case TScriptPunct::Assign:
      return ":=";
    case TScriptPunct::LParen:
      return "(";
    case TScriptPunct::RParen:
      return ")";
    case TScriptPunct::LBracket:
      return "[";
    case TScriptPunct::RBracket:
      return "]";
    case TScriptPunct::Comma:
      return ",";
    case TScriptPunct::Semicolon:
      return ";";
    case TScriptPunct::Colon:
      return ":";
    case TScriptPunct::Dot:
      return ".";
    case TScriptPunct::DotDot:
      return "..";
    case TScriptPunct::Caret:
      return "^";
    case TScriptPunct::At:
      return "@";
  }
  return "";
}

QString TScriptToken::Describe() const {
  switch (Kind) {
    case TScriptTokenKind::End:
      return QStringLiteral("end of file");
    case TScriptTokenKind::Identifier:
      return QStringLiteral("identifier '%1'").arg(Text);
    case TScriptTokenKind::Keyword:
      // The spelling comes from the keyword value and not from Text, so a source word "BEGIN"
      // reads 'begin' in a message.
      return QStringLiteral("'%1'").arg(QLatin1String(ScriptKeywordText(Keyword)));
    case TScriptTokenKind::Integer:
    case TScriptTokenKind::Float:
      return QStringLiteral("number");
    case TScriptTokenKind::String:
      return QStringLiteral("string constant");
    case TScriptTokenKind::Symbol:
      return QStringLiteral("'%1'").arg(QLatin1String(ScriptPunctText(Symbol)));
    case TScriptTokenKind::Directive:
      return QStringLiteral("directive");
  }
  return {};
}
