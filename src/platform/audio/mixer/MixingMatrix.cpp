/*
 * Builds the gain matrices that spread or fold source channels onto output channels, stored flat
 * with a row per output and a column per input. FillMixingMatrix clears a matrix and writes one
 * block into it: a diagonal for equal counts, otherwise an upmix or downmix pattern. RegionMatrix
 * uses it to place a source on one group of outputs, or reports that no matrix is needed, and
 * SubMixerMatrix places a narrower mixer inside its parent. Sizes that don't fit raise
 * ERangeError.
 */
#include "platform/audio/mixer/MixingMatrix.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// The constant-power downmix coefficients, each rounded once to the nearest float.
const float kMatrixA = static_cast<float>(2.0 - std::sqrt(2.0));
// About 0.414, with A 0.586, C 0.293, D 0.207 and E 0.828: E is twice B, D half of B, and A twice
// C.
const float kMatrixB = static_cast<float>(std::sqrt(2.0) - 1.0);
const float kMatrixC = static_cast<float>(1.0 - 1.0 / std::sqrt(2.0));
const float kMatrixD = static_cast<float>((std::sqrt(2.0) - 1.0) / 2.0);
const float kMatrixE = static_cast<float>(2.0 * (std::sqrt(2.0) - 1.0));

// A window onto part of the flat matrix: with Offset 4 and 2 inputs, output 1 and input 0 are
// element 6. Set checks no bounds, so FillMixingMatrix must have checked the block first.
struct TMatrixBlock {
  TMixMatrix& Matrix;
  int Offset;
  int InChannels;
  void Set(int iOut, int iIn, float iGain) { Matrix[Offset + iOut * InChannels + iIn] = iGain; }
  void Row(int iOut, std::initializer_list<float> iGains) {
    int in = 0;
    // Columns without a gain keep the zero from the initial fill: with 8 inputs, a list of 6
    // leaves inputs 6 and 7 silent.
    for (float gain : iGains)
      if (in < InChannels) Set(iOut, in++, gain);
  }
};

void FillUpmix(TMatrixBlock& ioBlock, int iIn, int iOut) {
  if (iIn == 1 && (iOut <= 4 || iOut == 6 || iOut == 8)) {
    for (int o = 0; o < iOut; ++o) ioBlock.Set(o, 0, 1.0f);
  } else if (iIn == 2 && iOut == 4) {
    for (int o = 0; o < 4; ++o) ioBlock.Set(o, o % 2, 1.0f);
  } else if (iIn == 2 && (iOut == 6 || iOut == 8)) {
    // Left goes to outputs 0 and 4, right to 1 and 5; outputs 2 and 3, and 6 and 7 if present,
    // stay silent.
    for (int o : {0, 1, 4, 5}) ioBlock.Set(o, o % 2, 1.0f);
  } else {
    // The other layouts map straight across and leave the extra outputs silent, so mono into 5
    // outputs is heard on the first only.
    for (int i = 0; i < iIn; ++i) ioBlock.Set(i, i, 1.0f);
  }
}

void FillDownmix(TMatrixBlock& ioBlock, int iIn, int iOut) {
  const float a = kMatrixA, b = kMatrixB, c = kMatrixC, d = kMatrixD, e = kMatrixE;
  // The gains of a row add up to about 1.414 for 3 to 5 inputs and to 2.0 from 6 inputs on; only
  // stereo to mono adds up to 1.
  if (iOut == 1) {
    switch (iIn) {
      case 2: ioBlock.Row(0, {0.5f, 0.5f}); break;
      case 3: ioBlock.Row(0, {b, b, a}); break;
      case 4: ioBlock.Row(0, {b, b, c, c}); break;
      case 5: ioBlock.Row(0, {c, c, b, d, d}); break;
      default: ioBlock.Row(0, {c, c, b, a, d, d}); break;  // 5.1 and wider: the side pairs drop
    }
  } else if (iOut == 2) {
    switch (iIn) {
      case 3: ioBlock.Row(0, {e, 0, a}); ioBlock.Row(1, {0, e, a}); break;
      case 4: ioBlock.Row(0, {e, 0, a, 0}); ioBlock.Row(1, {0, e, 0, a}); break;
      case 5: ioBlock.Row(0, {a, 0, b, b, 0}); ioBlock.Row(1, {0, a, b, 0, b}); break;
      default: ioBlock.Row(0, {a, 0, b, a, b, 0}); ioBlock.Row(1, {0, a, b, a, 0, b}); break;
    }
  } else {
    // Three or more outputs take the first inputs unchanged and drop the rest: 6 into 4 loses
    // inputs 4 and 5.
    for (int o = 0; o < iOut; ++o) ioBlock.Set(o, o, 1.0f);
  }
}

