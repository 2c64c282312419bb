#pragma once

#include "Classes/Lists/IObservableList.h"
#include "Classes/Lists/ISerializableListMetadata.h"

// An observable list of serializable items of several classes, created by class ID when loaded,
// written with each item's metadata to one XML element or JSON object.
class ISerializableList : public virtual IObservableList {
public:
  static constexpr TGUID IID = "{A84FE685-6D72-4429-948C-CDB6691CFC15}"_guid;

  virtual Ref<ISerializable> GetSerializableListItem(int iIndex) = 0;
  virtual Ref<ISerializableListMetadata> GetSerializableListMetadata(int iIndex) = 0;
  // Clears, then takes iValue's fields and a clone of every item with its metadata.
  virtual void Copy(const Ref<ISerializableList>& iValue) = 0;
  // A new list of the same class holding clones of the items.
  virtual Ref<ISerializableList> CloneList() = 0;
  virtual void LoadFromFile(const QString& iFilename) = 0;
  // Indented UTF-8 XML.
  virtual void SaveToFile(const QString& iFilename) = 0;
  virtual TGUID GetGUID() = 0;
  // Selects the classes whose objects may be items.
  virtual TGUID GetItemGUID() = 0;
  // "Trevalon " and the list's element name.
  virtual QString GetClipboardFormatName() = 0;
};
