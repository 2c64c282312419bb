/*
 * Turns the difference between an hour on air and its fresh plan into single deletions and
 * insertions through the caller's callbacks. It first cuts off what lies before a common starting
 * point, then deletes, then inserts, with indexes that already allow for the edits made before.
 */
#include "modules/Nexus/Database/NexusHourReconciliation.h"

#include "Classes/Tools/TLCS.h"

namespace {

// Stands in the common subsequence for a current item that could not be deleted.
const QString kSkipMarker = QStringLiteral("#SKIP#");

}  // namespace

bool ReconcileNexusHour(TNexusHourKeys iKeys, int iStartIndex, const TNexusHourEdits& iEdits) {
  QStringList& fresh = iKeys.Fresh;
  QStringList& current = iKeys.Current;
  // Where the remaining fresh keys begin in the original list.
  int freshOffset = 0;
  bool aligned = false;
  // Searches backwards, as the newest played key may be missing: Played [P, X] and Fresh [P, A, B]
  // leave [A, B] with offset 1.
  for (qsizetype i = iKeys.Played.size() - 1; i >= 0 && !aligned; --i) {
    const qsizetype position = fresh.indexOf(iKeys.Played[i]);
    if (position < 0) continue;
    fresh.remove(0, position + 1);
    freshOffset = static_cast<int>(position + 1);
    aligned = true;
  }
  for (qsizetype c = 0; c < current.size() && !aligned; ++c) {
    const qsizetype position = fresh.indexOf(current[c]);
    if (position < 0) continue;
    current.remove(0, c);
    iStartIndex += static_cast<int>(c);
    fresh.remove(0, position);
    freshOffset = static_cast<int>(position);
    aligned = true;
  }

  QStringList common = TLCS<QStringList>::Compute(current, fresh);
  if (common.size() == current.size() && common.size() == fresh.size()) return false;

  qsizetype k = 0;
  // k counts the items that stay, so after a deletion the next item has the same index.
  for (const QString& key : std::as_const(current)) {
    if (k < common.size() && key == common[k]) {
      ++k;
    } else if (!iEdits.Delete(iStartIndex + static_cast<int>(k))) {
      common.insert(k, kSkipMarker);
      ++k;
    }
  }

  qsizetype f = 0;
  int skipped = 0;
  for (qsizetype i = 0; i < fresh.size();) {
    if (f < common.size() && common[f] == kSkipMarker) {
      ++skipped;
      ++f;
    } else if (f < common.size() && fresh[i] == common[f]) {
      ++f;
      ++i;
    } else {
      // With B undeletable, current [A, B, C] and fresh [A, D, C] insert D at start + 1 + 1,
      // giving A, B, D, C.
      iEdits.Insert(iStartIndex + static_cast<int>(i) + skipped, freshOffset + static_cast<int>(i));
      ++i;
    }
  }
  return true;
}
