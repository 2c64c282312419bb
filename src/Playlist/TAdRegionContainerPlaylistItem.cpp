/*
 * Registers the region variant of the advertising container on top of
 * TRegionContainerPlaylistItem, with the same stored break keys taken from KeyFields.
 */
#include "Playlist/TAdRegionContainerPlaylistItem.h"

const TInstanceObjectClass& TAdRegionContainerPlaylistItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAdRegionContainerPlaylistItem, TRegionContainerPlaylistItem>(
          QStringLiteral("TAdRegionContainerPlaylistItem"),
          {ClassIDAttribute(QStringLiteral("AdRegionContainer")),
           ClassDescriptionAttribute(QStringLiteral("Advertising Region Container")), KeyFields()});
  return info;
}
