/*
 * Registers a placeholder item and gives each new one a translated default title and its item
 * type, so it can be shown before anything has been entered.
 */
#include "Playlist/TDummyPlaylistItem.h"

#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TDummyPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDummyPlaylistItem, TPlaylistItem>(
      QStringLiteral("TDummyPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Dummy")), ClassDescriptionAttribute(QStringLiteral("Dummy"))});
  return info;
}

TDummyPlaylistItem::TDummyPlaylistItem(const Ref<IInstanceData>& iInstance) : TPlaylistItem(iInstance) {
  SetTitle(Translate("Dummy"));
  SetItemType(pitDummy);
}
