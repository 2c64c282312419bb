/*
 * Turns the property text of an LWCP line into named values, and those into persistent JSON
 * values. Tokenize first cuts the whole text into a queue that ends with ttEOF; TParser then
 * consumes it by recursive descent, looking one token ahead. Errors are raised as exceptions, so a
 * caller gets the complete list or nothing.
 */
#include "modules/LWCP/LWCPParser.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <deque>

namespace {

// ASCII digits only; QChar::isDigit would accept other Unicode digits too.
bool IsDigit(QChar iChar) {
  return iChar >= u'0' && iChar <= u'9';
}

bool IsNameStart(QChar iChar) {
  return (iChar >= u'A' && iChar <= u'Z') || (iChar >= u'a' && iChar <= u'z') || iChar == u'_' || iChar == u'$';
}

using TTokenQueue = std::deque<TLWCPToken>;

TTokenQueue Tokenize(const QString& iText) {
  TTokenQueue tokens;
  const qsizetype length = iText.size();
  qsizetype i = 0;
  while (i < length) {
    const QChar c = iText[i];
    if (c == u' ') {
      while (i < length && iText[i] == u' ') ++i;
    } else if (c == u'[') {
      tokens.push_back({ttBracketOpen, {}});
      ++i;
    } else if (c == u']') {
      tokens.push_back({ttBracketClose, {}});
      ++i;
    } else if (c == u',') {
      tokens.push_back({ttComma, {}});
      ++i;
    } else if (c == u'=') {
      tokens.push_back({ttEqual, {}});
      ++i;
    } else if (IsDigit(c)) {
      // There is no sign or decimal point: "-5" and "1.5" raise "Syntax error (1)", and "12ab"
      // becomes the number 12 followed by the name ab.
      const qsizetype start = i;
      while (i < length && IsDigit(iText[i])) ++i;
      tokens.push_back({ttNumber, iText.mid(start, i - start)});
    } else if (IsNameStart(c)) {
      const qsizetype start = i;
      while (i < length && (IsNameStart(iText[i]) || IsDigit(iText[i]))) ++i;
      tokens.push_back({ttName, iText.mid(start, i - start)});
    } else if (c == u'"') {
      QString value;
      ++i;
      for (;;) {
        if (i >= length) throw ELWCPParseError(Translate("Unterminated string"));
        const QChar s = iText[i];
        if (s == u'"') {
          ++i;
          break;
        }
        // A backslash before a quote is the only escape and gives a plain quote; any other
        // backslash stays in the value, so \n remains two characters.
        if (s == u'\\' && i + 1 < length && iText[i + 1] == u'"') {
          value += u'"';
          i += 2;
          continue;
        }
        value += s;
        ++i;
      }
      tokens.push_back({ttString, value});
    } else {
      throw ELWCPParseError(Translate("Syntax error (1)"));
    }
  }
  // Peek reads the front without testing for an empty queue, so this end mark must always be
  // there.
  tokens.push_back({ttEOF, {}});
  return tokens;
}

class TParser {
public:
  explicit TParser(TTokenQueue iTokens) : fTokens(std::move(iTokens)) {}

  TLWCPProperties PropertyList() {
    TLWCPProperties properties;
    if (Peek() == ttEOF) return properties;
    if (Peek() != ttName) throw ELWCPSyntaxError();
    for (;;) {
      properties.push_back(Property());
      const TLWCPTokenType next = Peek();
      // The name is left in the queue, as Property takes it. So "a=1 b, c" gives three properties,
      // while "a,,b" fails after the first comma.
      if (next == ttName) continue;
      if (next == ttEOF) return properties;
      if (next != ttComma) throw ELWCPSyntaxError();
      Take();
      // After a comma the list may end (a trailing comma) or go on with a name.
      if (Peek() == ttEOF) return properties;
      if (Peek() != ttName) throw ELWCPSyntaxError();
    }
  }

private:
  TLWCPTokenType Peek() const { return fTokens.front().TokenType; }
  TLWCPToken Take() {
    TLWCPToken token = fTokens.front();
    // The end stays in the queue for every later peek.
    if (token.TokenType != ttEOF) fTokens.pop_front();
    return token;
  }

  TLWCPProperty Property() {
    TLWCPProperty property;
    // PropertyList has already checked that a name is next. Without "=" the value stays vtNull;
    // "a=" with nothing after it is a syntax error, raised in Value.
    property.Name = Take().Value;
    if (Peek() == ttEqual) {
      Take();
      property.Value = Value(0);
    }
    return property;
  }

  TLWCPValue Value(int iDepth) {
    const TLWCPToken token = Take();
    TLWCPValue value;
    switch (token.TokenType) {
      case ttNumber: {
        bool ok = false;
        // 2147483647 is the largest number that passes; 2147483648 raises.
        value.valNumber = token.Value.toInt(&ok);
        if (!ok) throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {token.Value}));
        value.ValueType = vtNumber;
        return value;
      }
      case ttName:
        value.ValueType = vtName;
        value.valName = token.Value;
        return value;
      case ttString:
        value.ValueType = vtString;
        value.valString = token.Value;
        return value;
      case ttBracketOpen:
        // iDepth counts the lists around this value, 0 directly after "=". The 32nd nested bracket
        // arrives with 31 and passes, the 33rd with 32 and fails.
        if (iDepth >= kMaxLWCPListDepth) throw ELWCPSyntaxError();
        value.ValueType = vtList;
        value.valList = List(iDepth + 1);
        return value;
      default:
        throw ELWCPSyntaxError();
    }
  }

  // Called with the opening bracket already taken. "[]" is empty and "[1,]" has one element, but
  // "[1 2]" fails: unlike properties, elements need a comma between them.
  std::vector<TLWCPValue> List(int iDepth) {
    std::vector<TLWCPValue> values;
    for (;;) {
      if (Peek() == ttBracketClose) {
        Take();
        return values;
      }
      values.push_back(Value(iDepth));
      const TLWCPToken separator = Take();
      if (separator.TokenType == ttBracketClose) return values;
      if (separator.TokenType != ttComma) throw ELWCPSyntaxError();
    }
  }

  TTokenQueue fTokens;
};

}  // namespace

ELWCPSyntaxError::ELWCPSyntaxError() : Exception(Translate("Syntax error")) {}

TLWCPProperties ParseProperties(const QString& iText) {
  // The whole text is tokenized first, so an unknown character near its end raises ELWCPParseError
  // even if the grammar is already broken before it.
  return TParser(Tokenize(iText)).PropertyList();
}

Ref<IPersistentObject> PropertiesToPersistentObject(const TLWCPProperties& iProperties) {
  const Ref<IPersistentObject> object = CreatePersistentObject();
  for (const TLWCPProperty& property : iProperties) object->Add(property.Name, LWCPValueToPersistent(property.Value));
  return object;
}

Ref<IPersistentStorage> LWCPValueToPersistent(const TLWCPValue& iValue) {
  switch (iValue.ValueType) {
    case vtNumber:
      return CreatePersistentNumber(iValue.valNumber);
    case vtString:
      return CreatePersistentString(iValue.valString);
    // A bare word and a quoted string become the same kind of value here; only TLWCPValue keeps
    // them apart.
    case vtName:
      return CreatePersistentString(iValue.valName);
    case vtList: {
      const Ref<IPersistentArray> array = CreatePersistentArray();
      for (const TLWCPValue& element : iValue.valList) array->Add(LWCPValueToPersistent(element));
      return array;
    }
    case vtNull:
      break;
  }
  return CreatePersistentNull();
}
