/*
 * Registers the marker's position as a persistent XML attribute, creates markers with or without a
 * given position, and returns the parameter text under the read lock.
 */
#include "Playlist/TBaseCueDataItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseCueDataItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseCueDataItem, TSerializableObject>(
      QStringLiteral("TBaseCueDataItem"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Cue data item")),
       PersistentXMLNodeNameAttribute(QStringLiteral("CueDataItem")),
       PersistentFieldsAttribute(
           {PersistentTimeValue(&TBaseCueDataItem::fPosition, QStringLiteral("Position"))
                .AsXMLAttribute()})});
  return info;
}

TBaseCueDataItem::TBaseCueDataItem(const Ref<IInstanceData>& iInstance) : TBaseCueDataItem(iInstance, 0) {}

TBaseCueDataItem::TBaseCueDataItem(const Ref<IInstanceData>& iInstance, TTimeValue iPosition)
    : TSerializableObject(iInstance) {
  // Defaults go first, so that they cannot replace the position passed in.
  ApplyFieldDefaults(ClassInfo());
  fPosition = iPosition;
}

QString TBaseCueDataItem::GetParameters() {
  TReadGuard guard(*this);
  // An override runs with the read lock already held.
  return GetParametersText();
}
