#pragma once

#include "Classes/Lists/ISerializableList.h"
#include "Classes/Lists/TObservableList.h"

#include <vector>

class IFactoryClass;
class TSerializableListMetadata;

inline constexpr std::string_view kSerializableListGUIDsAttribute = "SerializableListGUIDs";
// The list's own interface GUID and the GUID that selects the classes of its items.
TAttribute SerializableListGUIDsAttribute(const TGUID& iListGUID, const TGUID& iItemGUID);

// An observable list of serializable items. An owning list becomes the owner of each item it adds
// that no other list owns and shares its lock with it (and, through nested lists, with its items);
// an item it deletes gets a lock of its own again. The XML form is one element with
// one child per item, each carrying "Class", the item's fields and its metadata's fields; the JSON
// form holds the items in the array "Items". Neither carries a class ID for the list itself.
class TSerializableList : public TObservableList, public virtual ISerializableList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Owns nothing and writes no metadata, as the factory creates it.
  explicit TSerializableList(const Ref<IInstanceData>& iInstance);
  TSerializableList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);
  ~TSerializableList() override;

  Ref<ISerializable> GetSerializableListItem(int iIndex) override;
  Ref<ISerializableListMetadata> GetSerializableListMetadata(int iIndex) override;
  void Copy(const Ref<ISerializableList>& iValue) override;
  Ref<ISerializableList> CloneList() override;
  void LoadFromFile(const QString& iFilename) override;
  void SaveToFile(const QString& iFilename) override;
  TGUID GetGUID() override;
  TGUID GetItemGUID() override;
  QString GetClipboardFormatName() override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;

  // The list's own metadata objects report their changes here.
  void MetadataChange(TSerializableListMetadata& iSender, std::uint32_t iDetails);

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing) override;
  void AssignItems(const Ref<ISerializable>& iSource, bool iCopy) override;
  void AssignMetadata(const Ref<IInterface>& iGiven, const Ref<IInterface>& iNew) override;

  // The classes that may create items: those registered for the item GUID.
  virtual std::vector<Ref<IFactoryClass>> GetItemClasses();
  // The first class that accepts the ID creates the item; none raises "Unknown class: %s". A list
  // that returns none for an ID skips the element of that item.
  virtual Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                                 const QString& iClassID);
  // Runs for every item read, after its metadata.
  virtual void ItemLoaded(const Ref<ISerializable>&, const Ref<ISerializableListMetadata>&) {}
  virtual QString GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode);
  // Maps class IDs of older files to current ones.
  virtual void TranslateClassName(QString&) {}

  bool fOwnsObjects = false;
  bool fSerializeMetadata = false;

private:
  bool IsOwnerOf(ISerializable& iItem);
  // Gives up the ownership of an item being deleted, if this list has it.
  void LetGo(ISerializable& iItem);
  // Adds a loaded item and lets its metadata read the same source.
  template <class TLoadMetadata>
  void AddLoadedItem(const Ref<ISerializable>& iItem, const TLoadMetadata& iLoadMetadata);
  const TAttribute& ListGUIDs();
};
