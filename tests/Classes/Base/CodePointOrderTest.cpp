#include "Classes/Base/CodePointOrder.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

struct TCodePointCase {
  const char* Left;  // UTF-8
  const char* Right;
  int Expected;
};

void PrintTo(const TCodePointCase& iCase, std::ostream* oStream) {
  *oStream << '"' << iCase.Left << "\" against \"" << iCase.Right << "\": " << iCase.Expected;
}

class CodePointOrderTest : public ::testing::TestWithParam<TCodePointCase> {};

// Each case also agrees with the bytes of UTF-8, the order it stands for.
TEST_P(CodePointOrderTest, OrdersLikeUTF8BytesBothWays) {
  const TCodePointCase& c = GetParam();
  const QString left = QString::fromUtf8(c.Left);
  const QString right = QString::fromUtf8(c.Right);
  EXPECT_EQ(CompareCodePoints(left, right), c.Expected);
  EXPECT_EQ(CompareCodePoints(right, left), -c.Expected);
  const int bytes = std::string_view(c.Left).compare(c.Right);
  EXPECT_EQ((bytes > 0) - (bytes < 0), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePointOrderTest,
    ::testing::Values(TCodePointCase{"", "", 0}, TCodePointCase{"", "a", -1}, TCodePointCase{"Folder", "Folder", 0},
                      TCodePointCase{"Folder", "Folder 2", -1},
                      // Capitals first, then small letters, then letters beyond ASCII.
                      TCodePointCase{"Zebra", "apple", -1}, TCodePointCase{"zebra", "\xC3\x84pfel", -1},
                      // A character beyond U+FFFF follows the last of the first plane's.
                      TCodePointCase{"\xF0\x9F\x8E\xB5", "\xEF\xBF\xBD", 1},
                      TCodePointCase{"a\xF0\x9F\x8E\xB5", "a\xEE\x80\x80", 1},
                      TCodePointCase{"\xF0\x9F\x8E\xB5", "\xED\x9F\xBF", 1},
                      TCodePointCase{"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB6", -1},
                      TCodePointCase{"\xF0\x90\x80\x80", "\xF0\x9F\x8E\xB5", -1}));

}  // namespace
