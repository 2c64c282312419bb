/*
 * Registers the region content playlist's class with the XML node name that the container's reader
 * looks for.
 */
#include "Playlist/TRegionContentPlaylist.h"

const TInstanceObjectClass& TRegionContentPlaylist::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRegionContentPlaylist, TOnlyCueablePlaylist>(
      QStringLiteral("TRegionContentPlaylist"), {PersistentXMLNodeNameAttribute(QStringLiteral("RegionContent"))});
  return info;
}
