/*
 * Tightens the check an item must pass on its way into the list, with an exception as the refusal.
 */
#include "Playlist/TOnlyCueablePlaylist.h"

#include "Playlist/IPlaylistItemKinds.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TOnlyCueablePlaylist::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TOnlyCueablePlaylist, TPlaylist>(
      QStringLiteral("TOnlyCueablePlaylist"), {});
  return info;
}

void TOnlyCueablePlaylist::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                        int iIndex) {
  // The general check has to come first: it throws for anything that is not an IPlaylistItem, so
  // the item below can be used without a null test.
  TPlaylist::ValidateItem(iItem, iMetadata, iIndex);
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItem);
  if (!item->IsCueable() && !Supports<IErrorPlaylistItem>(item))
    throw EMessage(FormatText(Translate("The item '%s' has an invalid type and cannot be added to this playlist."),
                              {item->GetSummary()}));
}
