/*
 * Prepares a container's content playlist, switching off in the constructor the metadata that
 * would otherwise be stored around its items.
 */
#include "Playlist/TContainerPlaylist.h"

const TInstanceObjectClass& TContainerPlaylist::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TContainerPlaylist, TOnlyCueablePlaylist>(
      QStringLiteral("TContainerPlaylist"), {});
  return info;
}

TContainerPlaylist::TContainerPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TOnlyCueablePlaylist(iInstance, iOwnsObjects) {
  fSerializeMetadata = false;
}
