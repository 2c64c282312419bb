/*
 * Picks the peak analyser for an item by the interfaces the item supports. The inner functions may
 * return nothing or throw, and CreatePeakAnalyzerForItem turns both into the dummy analyser, so
 * its callers need no null check. An aggregate's entries call back into that same function, so
 * nested aggregates work, and one failing entry falls back to the dummy without affecting its
 * neighbours.
 */
#include "Playlist/PeakAnalyzers.h"

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Classes/Files/TMultiPeakAnalyzer.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TReadGuard.h"

#include <vector>

namespace {

Ref<IPeakAnalyzer> CreateMultiPeakAnalyzer(const Ref<IInstanceData>& iInstance,
                                           const Ref<IAggregatedPlaylistItem>& iItem) {
  const Ref<IMultiPlaylist> playlist = iItem->GetCachedMultiPlaylist();
  if (!playlist) return {};
  std::vector<TPeakAnalyzerEntry> entries;
  {
    // Keeps count, items and metadata consistent while they are read by index; it is released
    // before the analyser is created.
    TReadGuard guard(*playlist);
    for (int i = 0; i < playlist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = playlist->GetItem(i);
      const Ref<IMultiPlaylistItemMetadata> metadata = playlist->GetMultiMetadata(i);
      // The callbacks hold their own references, because they can run after this loop has ended.
      // Amplification and the entry's analyser are therefore fetched when asked for, not here.
      entries.push_back({item, metadata->GetRegion(), metadata->GetOffset(),
                         [item] { return item->GetAmplification(); },
                         [iInstance, item] { return CreatePeakAnalyzerForItem(iInstance, item); }});
    }
  }
  return TMultiPeakAnalyzer::Create(iInstance, entries, 0);
}

Ref<IPeakAnalyzer> CreateItemPeakAnalyzer(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  // Tested first, so an item that supports both interfaces is treated as a file.
  if (Supports<IFilePlaylistItem>(iItem)) {
    const Ref<IPeakAnalyzer> analyzer =
        Supports<IPeakAnalyzer>(iInstance->GetFactory()->TryCreateObject(IPeakAnalyzer::IID, 0));
    if (analyzer) analyzer->Initialize(iItem);
    return analyzer;
  }
  if (const Ref<IAggregatedPlaylistItem> aggregate = Supports<IAggregatedPlaylistItem>(iItem))
    return CreateMultiPeakAnalyzer(iInstance, aggregate);
  return {};
}

}  // namespace

Ref<IPeakAnalyzer> CreatePeakAnalyzerForItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  Ref<IPeakAnalyzer> analyzer;
  try {
    // A null item skips creation and gets the dummy below.
    if (iItem) analyzer = CreateItemPeakAnalyzer(iInstance, iItem);
  } catch (const std::exception&) {
    // A file the engine cannot analyse is shown as a full block, like any item without peaks.
    analyzer = {};
  }
  if (!analyzer) analyzer = MakeRef<TDummyPeakAnalyzer>(iInstance);
  return analyzer;
}
