/*
 * Registers the advertising container as a TContainerPlaylistItem with its own class ID, adding
 * the break's stored keys through KeyFields.
 */
#include "Playlist/TAdContainerPlaylistItem.h"

const TInstanceObjectClass& TAdContainerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAdContainerPlaylistItem, TContainerPlaylistItem>(
      QStringLiteral("TAdContainerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("AdContainer")),
       ClassDescriptionAttribute(QStringLiteral("Advertising Container")), KeyFields()});
  return info;
}
