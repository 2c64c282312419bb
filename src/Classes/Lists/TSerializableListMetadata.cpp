/*
 * Ties a metadata object to the list that holds it: it takes the list's lock when made, passes its
 * change bits straight to that list, and stops doing so once the owner is cleared.
 */
#include "Classes/Lists/TSerializableListMetadata.h"

#include "Classes/Lists/TSerializableList.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TSerializableListMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSerializableListMetadata, TSerializableObject>(
      QStringLiteral("TSerializableListMetadata"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("Metadata")), PersistencyUseClassNameAttribute(false)});
  return info;
}

TSerializableListMetadata::TSerializableListMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner)
    : TSerializableObject(iInstance), fOwner(iOwner) {
  if (fOwner) SetSharedLock(fOwner->Mutex());
  fChangeMessage = QStringLiteral("METADATA_CHANGE");
}

void TSerializableListMetadata::ReleaseOwner() {
  TUpdateGuard guard(*this);
  fOwner = nullptr;
}

void TSerializableListMetadata::SendChangeMessage() {
  // Taken before the base class sends its message, so what the list is told doesn't depend on what
  // that call leaves pending.
  const std::uint32_t bits = PendingChanges();
  TSerializableObject::SendChangeMessage();
  if (fOwner && bits != 0) fOwner->MetadataChange(*this, bits);
}
