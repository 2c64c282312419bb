/*
 * Declares the fields of an envelope point as XML attributes; their names are the stored format,
 * so renaming one would lose that value from envelopes already saved.
 */
#include "Playlist/TEnvelopePoint.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TEnvelopePoint::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEnvelopePoint, TSerializableObject>(
      QStringLiteral("TEnvelopePoint"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("EnvelopePoint")),
       PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute(
           {PersistentTimeValue(&TEnvelopePoint::fPosition, QStringLiteral("Position")).AsXMLAttribute(),
            PersistentSingle(&TEnvelopePoint::fValue, QStringLiteral("Value")).AsXMLAttribute(),
            PersistentString(&TEnvelopePoint::fTag, QStringLiteral("Tag")).AsXMLAttribute()})});
  return info;
}

// The point starts at position 0 with level 0 and no tag; TEnvelope::NewPoint adds the shared
// lock.
TEnvelopePoint::TEnvelopePoint(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {}
