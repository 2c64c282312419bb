/*
 * Builds the item that stands in for one that could not be made: the constructor sets what all
 * such items have in common, and CreateWithMessage adds the reason as the title.
 */
#include "Playlist/TErrorPlaylistItem.h"

#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TErrorPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TErrorPlaylistItem, TPlaylistItem>(
      QStringLiteral("TErrorPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Error")), ClassDescriptionAttribute(QStringLiteral("Error"))});
  return info;
}

TErrorPlaylistItem::TErrorPlaylistItem(const Ref<IInstanceData>& iInstance) : TPlaylistItem(iInstance) {
  SetArtist(Translate("ERROR"));
  SetItemType(pitError);
  // Adds to the options already set, so those from the base class stay.
  SetOptions(GetOptions() + TPlaylistItemOptions{pioErrorCheckError});
}

Ref<TErrorPlaylistItem> TErrorPlaylistItem::CreateWithMessage(const Ref<IInstanceData>& iInstance,
                                                              const QString& iMessage) {
  const Ref<TErrorPlaylistItem> item = MakeRef<TErrorPlaylistItem>(iInstance);
  item->SetTitle(iMessage);
  return item;
}
