#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/TAttribute.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ISerializable;
class IStrings;
class TSerializableObject;
struct TEnumTypeInfo;

// The kinds of persistent field. One codec per kind gives the XML text, the JSON value, the
// comparison with the default and the conversions of access by name, so every form agrees.
enum TPersistentKind : int {
  pkString,
  pkInteger,
  pkFloat,
  pkBoolean,
  pkOnOff,
  pkDateTime,
  pkTime,
  pkTimeValue,
  pkColor,
  pkEnum,
  pkEnumSet,
  pkEnumSetList,
  pkPassword,
  pkStrings,
  pkStringsMap,
  pkSerializable
};

// The metadata of one persistent field and the way to reach it in an object. Value kinds are read
// and written as QVariant in one form per kind: QString (texts, passwords), int (integers, colours,
// enumeration ordinals), double (floats, date-times, times, durations), bool, uint (set bits).
struct TPersistentField {
  static constexpr std::uint32_t kAllBits = 0xFFFFFFFF;

  QString Key;
  TPersistentKind Kind = pkString;
  // A save whose filter shares a bit with it leaves the field out.
  std::uint32_t Filter = 0;
  // ORed into the object's change bits when the field is set by name.
  std::uint32_t Change = kAllBits;
  // Written as an attribute of the object's element instead of a child element.
  bool XMLAttribute = false;
  // Invalid for an enumeration whose default key names no value: the field then keeps its value.
  QVariant Default;
  const TEnumTypeInfo* EnumType = nullptr;
  QString ItemTag;
  QString NameTag;
  QString ValueTag;
  bool UseAttributes = false;
  bool OmitIfEmpty = false;

  std::function<QVariant(TSerializableObject&)> Get;
  std::function<void(TSerializableObject&, const QVariant&)> Set;
  std::function<Ref<IStrings>(TSerializableObject&)> Strings;
  std::function<Ref<ISerializable>(TSerializableObject&)> Object;
  // For a nested object made on demand: makes it when Object still answers none. None counts as
  // empty: it is written as nothing, and a load or a copy makes the object only for content.
  std::function<Ref<ISerializable>(TSerializableObject&)> MakeObject;

  bool IsValue() const { return Kind != pkStrings && Kind != pkStringsMap && Kind != pkSerializable; }
  // Marks the field as written in an XML attribute (value kinds only).
  TPersistentField AsXMLAttribute() const {
    TPersistentField result = *this;
    result.XMLAttribute = IsValue() && Kind != pkEnumSet;
    return result;
  }
};

// A class's own persistent fields in declaration order, shared by every copy of the attribute.
struct TPersistentFieldList {
  std::shared_ptr<const std::vector<TPersistentField>> Fields;
};
Q_DECLARE_METATYPE(TPersistentFieldList)

inline constexpr std::string_view kPersistentFieldsAttribute = "PersistentFields";
inline constexpr std::string_view kPersistentXMLNodeNameAttribute = "PersistentXMLNodeName";
inline constexpr std::string_view kPersistencyUseClassNameAttribute = "PersistencyUseClassName";

// The class's own persistent fields; declare them with the class, built with the Persistent...
// helpers of PersistentFields.h.
inline TAttribute PersistentFieldsAttribute(std::vector<TPersistentField> iFields) {
  return {kPersistentFieldsAttribute,
          QVariant::fromValue(TPersistentFieldList{
              std::make_shared<const std::vector<TPersistentField>>(std::move(iFields))}),
          {}};
}
// The element name of the class's objects (inherited; the class name without one).
inline TAttribute PersistentXMLNodeNameAttribute(const QString& iName) {
  return {kPersistentXMLNodeNameAttribute, iName, {}};
}
// Whether the object's element and JSON object carry "Class"; the declaration nearest the root
// decides, true without any.
inline TAttribute PersistencyUseClassNameAttribute(bool iUseClassName) {
  return {kPersistencyUseClassNameAttribute, iUseClassName, {}};
}
