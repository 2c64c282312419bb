#include "Classes/Base/ERangeError.h"
#include "platform/audio/mixer/MixingMatrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The constant-power coefficients as numbers, so the table checks the library's own arithmetic:
// 2 - sqrt(2), sqrt(2) - 1, 1 - 1/sqrt(2), (sqrt(2) - 1) / 2 and 2 (sqrt(2) - 1).
constexpr float kA = 0.5857865f;
constexpr float kB = 0.4142136f;
constexpr float kC = 0.2928932f;
constexpr float kD = 0.2071068f;
constexpr float kE = 0.8284271f;

struct TMatrixCase {
  int In;
  int Out;
  TMixMatrix Expected;  // Out rows of In gains
};

void PrintTo(const TMatrixCase& iCase, std::ostream* oStream) {
  *oStream << iCase.In << " to " << iCase.Out << " channels, expecting "
           << ::testing::PrintToString(iCase.Expected);
}

class MixingMatrixTable : public ::testing::TestWithParam<TMatrixCase> {};

TEST_P(MixingMatrixTable, FillsTheStandardRouting) {
  const TMatrixCase& c = GetParam();
  TMixMatrix matrix(c.Expected.size(), 7.0f);
  FillMixingMatrix(c.In, c.Out, 0, matrix);
  EXPECT_THAT(matrix, ::testing::Pointwise(::testing::FloatEq(), c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MixingMatrixTable,
    ::testing::Values(TMatrixCase{2, 2, {1, 0, 0, 1}},
                      TMatrixCase{1, 5, {1, 0, 0, 0, 0}},  // mono to five: output 0 only
                      TMatrixCase{1, 6, {1, 1, 1, 1, 1, 1}}, TMatrixCase{1, 2, {1, 1}},
                      TMatrixCase{2, 3, {1, 0, 0, 1, 0, 0}},  // identity, output 2 silent
                      TMatrixCase{2, 4, {1, 0, 0, 1, 1, 0, 0, 1}},
                      TMatrixCase{2, 6, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}},
                      TMatrixCase{2, 1, {0.5f, 0.5f}}, TMatrixCase{3, 1, {kB, kB, kA}},
                      TMatrixCase{3, 2, {kE, 0, kA, 0, kE, kA}}, TMatrixCase{4, 1, {kB, kB, kC, kC}},
                      TMatrixCase{4, 2, {kE, 0, kA, 0, 0, kE, 0, kA}},
                      TMatrixCase{5, 1, {kC, kC, kB, kD, kD}},
                      TMatrixCase{5, 2, {kA, 0, kB, kB, 0, 0, kA, kB, 0, kB}},
                      TMatrixCase{6, 1, {kC, kC, kB, kA, kD, kD}},
                      TMatrixCase{8, 2, {kA, 0, kB, kA, kB, 0, 0, 0, 0, kA, kB, kA, 0, kB, 0, 0}},
                      TMatrixCase{6, 3, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}),
    [](const auto& iInfo) {
      return "From" + std::to_string(iInfo.param.In) + "To" + std::to_string(iInfo.param.Out);
    });

TEST(MixingMatrix, OffsetClearsTheWholeMatrixAndRejectsBlocksThatDoNotFit) {
  TMixMatrix matrix(8, 3.0f);
  FillMixingMatrix(2, 2, 4, matrix);
  EXPECT_EQ(matrix, (TMixMatrix{0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_THROW(FillMixingMatrix(2, 2, 5, matrix), ERangeError);
}

TEST(MixingMatrix, RegionRouting) {
  TMixMatrix matrix;
  EXPECT_EQ(RegionMatrix(2, 2, 1, 0, matrix), rrDirect);
  EXPECT_EQ(RegionMatrix(2, 1, 1, 0, matrix), rrDownmix);  // stereo into one channel: the mixer downmixes
  EXPECT_EQ(matrix, TMixMatrix(2, 0.0f));
  // Stereo into the second stereo region of a four-channel mixer.
  EXPECT_EQ(RegionMatrix(2, 4, 2, 1, matrix), rrMatrix);
  EXPECT_EQ(matrix, (TMixMatrix{0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(RegionMatrix(2, 4, 2, 2, matrix), rrNone);
  EXPECT_EQ(matrix, TMixMatrix(8, 0.0f));
  // Mono into the first region of a stereo-per-region mixer is an upmix through the matrix.
  EXPECT_EQ(RegionMatrix(1, 4, 2, 0, matrix), rrMatrix);
  EXPECT_EQ(matrix, (TMixMatrix{1, 1, 0, 0}));
}

// Only a square matrix of ones on the diagonal mixes as no matrix does.
TEST(MixingMatrix, TheIdentityIsToldFromEveryOtherRouting) {
  EXPECT_TRUE(IsIdentityMatrix({1, 0, 0, 1}, 2, 2));
  EXPECT_TRUE(IsIdentityMatrix({1}, 1, 1));
  EXPECT_TRUE(IsIdentityMatrix(SubMixerMatrix(4, 0, 4), 4, 4));
  EXPECT_FALSE(IsIdentityMatrix({0, 1, 1, 0}, 2, 2));        // swapped channels
  EXPECT_FALSE(IsIdentityMatrix({1, 0, 0, 0.5f}, 2, 2));     // a gain
  EXPECT_FALSE(IsIdentityMatrix({1, 1, 0, 1}, 2, 2));        // a sum
  EXPECT_FALSE(IsIdentityMatrix({1, 0, 0, 1, 0, 0}, 2, 3));  // into more channels
  EXPECT_FALSE(IsIdentityMatrix({1, 0, 0}, 2, 2));           // not the size of its counts
}

TEST(MixingMatrix, SubMixerOnARangeOfOutputs) {
  EXPECT_EQ(SubMixerMatrix(4, 2, 2), (TMixMatrix{0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(SubMixerMatrix(2, 0, 2), (TMixMatrix{1, 0, 0, 1}));
  EXPECT_THROW(SubMixerMatrix(4, 3, 2), ERangeError);
  EXPECT_THROW(SubMixerMatrix(2, 0, 3), ERangeError);
}

}  // namespace
