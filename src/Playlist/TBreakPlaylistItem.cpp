/*
 * Registers the break item under its class ID and gives each new one its fixed title and type,
 * adding no stored fields of its own.
 */
#include "Playlist/TBreakPlaylistItem.h"

const TInstanceObjectClass& TBreakPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBreakPlaylistItem, TPlaylistItem>(
      QStringLiteral("TBreakPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Break")),
       ClassDescriptionAttribute(QStringLiteral("Automation Break Point"))});
  return info;
}

TBreakPlaylistItem::TBreakPlaylistItem(const Ref<IInstanceData>& iInstance) : TPlaylistItem(iInstance) {
  SetTitle(QStringLiteral("BREAK"));
  SetItemType(pitBreak);
}
