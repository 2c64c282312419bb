#pragma once

#include "Playlist/IPlaylistItem.h"

class IMultiPlaylist;
class IPlaylist;

// An item whose audio is a set of other items played as one entry (a container): its content
// flattened into a multi-playlist. The container items implement it.
class IAggregatedPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{FED53BCD-3854-4801-B016-1E73DB978371}"_guid;

  // A newly built flattening of the content without the items iBlacklist (when given) holds;
  // oErrorCount is the number of erroneous items of the content.
  virtual Ref<IMultiPlaylist> GetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) = 0;
  // The flattening kept until the content changes (the same object until then).
  virtual Ref<IMultiPlaylist> GetCachedMultiPlaylist() = 0;
  virtual bool IsContentEmpty() = 0;
  // Lays the content out and takes its durations now. A change of the content reaches the item
  // as a message on the dispatch thread, some time later: who fills the content and reads the
  // item at once (a loader writing its stored form) calls this first.
  virtual void TakeContentChange() = 0;
};