[[noreturn]] void RaiseMatrixRange() { throw ERangeError(Translate("Range check error")); }

}  // namespace

void FillMixingMatrix(int iInChannels, int iOutChannels, int iOffset, TMixMatrix& oMatrix) {
  // Clears the whole matrix, not just the block, so blocks from earlier calls don't survive, and
  // it is zeroed even when the check below throws.
  std::fill(oMatrix.begin(), oMatrix.end(), 0.0f);
  // The sign checks come first because a negative value cast to size_t would become huge; the
  // product is taken in size_t so that it can't overflow int.
  if (iInChannels <= 0 || iOutChannels <= 0 || iOffset < 0 ||
      static_cast<std::size_t>(iOffset) + static_cast<std::size_t>(iInChannels) * iOutChannels > oMatrix.size())
    RaiseMatrixRange();
  TMatrixBlock block{oMatrix, iOffset, iInChannels};
  if (iInChannels == iOutChannels)
    for (int i = 0; i < iInChannels; ++i) block.Set(i, i, 1.0f);
  else if (iOutChannels > iInChannels)
    FillUpmix(block, iInChannels, iOutChannels);
  else
    FillDownmix(block, iInChannels, iOutChannels);
}

TRegionRouting RegionMatrix(int iInChannels, int iOutChannels, int iRegionCount, int iRegion,
                            TMixMatrix& oMatrix) {
  // Only rrMatrix fills in gains; with the other results the matrix stays all zero, so callers
  // must go by the returned routing.
  oMatrix.assign(static_cast<std::size_t>(std::max(iInChannels, 0)) * std::max(iOutChannels, 0), 0.0f);
  if (iRegionCount <= 0 || iRegion < 0 || iRegion >= iRegionCount) return rrNone;
  const int perRegion = iOutChannels / iRegionCount;
  // The block starts at the region's first output row: 2 inputs on 8 outputs in 4 regions give 2
  // outputs each, and region 1 starts at element 4, which is output 2.
  const int offset = iRegion * iInChannels * perRegion;
  if (iInChannels == perRegion && offset == 0) return rrDirect;
  if (perRegion < iInChannels && perRegion <= 2 && offset == 0) return rrDownmix;
  FillMixingMatrix(iInChannels, perRegion, offset, oMatrix);
  return rrMatrix;
}

bool IsIdentityMatrix(const TMixMatrix& iMatrix, int iInChannels, int iOutChannels) {
  const auto in = static_cast<std::size_t>(iInChannels);
  if (iInChannels != iOutChannels || iMatrix.size() != in * in) return false;
  for (std::size_t output = 0; output < in; ++output)
    for (std::size_t input = 0; input < in; ++input)
      if (iMatrix[output * in + input] != (input == output ? 1.0f : 0.0f)) return false;
  return true;
}

TMixMatrix SubMixerMatrix(int iParentChannels, int iChannelOffset, int iChannelCount) {
  if (iChannelCount <= 0 || iChannelOffset < 0 || iChannelOffset + iChannelCount > iParentChannels)
    RaiseMatrixRange();
  TMixMatrix matrix(static_cast<std::size_t>(iParentChannels) * iChannelCount, 0.0f);
  // With 6 parent channels, offset 2 and count 2, elements 4 and 7 of 12 are set: input 0 to
  // output 2, input 1 to output 3.
  for (int k = 0; k < iChannelCount; ++k)
    matrix[static_cast<std::size_t>(iChannelOffset + k) * iChannelCount + k] = 1.0f;
  return matrix;
}
