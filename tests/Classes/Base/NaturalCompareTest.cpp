#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/TDummyProgressIndicator.h"

#include <gtest/gtest.h>

#include <ostream>

struct TNaturalCase {
  const char* A;
  const char* B;
  bool CaseSensitive;
  int Expected;
};

void PrintTo(const TNaturalCase& iCase, std::ostream* oStream) {
  *oStream << '"' << iCase.A << "\" against \"" << iCase.B << "\" "
           << (iCase.CaseSensitive ? "with" : "ignoring") << " case: " << iCase.Expected;
}

class NaturalCompareTest : public ::testing::TestWithParam<TNaturalCase> {};

TEST_P(NaturalCompareTest, OrdersAndIsAntisymmetric) {
  const TNaturalCase& c = GetParam();
  const QString a = QString::fromUtf8(c.A);
  const QString b = QString::fromUtf8(c.B);
  EXPECT_EQ(CompareTextNatural(a, b, c.CaseSensitive), c.Expected) << c.A << " vs " << c.B;
  // Swapping the sides must give the exact negative, so the comparison has to return -1, 0 or 1
  // and not just any number of the right sign.
  EXPECT_EQ(CompareTextNatural(b, a, c.CaseSensitive), -c.Expected) << c.B << " vs " << c.A;
}

// "a2" comes before "a10" because 2 is less than 10, though '1' sorts before '2' as a character.
// Leading zeros still count: "x05" comes before "x5". The space in "a 10" makes no difference, and
// with case respected small letters follow capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalCompareTest,
    ::testing::Values(TNaturalCase{"a2", "a10", false, -1}, TNaturalCase{"file2", "file10", true, -1},
                      TNaturalCase{"a 10", "a10", false, 0}, TNaturalCase{"abc", "ABC", false, 0},
                      TNaturalCase{"abc", "ABC", true, 1}, TNaturalCase{"x1.05", "x1.5", false, -1},
                      TNaturalCase{"x05", "x5", false, -1}, TNaturalCase{"x12", "x13", false, -1},
                      TNaturalCase{"a", "ab", false, -1}, TNaturalCase{"", "", false, 0},
                      TNaturalCase{"", "a", false, -1},
                      TNaturalCase{"Track 9.mp3", "Track 10.mp3", false, -1}));

TEST(DummyProgressIndicatorTest, IgnoresFailuresAndRemembersCancel) {
  Ref<IProgressIndicator> progress = EnsureProgressIndicator(nullptr);
  ASSERT_TRUE(progress);
  progress->SetMax(10);
  progress->StepIt();
  EXPECT_EQ(progress->QueryAbortRetryIgnore("disk full"), ariIgnore);
  EXPECT_FALSE(progress->WasCanceled());
  progress->Cancel();
  EXPECT_TRUE(progress->WasCanceled());
  // A sub-indicator is an object of its own and starts uncancelled, even though its parent has
  // been cancelled already.
  Ref<IProgressIndicator> sub = progress->CreateSubIndicator();
  EXPECT_FALSE(sub == progress);
  EXPECT_FALSE(sub->WasCanceled());
  // An indicator that exists is handed back itself, not wrapped or replaced.
  EXPECT_TRUE(EnsureProgressIndicator(progress) == progress);
}
