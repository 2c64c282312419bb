/*
 * Declares under which names and in which form an entry's ID, state and flags are stored, and
 * applies the declared defaults to each new object.
 */
#include "Playlist/TPersistentPlaylistItemMetadata.h"

#include "Playlist/PlaylistItemConstants.h"
#include "Classes/Serialization/PersistentFields.h"

// The description is built once, at the first call, and shared by all objects. A field missing
// from this list is not stored by it.
const TInstanceObjectClass& TPersistentPlaylistItemMetadata::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TPersistentPlaylistItemMetadata, TSerializableListMetadata>(
          QStringLiteral("TPersistentPlaylistItemMetadata"),
          {PersistentFieldsAttribute({
              PersistentString(&TPersistentPlaylistItemMetadata::fUniqueID, QStringLiteral("ID"), {}, pidMetadata)
                  .AsXMLAttribute(),
              // No default: the state is written even when it is Normal.
              PersistentEnum(&TPersistentPlaylistItemMetadata::fState, QStringLiteral("State"), {}, pidMetadata)
                  .AsXMLAttribute(),
              PersistentEnumSet(&TPersistentPlaylistItemMetadata::fFlags, QStringLiteral("Flags"),
                                QStringLiteral("Flag"), {}, pidMetadata),
          })});
  return info;
}

TPersistentPlaylistItemMetadata::TPersistentPlaylistItemMetadata(const Ref<IInstanceData>& iInstance,
                                                                 TSerializableList* iOwner)
    : TSerializableListMetadata(iInstance, iOwner) {
  // Names this class explicitly: during construction a virtual ClassType call would not reach a
  // derived class's override either.
  ApplyFieldDefaults(ClassInfo());
}
