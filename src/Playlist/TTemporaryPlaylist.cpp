/*
 * Declares the run-time class of the temporary playlist under TPlaylist, without attributes.
 */
#include "Playlist/TTemporaryPlaylist.h"

const TInstanceObjectClass& TTemporaryPlaylist::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TTemporaryPlaylist, TPlaylist>(QStringLiteral("TTemporaryPlaylist"), {});
  return info;
}
