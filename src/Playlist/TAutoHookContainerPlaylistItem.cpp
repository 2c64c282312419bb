/*
 * Fills a hook container from a list of items that is handed in, and rebuilds the content only
 * when that list differs from the last one.
 */
#include "Playlist/TAutoHookContainerPlaylistItem.h"

#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TAutoHookContainerPlaylistItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAutoHookContainerPlaylistItem, THookContainerPlaylistItem>(
          QStringLiteral("TAutoHookContainerPlaylistItem"),
          {ClassIDAttribute(QStringLiteral("AutoHookContainer")),
           ClassDescriptionAttribute(QStringLiteral("Automatic Hook Container")),
           PersistentFieldsAttribute({
               PersistentInteger(&TAutoHookContainerPlaylistItem::fCount, QStringLiteral("Count"), 3),
           })});
  return info;
}

TAutoHookContainerPlaylistItem::TAutoHookContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : THookContainerPlaylistItem(iInstance), fCurrentItems(CreatePlaylist(iInstance)) {
  SetTitle(Translate("Automatic Hook Container"));
}

void TAutoHookContainerPlaylistItem::SetCurrentItems(const Ref<IPlaylist>& iItems) {
  TUpdateGuard guard(*this);
  const int count = iItems->GetCount();
  bool same = count == fCurrentItems->GetCount();
  // Compares the items themselves, slot by slot, so order counts: after A, B, C, the same three
  // change nothing, while B, C, D differ at slot 0 and replace the content.
  for (int i = 0; same && i < count; ++i) same = iItems->GetItem(i) == fCurrentItems->GetItem(i);
  if (same) return;
  fCurrentItems->Assign(iItems);
  // The content gets clones, while fCurrentItems keeps the given items for the next comparison.
  fPlaylist->Assign(fCurrentItems->Clone());
}
