/*
 * Checks how LWCP property text is parsed and turned into a persistent object. A table runs each
 * text through ParseProperties and PropertiesToPersistentObject and compares either the resulting
 * JSON or the error message. Separate tests look at what the JSON cannot show: the value types the
 * parser distinguishes, the class of the exception and the exact nesting limit.
 */
#include "modules/LWCP/LWCPParser.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <gtest/gtest.h>

// Each row sets exactly one of JSON and Error and leaves the other null; the test decides by Error
// which outcome it expects.
struct TParseCase {
  const char* Text;
  // The properties as a JSON object, or the message of the error raised.
  const char* JSON;
  // Null when the text must parse. Otherwise the whole message has to match, including a suffix
  // such as "(1)".
  const char* Error;
};

class LWCPParserCases : public testing::TestWithParam<TParseCase> {};

TEST_P(LWCPParserCases, GivesTheObjectOrTheError) {
  const TParseCase& c = GetParam();
  try {
    const Ref<IPersistentObject> object = PropertiesToPersistentObject(ParseProperties(QString::fromUtf8(c.Text)));
    // Stops a row that should have failed before its null JSON is used for the comparison.
    ASSERT_EQ(c.Error, nullptr) << "no error for " << c.Text;
    EXPECT_EQ(object->AsJSon(false, false), QString::fromUtf8(c.JSON)) << c.Text;
  } catch (const Exception& e) {
    // An unexpected exception ends the row with its message, before the null Error is converted to
    // a string.
    ASSERT_NE(c.Error, nullptr) << e.Message().toStdString();
    EXPECT_EQ(e.Message(), QString::fromUtf8(c.Error)) << c.Text;
  }
}

// The rows come in pairs around a limit. One trailing comma is accepted, in the properties as in a
// list, but a leading or doubled one is not. The é passes inside quotes and fails outside them. A
// backslash before a quote escapes it, so it cannot close the string, while the one in "a\b" is
// kept. 2147483647, the largest signed 32-bit value, passes and 12345678901 does not. The expected
// JSON has $msg before $status although the text has them the other way round.
INSTANTIATE_TEST_SUITE_P(
    Table, LWCPParserCases,
    testing::Values(TParseCase{"", "{}", nullptr}, TParseCase{"   ", "{}", nullptr},
                    TParseCase{"logged=TRUE", R"({"logged":"TRUE"})", nullptr},
                    TParseCase{"busy", R"({"busy":null})", nullptr},
                    TParseCase{"a=1, b=2,", R"({"a":1,"b":2})", nullptr},
                    TParseCase{"a=1 b=x c", R"({"a":1,"b":"x","c":null})", nullptr},
                    TParseCase{"a = [ 1 , 2 ]", R"({"a":[1,2]})", nullptr},
                    TParseCase{"a=[1,2,3]", R"({"a":[1,2,3]})", nullptr}, TParseCase{"a=[]", R"({"a":[]})", nullptr},
                    TParseCase{"a=[1,]", R"({"a":[1]})", nullptr},
                    TParseCase{"a=[[1],[x,\"y\"]]", R"({"a":[[1],["x","y"]]})", nullptr},
                    TParseCase{"$status=ERR $msg=\"bad \\\"id\\\" here\"", R"({"$msg":"bad \"id\" here","$status":"ERR"})",
                               nullptr},
                    TParseCase{"p=\"a\\b\"", R"({"p":"a\\b"})", nullptr},
                    TParseCase{"x1y=2 3z", nullptr, "Syntax error"},
                    TParseCase{"a=1,,b=2", nullptr, "Syntax error"}, TParseCase{",a=1", nullptr, "Syntax error"},
                    TParseCase{"a=", nullptr, "Syntax error"}, TParseCase{"a=[1,2", nullptr, "Syntax error"},
                    TParseCase{"a=[,]", nullptr, "Syntax error"}, TParseCase{"=1", nullptr, "Syntax error"},
                    TParseCase{"level=-20", nullptr, "Syntax error (1)"},
                    TParseCase{"a=1\tb=2", nullptr, "Syntax error (1)"},
                    TParseCase{"name=\xc3\xa9", nullptr, "Syntax error (1)"},
                    TParseCase{"name=\"\xc3\xa9\"", R"({"name":"é"})", nullptr},
                    TParseCase{"s=\"open", nullptr, "Unterminated string"},
                    TParseCase{"s=\"ends in escape\\\"", nullptr, "Unterminated string"},
                    TParseCase{"n=2147483647", R"({"n":2147483647})", nullptr},
                    TParseCase{"n=12345678901", nullptr, "'12345678901' is not a valid integer value"}));

// A bare word and a quoted string become the same kind of JSON value; the parser keeps them apart.
TEST(LWCPParser, KeepsNamesAndStringsApartUntilTheyBecomeJSON) {
  const TLWCPProperties properties = ParseProperties(QStringLiteral("a=x b=\"x\" c=7"));
  ASSERT_EQ(properties.size(), 3u);
  EXPECT_EQ(properties[0].Value.ValueType, vtName);
  EXPECT_EQ(properties[1].Value.ValueType, vtString);
  EXPECT_EQ(properties[2].Value.ValueType, vtNumber);
  EXPECT_EQ(properties[2].Value.valNumber, 7);
}

// Too large a number is the conversion error of numbers in general, not an LWCP error; lists nest
// only so deep, so that a peer cannot drive the recursion.
TEST(LWCPParser, BoundsNumbersAndNesting) {
  // The table compares messages; here the exception's type matters.
  EXPECT_THROW(ParseProperties(QStringLiteral("n=99999999999")), EConvertError);
  // Exactly as many brackets as allowed: a limit of 3 would give a=[[[]]]. One more level below
  // must raise the syntax error.
  const QString deep = QStringLiteral("a=") + QString(kMaxLWCPListDepth, u'[') + QString(kMaxLWCPListDepth, u']');
  EXPECT_NO_THROW(ParseProperties(deep));
  const QString tooDeep =
      QStringLiteral("a=") + QString(kMaxLWCPListDepth + 1, u'[') + QString(kMaxLWCPListDepth + 1, u']');
  EXPECT_THROW(ParseProperties(tooDeep), ELWCPSyntaxError);
}
