#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>
#include <vector>

class IPersistentObject;
class IPersistentStorage;

// The property text of an LWCP line ("name=value name2=[1,2] flag") as named values. Names, bare
// words and strings stay text; numbers are unsigned decimal 32-bit integers.

enum TLWCPTokenType { ttNumber, ttName, ttString, ttBracketOpen, ttBracketClose, ttComma, ttEqual, ttWhitespace, ttEOF };

struct TLWCPToken {
  TLWCPTokenType TokenType = ttEOF;
  // The digits, the name or the unquoted string; empty for punctuation and the end.
  QString Value;
};

enum TLWCPValueType { vtNumber, vtString, vtName, vtList, vtNull };

// Only the member of ValueType is meaningful.
struct TLWCPValue {
  TLWCPValueType ValueType = vtNull;
  std::int32_t valNumber = 0;
  QString valName;
  QString valString;
  std::vector<TLWCPValue> valList;
};

struct TLWCPProperty {
  QString Name;
  TLWCPValue Value;
};

using TLWCPProperties = std::vector<TLWCPProperty>;

// The grammar does not hold: always "Syntax error".
class ELWCPSyntaxError : public Exception {
public:
  ELWCPSyntaxError();
};

// A character the tokenizer does not know ("Syntax error (1)") or "Unterminated string".
class ELWCPParseError : public Exception {
public:
  using Exception::Exception;
};

// How deep lists may nest in a property text; deeper text is a syntax error, so that a peer cannot
// drive the parser's recursion as deep as it likes.
inline constexpr int kMaxLWCPListDepth = 32;

// The properties in the order of the text. Spaces (code 32 only) separate tokens; properties are
// separated by spaces or a comma. Raises ELWCPParseError, ELWCPSyntaxError, or EConvertError for a
// number beyond 32 bits.
TLWCPProperties ParseProperties(const QString& iText);
// A new JSON object with one member per property, in order (a repeated name raises "Duplicates not
// allowed").
Ref<IPersistentObject> PropertiesToPersistentObject(const TLWCPProperties& iProperties);
// Numbers become numbers, names and strings strings, lists arrays, a missing value null.
Ref<IPersistentStorage> LWCPValueToPersistent(const TLWCPValue& iValue);
