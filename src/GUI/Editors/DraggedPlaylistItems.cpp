/*
 * Lets an editor box take one item from a drag that started in a view of this program. The drag
 * source is asked directly through its ISerializableListDragSource interface; no MIME data is
 * read.
 */
#include "GUI/Editors/DraggedPlaylistItems.h"

#include "GUI/ISerializableListDragSource.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Objects/TReadGuard.h"

bool OffersPlaylistItems(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  return source && source->HasDragData(IPlaylist::IID);
}

Ref<IPlaylistItem> CopyOfFirstDraggedItem(QObject* iSource) {
  // This check also guarantees that the same cast two lines down is not null.
  if (!OffersPlaylistItems(iSource)) return {};
  const Ref<IPlaylist> items =
      Supports<IPlaylist>(dynamic_cast<ISerializableListDragSource*>(iSource)->GetDragData(IPlaylist::IID));
  if (!items) return {};
  Ref<IPlaylistItem> first;
  {
    // The count and the item are read under one lock. The reference in first keeps the item alive
    // once the lock is gone, so cloning happens outside it.
    TReadGuard guard(*items);
    if (items->GetCount() > 0) first = items->GetItem(0);
  }
  // The holder gets an item of its own, not one that still belongs to the dragged list.
  return first ? Supports<IPlaylistItem>(first->Clone()) : Ref<IPlaylistItem>();
}
