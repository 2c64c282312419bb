#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Serialization/TPersistentField.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <charconv>
#include <concepts>
#include <type_traits>

// Builders of persistent field declarations, one per kind, taking the member and the metadata:
//
//   PersistentFieldsAttribute({
//       PersistentString(&TMyItem::fTitle, "Title", "", 2).AsXMLAttribute(),
//       PersistentEnum(&TMyItem::fType, "Type", "Unknown"),
//       PersistentStringsMap(&TMyItem::fAttributes, "Attributes", "Item", "Name", "Value", false)})
//
// Value fields have the change mask of all bits; lists and nested objects declare theirs.

template <class M>
struct TPersistentValueTraits {
  static QVariant ToVariant(const M& iValue) { return QVariant::fromValue(iValue); }
  static M FromVariant(const QVariant& iValue) { return iValue.value<M>(); }
};

template <class E>
  requires std::is_enum_v<E>
struct TPersistentValueTraits<E> {
  static QVariant ToVariant(E iValue) { return static_cast<int>(iValue); }
  static E FromVariant(const QVariant& iValue) { return static_cast<E>(iValue.toInt()); }
};

template <class E>
struct TPersistentValueTraits<TEnumSet<E>> {
  static QVariant ToVariant(TEnumSet<E> iValue) { return QVariant::fromValue<uint>(iValue.Bits()); }
  static TEnumSet<E> FromVariant(const QVariant& iValue) { return TEnumSet<E>::FromBits(iValue.toUInt()); }
};

namespace PersistentFieldDetail {

// The double nearest to the shortest decimal that reads back as iValue.
inline double SingleAsShortestDouble(float iValue) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, iValue);
  double result = iValue;
  std::from_chars(text, written.ptr, result);
  return result;
}

template <class C, class M>
  requires std::derived_from<C, TSerializableObject>
TPersistentField ValueField(M C::*iMember, TPersistentKind iKind, const QString& iKey, QVariant iDefault,
                            std::uint32_t iFilter) {
  TPersistentField field;
  field.Key = iKey;
  field.Kind = iKind;
  field.Filter = iFilter;
  field.Default = std::move(iDefault);
  field.Get = [iMember](TSerializableObject& iObject) {
    return TPersistentValueTraits<M>::ToVariant(static_cast<C&>(iObject).*iMember);
  };
  field.Set = [iMember](TSerializableObject& iObject, const QVariant& iValue) {
    static_cast<C&>(iObject).*iMember = TPersistentValueTraits<M>::FromVariant(iValue);
  };
  return field;
}

}  // namespace PersistentFieldDetail

