/*
 * Tracks which entries of a music block are used and picks the next open one, either the first or
 * a random one.
 */
#include "DB/TMusicTemplateBlockInfo.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/TDBGeneratorRandom.h"
#include "Classes/Base/Exception.h"

#include <algorithm>

// Without a block configuration there are no flags, which counts as all used.
void TMusicTemplateBlockInfo::ResetUsedItems() {
  UsedItems.assign(Items ? Items->GetCount() : 0, false);
}

int TMusicTemplateBlockInfo::UsedItemCount() const {
  return static_cast<int>(std::count(UsedItems.begin(), UsedItems.end(), true));
}

int TMusicTemplateBlockInfo::FirstOpenEntry() const {
  const auto open = std::find(UsedItems.begin(), UsedItems.end(), false);
  if (open == UsedItems.end()) throw Exception(QStringLiteral("No unused item"));
  return static_cast<int>(open - UsedItems.begin());
}

int TMusicTemplateBlockInfo::RandomOpenEntry(TDBGeneratorRandom& iRandom) const {
  const int open = static_cast<int>(UsedItems.size()) - UsedItemCount();
  if (open == 0) throw Exception(QStringLiteral("No unused item"));
  // Picks the k-th open entry, counted from 0: with entries 1 and 3 open out of four, k = 1 passes
  // over entry 1 and returns 3.
  int k = iRandom.Random(open);
  for (std::size_t index = 0; index < UsedItems.size(); ++index)
    if (!UsedItems[index] && k-- == 0) return static_cast<int>(index);
  return -1;  // not reached: k < open
}
