#include "DB/TDBGeneratorPlaceholders.h"

// Neither class is registered: their items live only while the generator builds an hour.

const TInstanceObjectClass& THandleLaterPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THandleLaterPlaylistItem, TDummyPlaylistItem>(
      QStringLiteral("THandleLaterPlaylistItem"), {});
  return info;
}

const TInstanceObjectClass& TAutoRemovePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAutoRemovePlaylistItem, TDummyPlaylistItem>(
      QStringLiteral("TAutoRemovePlaylistItem"), {});
  return info;
}
