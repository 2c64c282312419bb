/*
 * Declares which fields of a layout entry's metadata are persistent and under which names, and
 * starts each new object from the defaults of that same declaration.
 */
#include "Playlist/TMultiPlaylistItemMetadata.h"

#include "Playlist/PlaylistItemConstants.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TMultiPlaylistItemMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMultiPlaylistItemMetadata, TPlaylistItemMetadata>(
      QStringLiteral("TMultiPlaylistItemMetadata"),
      {PersistentFieldsAttribute({
          PersistentInteger(&TMultiPlaylistItemMetadata::fLevel, QStringLiteral("Level")),
          PersistentInteger(&TMultiPlaylistItemMetadata::fRegion, QStringLiteral("Region")),
          PersistentOnOff(&TMultiPlaylistItemMetadata::fExpanded, QStringLiteral("Expanded")),
          PersistentTimeValue(&TMultiPlaylistItemMetadata::fOffset, QStringLiteral("Offset"), 0, pidOffset),
      })});
  return info;
}

TMultiPlaylistItemMetadata::TMultiPlaylistItemMetadata(const Ref<IInstanceData>& iInstance, TPlaylist* iOwner)
    : TPlaylistItemMetadata(iInstance, iOwner) {
  // Runs after the base constructor and the member initializers, so where a declared default and
  // an initial value in the header differ, the declared one stands.
  ApplyFieldDefaults(ClassInfo());
}
