/*
 * Defines how a standard attribute is stored: name and kind as XML attributes, the values as a
 * list of "Value" entries. The constructor applies the defaults of this same field table, so a new
 * attribute starts from what the table declares.
 */
#include "Classes/Instance/TStandardAttribute.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TStandardAttribute::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStandardAttribute, TSerializableObject>(
      QStringLiteral("TStandardAttribute"),
      {ClassIDAttribute(QStringLiteral("StandardAttribute")),
       ClassDescriptionAttribute(QStringLiteral("Standard Attribute")),
       ClassTypeDescriptionAttribute(QStringLiteral("Standard attribute")),
       PersistentXMLNodeNameAttribute(QStringLiteral("StandardAttribute")),
       PersistentFieldsAttribute(
           {PersistentString(&TStandardAttribute::fName, QStringLiteral("Name")).AsXMLAttribute(),
            PersistentEnum(&TStandardAttribute::fKind, QStringLiteral("Kind"), QStringLiteral("SingleLine"))
                .AsXMLAttribute(),
            PersistentStrings(&TStandardAttribute::fValues, QStringLiteral("Values"),
                              QStringLiteral("Value"))})});
  return info;
}

// The string list is created before the defaults are applied, because callers fill it through
// GetValues and no setter could supply one later.
TStandardAttribute::TStandardAttribute(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance), fValues(MakeRef<TStringsAdapter>()) {
  ApplyFieldDefaults(ClassInfo());
}
