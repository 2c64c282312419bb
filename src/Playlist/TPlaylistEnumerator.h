#pragma once

#include "Playlist/IPlaylist.h"
#include "Classes/Base/TInterfacedObject.h"

// Walks a playlist's items under its read lock, which it holds for its whole life.
class TPlaylistEnumerator : public TInterfacedObject, public IPlaylistEnumerator {
public:
  explicit TPlaylistEnumerator(const Ref<IPlaylist>& iPlaylist);

  Ref<IPlaylistItem> GetCurrent() override;
  bool MoveNext() override { return fItems->MoveNext(); }

private:
  const Ref<IBaseListEnumerator> fItems;
};
