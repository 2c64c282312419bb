/*
 * Runs ReconcileNexusHour on a plain string list that stands in for the playlist. Each case
 * supplies keys and a fresh plan, the callbacks edit the list at once, and the test compares the
 * returned flag and the final list. An index passed to a callback therefore refers to the list as
 * the earlier edits left it.
 */
#include "modules/Nexus/Database/NexusHourReconciliation.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// An hour of a playlist on air: its played items, then its current ones ("*" in front: the
// playlist refuses to delete it, as it does the playing item), against the fresh plan.
struct TReconciliationCase {
  const char* Name;
  QStringList Played;
  QStringList Current;
  QStringList Fresh;
  // Holds only the part from the start index on; the test puts the earlier and played items in
  // front.
  QStringList Expected;
  bool Changed = true;
};

void PrintTo(const TReconciliationCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class NexusHourReconciliation : public ::testing::TestWithParam<TReconciliationCase> {};

TEST_P(NexusHourReconciliation, EditsTheHourIntoThePlan) {
  const TReconciliationCase& c = GetParam();
  // Another hour's item before the hour shows that indices count from the start index.
  QStringList playlist{QStringLiteral("earlier")};
  playlist += c.Played;
  playlist += c.Current;
  // One for "earlier" plus the played items: with "a" and "b" played, the current part starts at
  // 3.
  const int startIndex = static_cast<int>(1 + c.Played.size());
  TNexusHourKeys keys;
  keys.Played = c.Played;
  keys.Fresh = c.Fresh;
  // The marker is stripped, so "*a" matches the plan's "a" and a refusal shows only when Delete
  // returns false.
  for (const QString& key : c.Current) keys.Current.append(key.startsWith(u'*') ? key.mid(1) : key);
  TNexusHourEdits edits;
  edits.Delete = [&](int iIndex) {
    if (playlist.at(iIndex).startsWith(u'*')) return false;
    playlist.removeAt(iIndex);
    return true;
  };
  // iFresh counts from the start of the whole plan, its played part included.
  edits.Insert = [&](int iIndex, int iFresh) { playlist.insert(iIndex, c.Fresh.at(iFresh)); };

  EXPECT_EQ(ReconcileNexusHour(keys, startIndex, edits), c.Changed);
  QStringList expected{QStringLiteral("earlier")};
  expected += c.Played;
  expected += c.Expected;
  EXPECT_EQ(playlist, expected);
}

// In "AlignedAfterTheLastPlayedKey" the plan counts from behind "b", so only "e" is inserted,
// before "d".
INSTANTIATE_TEST_SUITE_P(
    Cases, NexusHourReconciliation,
    ::testing::Values(
        TReconciliationCase{"InLine", {"p"}, {"a", "b"}, {"p", "a", "b"}, {"a", "b"}, false},
        TReconciliationCase{"Inserted", {}, {"a", "c"}, {"a", "b", "c"}, {"a", "b", "c"}},
        TReconciliationCase{"Deleted", {}, {"a", "b", "c"}, {"a", "c"}, {"a", "c"}},
        TReconciliationCase{"Replaced", {}, {"a", "b", "c"}, {"a", "x", "c"}, {"a", "x", "c"}},
        TReconciliationCase{"PlayingGoneNewItemsFollowIt", {}, {"*x", "b"}, {"c", "d"}, {"*x", "c", "d"}},
        TReconciliationCase{"PlayingKeptLaterItemChanged", {}, {"*a", "b"}, {"a", "c"}, {"*a", "c"}},
        TReconciliationCase{"AlignedAfterTheLastPlayedKey", {"a", "b"}, {"c", "d"}, {"a", "b", "c", "e", "d"},
                            {"c", "e", "d"}},
        TReconciliationCase{"PlanBeforeThePlayedPartIsNotInsertedAgain", {"a"}, {"b"}, {"a", "b", "c"}, {"b", "c"}},
        TReconciliationCase{"AlignedAtTheFirstCurrentKeyThePlanHolds", {"z"}, {"y", "c", "d"}, {"a", "c", "d"},
                            {"y", "c", "d"}, false},
        TReconciliationCase{"NothingInCommon", {}, {"a"}, {"b"}, {"b"}},
        TReconciliationCase{"EmptyPlan", {}, {"a", "*b"}, {}, {"*b"}}),
    [](const ::testing::TestParamInfo<TReconciliationCase>& iInfo) { return std::string(iInfo.param.Name); });

}  // namespace