template <class C>
TPersistentField PersistentString(QString C::*iMember, const QString& iKey, const QString& iDefault = {},
                                  std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkString, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentPassword(QString C::*iMember, const QString& iKey, const QString& iDefault = {},
                                    std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkPassword, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentInteger(std::int32_t C::*iMember, const QString& iKey, std::int32_t iDefault = 0,
                                   std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkInteger, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentFloat(double C::*iMember, const QString& iKey, double iDefault = 0,
                                 std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkFloat, iKey, iDefault, iFilter);
}

// A single-precision field, kept as a float kind whose value is the shortest decimal that reads back
// as the same single (so "-3.1" stays "-3.1" in XML and JSON).
template <class C>
TPersistentField PersistentSingle(float C::*iMember, const QString& iKey, float iDefault = 0,
                                  std::uint32_t iFilter = 0) {
  TPersistentField field;
  field.Key = iKey;
  field.Kind = pkFloat;
  field.Filter = iFilter;
  field.Default = static_cast<double>(iDefault);
  field.Get = [iMember](TSerializableObject& iObject) {
    return QVariant(PersistentFieldDetail::SingleAsShortestDouble(static_cast<C&>(iObject).*iMember));
  };
  field.Set = [iMember](TSerializableObject& iObject, const QVariant& iValue) {
    static_cast<C&>(iObject).*iMember = static_cast<float>(iValue.toDouble());
  };
  return field;
}

template <class C>
TPersistentField PersistentBoolean(bool C::*iMember, const QString& iKey, bool iDefault = false,
                                   std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkBoolean, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentOnOff(bool C::*iMember, const QString& iKey, bool iDefault = false,
                                 std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkOnOff, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentDateTime(TDateTime C::*iMember, const QString& iKey, TDateTime iDefault = 0,
                                    std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkDateTime, iKey, iDefault, iFilter);
}

// A time of day, negative before midnight, stored as "[-]hh:nn:ss" in every locale.
template <class C>
TPersistentField PersistentTime(TDateTime C::*iMember, const QString& iKey, TDateTime iDefault = 0,
                                std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkTime, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentTimeValue(TTimeValue C::*iMember, const QString& iKey, TTimeValue iDefault = 0,
                                     std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkTimeValue, iKey, iDefault, iFilter);
}

template <class C>
TPersistentField PersistentColor(TColor C::*iMember, const QString& iKey, TColor iDefault = clNone,
                                 std::uint32_t iFilter = 0) {
  return PersistentFieldDetail::ValueField(iMember, pkColor, iKey, iDefault, iFilter);
}

// A default key that names no value leaves the field at the type's first value.
template <class C, class E>
  requires std::is_enum_v<E>
TPersistentField PersistentEnum(E C::*iMember, const QString& iKey, const QString& iDefaultKey,
                                std::uint32_t iFilter = 0) {
  E value{};
  const QVariant fallback = TEnum<E>::TryFromKey(iDefaultKey, value) ? QVariant(static_cast<int>(value)) : QVariant();
  TPersistentField field = PersistentFieldDetail::ValueField(iMember, pkEnum, iKey, fallback, iFilter);
  field.EnumType = &TEnum<E>::Info();
  return field;
}

// Written as child elements: with an item tag one <tag Name="key" Value="on"/> per member,
// without one an empty element named by each member's key.
template <class C, class E>
TPersistentField PersistentEnumSet(TEnumSet<E> C::*iMember, const QString& iKey, const QString& iItemTag,
                                   const QString& iDefaultText = {}, std::uint32_t iFilter = 0) {
  TPersistentField field = PersistentFieldDetail::ValueField(
      iMember, pkEnumSet, iKey, QVariant::fromValue<uint>(TEnumSet<E>::FromText(iDefaultText).Bits()), iFilter);
  field.EnumType = &TEnum<E>::Info();
  field.ItemTag = iItemTag;
  return field;
}

// Written as "All", "-" or the comma list of the members' keys.
template <class C, class E>
TPersistentField PersistentEnumSetList(TEnumSet<E> C::*iMember, const QString& iKey,
                                       const QString& iDefaultText = {}, std::uint32_t iFilter = 0) {
  TPersistentField field = PersistentFieldDetail::ValueField(
      iMember, pkEnumSetList, iKey, QVariant::fromValue<uint>(TEnumSet<E>::FromText(iDefaultText).Bits()),
      iFilter);
  field.EnumType = &TEnum<E>::Info();
  return field;
}

// The list object is created by the class's constructor.
template <class C, class T>
TPersistentField PersistentStrings(Ref<T> C::*iMember, const QString& iKey, const QString& iItemTag,
                                   std::uint32_t iFilter = 0, std::uint32_t iChange = TPersistentField::kAllBits) {
  TPersistentField field;
  field.Key = iKey;
  field.Kind = pkStrings;
  field.Filter = iFilter;
  field.Change = iChange;
  field.ItemTag = iItemTag;
  field.Strings = [iMember](TSerializableObject& iObject) {
    return Ref<IStrings>(static_cast<C&>(iObject).*iMember);
  };
  return field;
}

template <class C, class T>
TPersistentField PersistentStringsMap(Ref<T> C::*iMember, const QString& iKey, const QString& iItemTag,
                                      const QString& iNameTag, const QString& iValueTag, bool iUseAttributes,
                                      std::uint32_t iFilter = 0,
                                      std::uint32_t iChange = TPersistentField::kAllBits) {
  TPersistentField field = PersistentStrings(iMember, iKey, iItemTag, iFilter, iChange);
  field.Kind = pkStringsMap;
  field.NameTag = iNameTag;
  field.ValueTag = iValueTag;
  field.UseAttributes = iUseAttributes;
  return field;
}

// A nested object owned by the field, created by the class's constructor; loading fills it in place.
template <class C, class T>
TPersistentField PersistentSerializable(Ref<T> C::*iMember, const QString& iKey, std::uint32_t iFilter = 0,
                                        std::uint32_t iChange = TPersistentField::kAllBits,
                                        bool iOmitIfEmpty = false) {
  TPersistentField field;
  field.Key = iKey;
  field.Kind = pkSerializable;
  field.Filter = iFilter;
  field.Change = iChange;
  field.OmitIfEmpty = iOmitIfEmpty;
  field.Object = [iMember](TSerializableObject& iObject) {
    return Ref<ISerializable>(static_cast<C&>(iObject).*iMember);
  };
  return field;
}

// A nested object that most objects never need: none until iMake makes it (under the object's
// lock), which a load does only when the file has the element, and a copy only when the source's
// object has content. Written as nothing while there is none, as an empty one with iOmitIfEmpty.
template <class C, class T>
TPersistentField PersistentOnDemandSerializable(Ref<T> C::*iMember, Ref<T> (C::*iMake)(), const QString& iKey,
                                                std::uint32_t iFilter = 0,
                                                std::uint32_t iChange = TPersistentField::kAllBits) {
  TPersistentField field = PersistentSerializable(iMember, iKey, iFilter, iChange, true);
  field.MakeObject = [iMake](TSerializableObject& iObject) {
    return Ref<ISerializable>((static_cast<C&>(iObject).*iMake)());
  };
  return field;
}
