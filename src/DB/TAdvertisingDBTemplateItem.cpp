/*
 * Declares the advertising template item to the class system, with its class ID, colour and the
 * one persistent field.
 */
#include "DB/TAdvertisingDBTemplateItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TAdvertisingDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAdvertisingDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TAdvertisingDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("Advertising")), ClassDescriptionAttribute(QStringLiteral("Advertising")),
       ClassColorAttribute(RGBToColor(180, 216, 231)),
       PersistentFieldsAttribute(
           {PersistentInteger(&TAdvertisingDBTemplateItem::fBlock, QStringLiteral("Block"), 1).AsXMLAttribute()})});
  return info;
}

TAdvertisingDBTemplateItem::TAdvertisingDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  // Sets the fields from the declaration above. The default 1 of Block also stands in the member's
  // initialiser, so change both together.
  ApplyFieldDefaults(ClassInfo());
}
