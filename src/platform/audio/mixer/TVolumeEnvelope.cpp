/*
 * Evaluates a piecewise linear gain by binary search over the sorted nodes. A caller can take gain
 * and slope at one position and apply them up to the position NextNodeAfter gives.
 */
#include "platform/audio/mixer/TVolumeEnvelope.h"

#include <algorithm>

TVolumeEnvelope::TVolumeEnvelope(std::vector<TNode> iNodes) : fNodes(std::move(iNodes)) {
  std::stable_sort(fNodes.begin(), fNodes.end(),
                   [](const TNode& iA, const TNode& iB) { return iA.Position < iB.Position; });
}

void TVolumeEnvelope::GainAt(std::int64_t iPosition, float& oGain, float& oSlope) const {
  oSlope = 0.0f;
  if (fNodes.empty()) {
    oGain = 1.0f;
    return;
  }
  // The last node at or before the position: on a step (two nodes on one position) the later wins.
  const auto next = std::upper_bound(fNodes.begin(), fNodes.end(), iPosition,
                                     [](std::int64_t iPos, const TNode& iNode) { return iPos < iNode.Position; });
  if (next == fNodes.begin()) {
    oGain = fNodes.front().Gain;
    return;
  }
  const TNode& from = *(next - 1);
  if (next == fNodes.end()) {
    oGain = from.Gain;
    return;
  }
  // The divisor is above zero even at a step, as next lies strictly after iPosition and from does
  // not. Nodes (0, 1.0) and (100, 0.0) give slope -0.01 and, at 25, gain 0.75.
  const double slope = double(next->Gain - from.Gain) / double(next->Position - from.Position);
  oGain = static_cast<float>(from.Gain + slope * double(iPosition - from.Position));
  oSlope = static_cast<float>(slope);
}

std::int64_t TVolumeEnvelope::NextNodeAfter(std::int64_t iPosition) const {
  // Strictly after, so passing a node's own position moves on.
  const auto next = std::upper_bound(fNodes.begin(), fNodes.end(), iPosition,
                                     [](std::int64_t iPos, const TNode& iNode) { return iPos < iNode.Position; });
  return next == fNodes.end() ? -1 : next->Position;
}
