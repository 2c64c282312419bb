#pragma once

#include <vector>

// Who an entry is: two entries are the same entry when their unique IDs are equal (and not
// empty), else when their items' summaries are equal. The merger numbers the IDs and summaries it
// meets, so that comparing entries costs no text comparison.
struct TItemKey {
  // -1: no unique ID.
  int UniqueID = -1;
  int Summary = -1;
};
inline bool SameItem(const TItemKey& iA, const TItemKey& iB) {
  return iA.Summary == iB.Summary || (iA.UniqueID >= 0 && iA.UniqueID == iB.UniqueID);
}

// Numbers entries by who they are, so that telling whether two entries are the same (SameItem)
// costs one comparison of numbers: entries that share a summary or a unique ID are joined into a
// group, and an entry's number is its group's. Groups join entries that are not the same when an
// entry's summary is shared with one entry and its unique ID with another (a renamed entry beside
// an entry of its new name): then the numbers do not tell, and Exact() says so.
class TItemIdentities {
public:
  // Joins the entry's summary with its unique ID.
  void Add(const TItemKey& iKey);
  // The number of an entry added before; it may change as entries are added.
  int Of(const TItemKey& iKey);
  // Whether two entries added so far have the same number exactly when they are the same entry:
  // every group has one summary, or one unique ID that all its entries carry.
  bool Exact() const { return fInexactGroups == 0; }

private:
  struct TNode {
    // -1: no entry has it yet.
    int Parent = -1;
    // Of a group's root: its summaries and unique IDs, and whether an entry without ID is in it.
    int Summaries = 0;
    int UniqueIDs = 0;
    bool WithoutID = false;
  };

  static bool IsExact(const TNode& iRoot) {
    return iRoot.Summaries == 1 || (iRoot.UniqueIDs == 1 && !iRoot.WithoutID);
  }
  // The root of the node's group, made a group of its own when new.
  int Root(int iNode, bool iSummary);
  void Join(int iA, int iB);

  // Summary s is node 2s, unique ID u node 2u + 1.
  std::vector<TNode> fNodes;
  int fInexactGroups = 0;
};
