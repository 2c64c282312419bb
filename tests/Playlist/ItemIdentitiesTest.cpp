/*
 * Adds lists of keys to TItemIdentities and checks whether it calls its numbers exact and, where
 * it does, whether equal numbers agree with SameItem.
 */
#include "Playlist/ItemIdentities.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Entries as (unique ID, summary), -1 for none; while the numbers are exact, two entries have the
// same number exactly when they are the same entry.
TEST(ItemIdentities, NumbersTellWhoEntriesAreOrSayTheyCannot) {
  struct Case {
    const char* Name;
    std::vector<TItemKey> Keys;
    bool Exact;
  };
  // Different IDs keep copies with one summary apart, and one ID holds a renamed entry together.
  // It turns inexact when a renamed entry meets another with its new summary: 0/5 and 0/6 belong
  // together, but 1/6 shares the 6.
  const Case cases[] = {
      {"distinct entries", {{0, 0}, {1, 1}, {2, 2}}, true},
      {"one entry on every side", {{0, 0}, {0, 0}, {0, 0}}, true},
      {"copies of one song", {{0, 5}, {1, 5}, {2, 5}, {-1, 5}}, true},
      {"renamed entry", {{0, 5}, {0, 6}, {0, 7}}, true},
      {"entries without ID", {{-1, 5}, {-1, 5}, {-1, 6}}, true},
      {"renamed beside one of its new name", {{0, 5}, {0, 6}, {1, 6}}, false},
      {"renamed beside one of its new name without ID", {{0, 5}, {0, 6}, {-1, 6}}, false},
      {"an entry joining two groups", {{0, 5}, {1, 6}, {1, 5}}, false},
      {"many groups, one of them joined", {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {3, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TItemIdentities identities;
    for (const TItemKey& key : c.Keys) identities.Add(key);
    EXPECT_EQ(identities.Exact(), c.Exact);
    // Numbers that are not exact promise nothing about equality, so comparing them would test
    // nothing.
    if (!c.Exact) continue;
    // Pairs are taken in both orders and with themselves.
    for (const TItemKey& a : c.Keys)
      for (const TItemKey& b : c.Keys)
        EXPECT_EQ(identities.Of(a) == identities.Of(b), SameItem(a, b))
            << a.UniqueID << "/" << a.Summary << " against " << b.UniqueID << "/" << b.Summary;
  }
}

}  // namespace
