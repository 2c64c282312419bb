#pragma once

#include "DB/DBTemplateTypes.h"
#include "DB/IDBMusicTemplate.h"
#include "Classes/Base/Ref.h"

#include <vector>

class TDBGeneratorRandom;

// The state of one block of the music template while an hour is generated: where its songs come
// from, the order of its entries, and which entries this cycle has used. Every position of the hour
// that uses the block shares it; the next hour starts afresh.
struct TMusicTemplateBlockInfo {
  TDBMusicSource BlockSource = msInternal;
  TDBMusicBlockMode BlockMode = mbmRandom;
  Ref<IDBMusicBlockConfig> Items;
  std::vector<bool> UsedItems;

  // As many unused flags as the block has entries now.
  void ResetUsedItems();
  int UsedItemCount() const;
  // True for a block without entries.
  bool AllItemsUsed() const { return UsedItemCount() == static_cast<int>(UsedItems.size()); }
  // The first unused entry; raises "No unused item" when there is none.
  int FirstOpenEntry() const;
  // An unused entry at random; raises "No unused item" when there is none.
  int RandomOpenEntry(TDBGeneratorRandom& iRandom) const;
};
