/*
 * Describes how an hour template item is stored and sets up new items from that same description.
 * ClassInfo ties each stored name to a field, and the constructor applies the defaults declared
 * there, so both follow one list.
 */
#include "DB/TBaseDBTemplateItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseDBTemplateItem::ClassInfo() {
  // Built once, on the first call, and shared afterwards. The quoted names are the storage format:
  // renaming one cuts the link to documents already written.
  static const auto info = TInstanceObjectClass::Declare<TBaseDBTemplateItem, TSerializableObject>(
      QStringLiteral("TBaseDBTemplateItem"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Hour template item")),
       PersistentXMLNodeNameAttribute(QStringLiteral("DBTemplateItem")),
       PersistentFieldsAttribute({
           PersistentEnum(&TBaseDBTemplateItem::fTiming, QStringLiteral("Timing"), QStringLiteral("Normal"))
               .AsXMLAttribute(),
           PersistentTimeValue(&TBaseDBTemplateItem::fDuration, QStringLiteral("Duration")).AsXMLAttribute(),
           PersistentBoolean(&TBaseDBTemplateItem::fInfinite, QStringLiteral("Infinite")).AsXMLAttribute(),
           PersistentTimeValue(&TBaseDBTemplateItem::fExtraDuration, QStringLiteral("ExtraDuration"))
               .AsXMLAttribute(),
           PersistentString(&TBaseDBTemplateItem::fOpener, QStringLiteral("Opener")).AsXMLAttribute(),
           PersistentString(&TBaseDBTemplateItem::fCloser, QStringLiteral("Closer")).AsXMLAttribute(),
           PersistentEnumSet(&TBaseDBTemplateItem::fOptions, QStringLiteral("Options"), QStringLiteral("Option")),
           PersistentTime(&TBaseDBTemplateItem::fFixTime, QStringLiteral("FixTime")).AsXMLAttribute(),
           PersistentInteger(&TBaseDBTemplateItem::fFixTimeFrame, QStringLiteral("FixTimeFrame")).AsXMLAttribute(),
           PersistentString(&TBaseDBTemplateItem::fHourRestrictions, QStringLiteral("HourRestrictions")),
       })});
  return info;
}

TBaseDBTemplateItem::TBaseDBTemplateItem(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  // Names this class's own ClassInfo, so fields declared by a derived class are not covered by
  // this call.
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseDBTemplateItem::GetSummary() {
  // Held until Summary() has returned, so the text is built under one read lock.
  TReadGuard guard(*this);
  return Summary();
}
