#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Serialization/ISerializable.h"

class IStrings;

// An attribute name that the item editors offer, with the kind of input field and, for lists, the
// values to choose from. Getters read under the read lock; setters change under the update lock.
class IStandardAttribute : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{8E2B5F17-4C93-4A60-B1D8-3F7A96E02C45}"_guid;

  virtual QString GetName() = 0;
  virtual void SetName(const QString& iName) = 0;
  virtual TAttributeKind GetKind() = 0;
  virtual void SetKind(TAttributeKind iKind) = 0;
  // The attribute's own list: changing it changes the attribute.
  virtual Ref<IStrings> GetValues() = 0;
};

// The instance-wide catalogue of standard attributes ("StandardAttributes.xml").
class IStandardAttributeList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{3A71C9E4-0D58-4B26-9F13-C6E8B42D7A90}"_guid;

  virtual Ref<IStandardAttribute> GetItem(int iIndex) = 0;
  // A new list of the names in list order.
  virtual Ref<IStrings> GetNames() = 0;
  // The first attribute of exactly that name, or none.
  virtual Ref<IStandardAttribute> FindByName(const QString& iName) = 0;
  // Appends copies of the other list's attributes whose names (ignoring letter case) are not yet
  // present, the first of each name only.
  virtual void Merge(const Ref<IStandardAttributeList>& iOtherList) = 0;
};
