/*
 * Declares how a template item that points at one library item is stored, and starts that
 * reference at its declared default. The item's ID is kept as text, and nothing here looks it up
 * in a database.
 */
#include "DB/TLibraryItemDBTemplateItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TSpecificDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSpecificDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TSpecificDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("Specific")), ClassDescriptionAttribute(QStringLiteral("Specific item")),
       ClassColorAttribute(RGBToColor(255, 174, 174)),
       PersistentFieldsAttribute(
           {PersistentString(&TSpecificDBTemplateItem::fItem, QStringLiteral("Item")).AsXMLAttribute()})});
  return info;
}

TSpecificDBTemplateItem::TSpecificDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}
