/*
 * Groups entries with a union-find forest whose nodes are summaries and unique IDs, so comparing
 * two entries comes down to comparing two roots. Adding an entry links its two nodes, and each
 * change of a group also corrects the running count of inexact groups.
 */
#include "Playlist/ItemIdentities.h"

#include <utility>

int TItemIdentities::Root(int iNode, bool iSummary) {
  if (std::size_t(iNode) >= fNodes.size()) fNodes.resize(std::size_t(iNode) + 1);
  if (fNodes[std::size_t(iNode)].Parent < 0) {
    TNode& node = fNodes[std::size_t(iNode)];
    node.Parent = iNode;
    (iSummary ? node.Summaries : node.UniqueIDs) = 1;
  }
  int root = iNode;
  while (fNodes[std::size_t(root)].Parent != root) root = fNodes[std::size_t(root)].Parent;
  // Every node on the way points at the root from now on.
  while (iNode != root) iNode = std::exchange(fNodes[std::size_t(iNode)].Parent, root);
  return root;
}

void TItemIdentities::Join(int iA, int iB) {
  if (iA == iB) return;
  TNode& a = fNodes[std::size_t(iA)];
  TNode& b = fNodes[std::size_t(iB)];
  // Both groups leave the count and the merged one enters it below. Two summaries joined through
  // one ID give Summaries 2 and UniqueIDs 1, which stays exact until an entry without ID joins.
  fInexactGroups -= int(!IsExact(a)) + int(!IsExact(b));
  // The smaller group hangs under the larger one, which keeps the ways to a root short.
  TNode& root = a.Summaries + a.UniqueIDs >= b.Summaries + b.UniqueIDs ? a : b;
  TNode& child = &root == &a ? b : a;
  child.Parent = &root == &a ? iA : iB;
  root.Summaries += child.Summaries;
  root.UniqueIDs += child.UniqueIDs;
  root.WithoutID = root.WithoutID || child.WithoutID;
  fInexactGroups += int(!IsExact(root));
}

void TItemIdentities::Add(const TItemKey& iKey) {
  const int summary = Root(2 * iKey.Summary, true);
  if (iKey.UniqueID >= 0) {
    Join(summary, Root(2 * iKey.UniqueID + 1, false));
    return;
  }
  // Taken only after Root, which may grow the vector and move its nodes.
  TNode& root = fNodes[std::size_t(summary)];
  const bool wasExact = IsExact(root);
  root.WithoutID = true;
  fInexactGroups += int(wasExact) - int(IsExact(root));
}

int TItemIdentities::Of(const TItemKey& iKey) { return Root(2 * iKey.Summary, true); }
