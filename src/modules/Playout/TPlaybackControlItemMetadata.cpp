/*
 * Declares the metadata class once, on the first ClassInfo call, with TPlaylistItemMetadata as its
 * parent.
 */
#include "modules/Playout/TPlaybackControlItemMetadata.h"

const TInstanceObjectClass& TPlaybackControlItemMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaybackControlItemMetadata, TPlaylistItemMetadata>(
      QStringLiteral("TPlaybackControlItemMetadata"), {});
  return info;
}
