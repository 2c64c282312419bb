#pragma once

#include "Playlist/TPlaylist.h"
#include "Classes/Lists/IDeferringList.h"

#include <atomic>
#include <thread>
#include <vector>

// The list a search's databases fill (CreateSearchResultPlaylist). Items added without metadata
// inside an update bracket that the adding thread holds (a database adding its answer) are kept
// aside as a plain array: they get no playlist entry (no observation, ID index, timing or
// metadata) while the answer arrives. The next bracket of the list that opens (every other call of
// the list takes one) first makes their entries, in their order, in an update of its own, so that
// the list behaves as a playlist to whoever uses it; a view shows them as they are through
// PeekItems. Their entries defer their metadata in turn (TPlaylist::DeferEntryMetadata). A list
// made from this one by CreateEmpty or Clone is a plain playlist.
class TSearchResultPlaylist : public TPlaylist, public virtual IDeferringList {
public:
  explicit TSearchResultPlaylist(const Ref<IInstanceData>& iInstance);

  void BeginRead() override;
  void BeginUpdate() override;
  bool BeginUpdateWithTimeout(std::uint32_t iMilliseconds) override;
  void EndUpdate() override;
  int AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) override;
  void PeekItems(std::vector<Ref<IInterface>>& oItems, std::vector<Ref<IInterface>>& oMetadata) override;

private:
  // Counts a bracket just opened, then makes the kept items' entries.
  void UpdateOpened();
  void MakeKeptEntries();

  // The thread inside an update bracket of the list (none outside): only the holder of the lock
  // changes it, any adding thread compares it with itself.
  std::atomic<std::thread::id> fUpdatingThread{};
  int fOpenUpdates = 0;
  bool fMakingEntries = false;
  std::vector<Ref<IInterface>> fKept;
};
