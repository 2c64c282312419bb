#pragma once

#include <QStringList>

#include <functional>

// The keys of one hour of a playlist on air and of the server's fresh plan for it (a key is the
// history ID, "/" and the item's database ID).
struct TNexusHourKeys {
  // The fresh plan's items, in order.
  QStringList Fresh;
  // The hour's leading items in the playlist that may no longer change (played or skipped).
  QStringList Played;
  // The hour's items from the first one that may change (normal or playing) on.
  QStringList Current;
};

// What reconciling an hour does to the playlist, counted from the index of the first current item.
struct TNexusHourEdits {
  // Removes the item at the index; false when the playlist refuses (the playing item).
  std::function<bool(int iIndex)> Delete;
  // Inserts the fresh item of position iFresh (in TNexusHourKeys::Fresh) at the index.
  std::function<void(int iIndex, int iFresh)> Insert;
};

// Brings the current items of the hour in line with the fresh plan: the starts are aligned at the
// last played key that the plan holds (or else the first current key it holds), current items
// outside the longest common subsequence are deleted, and fresh items outside it inserted in
// their places. An item that cannot be deleted stays ("#SKIP#" in the subsequence) and new items
// follow it. Returns false when the hour was in line already and nothing was done.
bool ReconcileNexusHour(TNexusHourKeys iKeys, int iStartIndex, const TNexusHourEdits& iEdits);
