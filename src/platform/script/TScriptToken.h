#pragma once

#include "platform/script/TScriptPos.h"

#include <QString>

#include <cstdint>

enum class TScriptTokenKind : std::uint8_t {
  End,
  Identifier,
  Keyword,
  Integer,
  Float,
  String,  // a string or character literal, its pieces joined ('a'#13'b')
  Symbol,
  Directive,  // "{$...}" text, handled by the source reader
};

enum class TScriptKeyword : std::uint8_t {
  None,
  And,
  Array,
  As,
  Begin,
  Case,
  Class,
  Const,
  Constructor,
  Div,
  Do,
  Downto,
  Else,
  End,
  Except,
  Finally,
  For,
  Function,
  If,
  In,
  Interface,
  Is,
  Mod,
  Nil,
  Not,
  Of,
  Or,
  Out,
  Packed,
  Procedure,
  Program,
  Property,
  Raise,
  Record,
  Repeat,
  Set,
  Shl,
  Shr,
  Then,
  To,
  Try,
  Type,
  Unit,
  Until,
  Uses,
  Var,
  While,
  With,
  Xor,
};

enum class TScriptPunct : std::uint8_t {
  None,
  Plus,
  Minus,
  Star,
  Slash,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Assign,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Comma,
  Semicolon,
  Colon,
  Dot,
  DotDot,
  Caret,
  At,
};

struct TScriptToken {
  TScriptTokenKind Kind = TScriptTokenKind::End;
  TScriptKeyword Keyword = TScriptKeyword::None;
  TScriptPunct Symbol = TScriptPunct::None;
  TScriptPos Pos;
  QString Text;  // identifier as written, string value, directive text
  std::int64_t Int = 0;
  double Float = 0;

  bool Is(TScriptKeyword iKeyword) const { return Kind == TScriptTokenKind::Keyword && Keyword == iKeyword; }
  bool Is(TScriptPunct iSymbol) const { return Kind == TScriptTokenKind::Symbol && Symbol == iSymbol; }
  // How the token reads in a message ("'begin'", "identifier 'Foo'", "end of file").
  QString Describe() const;
};

// The keyword a word spells (letter case ignored), or None.
TScriptKeyword ScriptKeywordOf(const QString& iWord);
const char* ScriptKeywordText(TScriptKeyword iKeyword);
const char* ScriptPunctText(TScriptPunct iSymbol);
