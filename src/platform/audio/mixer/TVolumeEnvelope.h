#pragma once

#include <cstdint>
#include <vector>

// A volume envelope: nodes of (position in mixer frames, linear gain), sorted by position, with a
// straight line between neighbours. Before the first node the gain is the first node's, after the
// last the last node's. Immutable once handed to a mixer.
class TVolumeEnvelope {
public:
  struct TNode {
    std::int64_t Position = 0;
    float Gain = 1.0f;
  };

  TVolumeEnvelope() = default;
  // Sorts the nodes by position (stable: nodes on one position keep their order, making a step).
  explicit TVolumeEnvelope(std::vector<TNode> iNodes);

  bool IsEmpty() const { return fNodes.empty(); }
  const std::vector<TNode>& Nodes() const { return fNodes; }

  // The gain at iPosition and its change per frame up to the next node (0 outside the nodes).
  // [audio thread]
  void GainAt(std::int64_t iPosition, float& oGain, float& oSlope) const;
  // The first node position after iPosition, or -1 when none follows. [audio thread]
  std::int64_t NextNodeAfter(std::int64_t iPosition) const;

private:
  std::vector<TNode> fNodes;
};
