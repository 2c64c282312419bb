/*
 * Sets items aside cheaply while a search adds them and turns them into playlist entries when the
 * next bracket opens. AddWithMetadata fills fKept if the calling thread is the one updating, and
 * the opening read and update calls empty it through MakeKeptEntries. PeekItems shows both kinds
 * without converting any.
 */
#include "Playlist/TSearchResultPlaylist.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <utility>

TSearchResultPlaylist::TSearchResultPlaylist(const Ref<IInstanceData>& iInstance) : TPlaylist(iInstance, false) {
  DeferEntryMetadata();
}

void TSearchResultPlaylist::BeginRead() {
  TPlaylist::BeginRead();
  try {
    MakeKeptEntries();
  } catch (...) {
    // The caller gets an exception instead of an open bracket and will not close it, so it is
    // closed here.
    TPlaylist::EndRead();
    throw;
  }
}

void TSearchResultPlaylist::BeginUpdate() {
  TPlaylist::BeginUpdate();
  UpdateOpened();
}

bool TSearchResultPlaylist::BeginUpdateWithTimeout(std::uint32_t iMilliseconds) {
  if (!TPlaylist::BeginUpdateWithTimeout(iMilliseconds)) return false;
  UpdateOpened();
  return true;
}

void TSearchResultPlaylist::UpdateOpened() {
  // Only the outermost of nested updates records the thread.
  if (fOpenUpdates++ == 0) fUpdatingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  try {
    MakeKeptEntries();
  } catch (...) {
    EndUpdate();
    throw;
  }
}

void TSearchResultPlaylist::EndUpdate() {
  // Cleared before the base releases its bracket, so that the next updating thread's ID is not
  // overwritten.
  if (--fOpenUpdates == 0) fUpdatingThread.store({}, std::memory_order_relaxed);
  TPlaylist::EndUpdate();
}

int TSearchResultPlaylist::AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) {
  // Outside an update of its own the adding thread may not hold the lock: the item becomes an
  // entry at once, as in any playlist.
  if (iMetadata || fUpdatingThread.load(std::memory_order_relaxed) != std::this_thread::get_id())
    return TPlaylist::AddWithMetadata(iItem, iMetadata);
  if (!CachedDynamicCast<IPlaylistItem>(iItem.Get())) throw EListError(Translate("Interface not supported"));
  fKept.push_back(iItem);
  AddChanged(kSequenceChanged);
  // The index the item will have as an entry: 10 entries and 3 kept items, this one included, give
  // 12.
  return static_cast<int>(fItems.size() + fKept.size()) - 1;
}

void TSearchResultPlaylist::MakeKeptEntries() {
  if (fKept.empty() || fMakingEntries) return;
  fMakingEntries = true;
  const std::vector<Ref<IInterface>> kept = std::exchange(fKept, {});
  try {
    // The guard calls BeginUpdate, which leads back here; that nested call returns at once, as
    // fKept is already empty.
    TUpdateGuard guard(*this);
    for (const Ref<IInterface>& item : kept) TPlaylist::AddWithMetadata(item, nullptr);
  } catch (...) {
    fMakingEntries = false;
    throw;
  }
  fMakingEntries = false;
}

void TSearchResultPlaylist::PeekItems(std::vector<Ref<IInterface>>& oItems, std::vector<Ref<IInterface>>& oMetadata) {
  // The playlist's own bracket: it makes nothing.
  TPlaylist::BeginRead();
  try {
    oItems.assign(fItems.begin(), fItems.end());
    oMetadata.assign(fMetadata.begin(), fMetadata.end());
    oItems.insert(oItems.end(), fKept.begin(), fKept.end());
    // Pads with null, so kept items have metadata slots at matching indexes.
    oMetadata.resize(oItems.size());
  } catch (...) {
    TPlaylist::EndRead();
    throw;
  }
  TPlaylist::EndRead();
}
