/*
 * Checks the longest common subsequence on string lists and on integer vectors. A parameterised
 * suite runs one comparison for each named case, and a separate test shows that the template also
 * takes standard containers.
 */
#include "Classes/Tools/TLCS.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TLCSCase {
  const char* Name;
  QStringList First;
  QStringList Second;
  QStringList Expected;
};

// GoogleTest finds this overload through the type's namespace, so a failure names the case instead
// of dumping its contents.
void PrintTo(const TLCSCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class TLCSTable : public ::testing::TestWithParam<TLCSCase> {};

// Expected values fix the choice between ties as well as the length. For "Swapped", {a, b} against
// {b, a}, both "a" and "b" have length 1; stepping back in the second list first reaches "b".
TEST_P(TLCSTable, FindsTheLongestCommonSubsequence) {
  const TLCSCase& c = GetParam();
  EXPECT_EQ(TLCS<QStringList>::Compute(c.First, c.Second), c.Expected);
}

// A run of equal heads and tails is taken off before the table; of two subsequences of the same
// length the walk back prefers the one that steps back in the second list.
INSTANTIATE_TEST_SUITE_P(
    Cases, TLCSTable,
    ::testing::Values(TLCSCase{"EmptyFirst", {}, {"a"}, {}}, TLCSCase{"EmptySecond", {"a"}, {}, {}},
                      TLCSCase{"Equal", {"a", "b", "c"}, {"a", "b", "c"}, {"a", "b", "c"}},
                      TLCSCase{"NothingInCommon", {"a", "b"}, {"c", "d"}, {}},
                      TLCSCase{"Inserted", {"a", "c"}, {"a", "b", "c"}, {"a", "c"}},
                      TLCSCase{"Deleted", {"a", "b", "c"}, {"a", "c"}, {"a", "c"}},
                      TLCSCase{"HeadAndTailAroundAChange", {"h", "x", "y", "t"}, {"h", "y", "z", "t"}, {"h", "y", "t"}},
                      TLCSCase{"Swapped", {"a", "b"}, {"b", "a"}, {"b"}},
                      TLCSCase{"CaseSensitive", {"A", "b"}, {"a", "b"}, {"b"}},
                      TLCSCase{"Classic", {"A", "B", "C", "B", "D", "A", "B"}, {"B", "D", "C", "A", "B", "A"},
                               {"B", "D", "A", "B"}},
                      TLCSCase{"Repeated", {"a", "a", "b"}, {"a", "b", "a"}, {"a", "b"}}),
    [](const ::testing::TestParamInfo<TLCSCase>& iInfo) { return std::string(iInfo.param.Name); });

TEST(TLCS, WorksOnStandardVectors) {
  const std::vector<int> first{1, 2, 3, 4, 5};
  // Neither the heads (1 and 2) nor the tails (5 and 6) are equal, so nothing is trimmed and the
  // table must find 2 and 4.
  const std::vector<int> second{2, 4, 6};
  EXPECT_EQ(TLCS<std::vector<int>>::Compute(first, second), (std::vector<int>{2, 4}));
}

}  // namespace
