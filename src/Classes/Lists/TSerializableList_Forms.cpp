// The list's XML and JSON forms.
#include "Classes/Lists/TSerializableList.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/IFactoryClass.h"

// Both readers end here. The item has to be added first, because its metadata is looked up at the
// index Add returns. ItemLoaded runs even when there is no metadata, and then gets null.
template <class TLoadMetadata>
void TSerializableList::AddLoadedItem(const Ref<ISerializable>& iItem, const TLoadMetadata& iLoadMetadata) {
  const int index = Add(iItem);
  const Ref<ISerializableListMetadata> metadata = Supports<ISerializableListMetadata>(MetadataAt(index));
  if (metadata) iLoadMetadata(metadata);
  ItemLoaded(iItem, metadata);
}

void TSerializableList::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TObservableList::WriteXMLData(iNode, iFilter);
  const Ref<ISXMLDocument> document = iNode->GetOwnerDocument();
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    const Ref<ISXMLNode> element = Supports<ISerializable>(fItems[i])->SaveAsXML(document, iFilter);
    // The metadata writes into the item's own element, not into a child of it, which is why
    // ReadXMLData hands the same node to both.
    if (fSerializeMetadata)
      if (const Ref<ISerializable> metadata = Supports<ISerializable>(MetadataAt(int(i))))
        metadata->SaveXMLData(element, iFilter);
    iNode->AppendChild(element);
  }
}

void TSerializableList::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TObservableList::ReadXMLData(iNode);
  // Fetched before Clear: the default GetItemClasses raises when the class declares no list GUIDs,
  // and the old items are then still in place.
  const std::vector<Ref<IFactoryClass>> classes = GetItemClasses();
  Clear();
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    // DOM names such as "#text" and "#comment" mark nodes that aren't elements, for instance the
    // white space between items.
    if (child->GetNodeName().startsWith('#')) continue;
    const QString className = GetClassNameFromXML(child);
    QString translated = className;
    TranslateClassName(translated);
    const Ref<ISerializable> item = CreateItemByClassID(classes, translated);
    // Only an override gets here with null; the default raises for an unknown class, which ends
    // the read after Clear has already run.
    if (!item) continue;
    item->LoadFromXML(child);
    // The item learns the ID it was saved under only after its fields are loaded, and only if the
    // translation changed it.
    if (translated != className) item->HandleTranslatedClassName(className);
    AddLoadedItem(item, [&](const Ref<ISerializableListMetadata>& iMetadata) { iMetadata->LoadFromXML(child); });
  }
}

void TSerializableList::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TObservableList::WritePersistentData(iFilter, iObject);
  // Items and metadata are always written whole: the filter reaches only the list's own fields.
  const Ref<IPersistentArray> items = iObject->CreateArray(QStringLiteral("Items"));
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    const Ref<IPersistentObject> item = Supports<ISerializable>(fItems[i])->Save(0)->AsObject();
    // Merged into the item's object, so one entry of "Items" carries both sets of fields and
    // ReadPersistentData can load both from it.
    if (fSerializeMetadata)
      if (const Ref<ISerializable> metadata = Supports<ISerializable>(MetadataAt(int(i))))
        item->Merge(metadata->Save(0)->AsObject());
    items->Add(item);
  }
}

void TSerializableList::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TObservableList::ReadPersistentData(iObject);
  const std::vector<Ref<IFactoryClass>> classes = GetItemClasses();
  Clear();
  Ref<IPersistentArray> items;
  // Without the array the list stays empty, since Clear has already run.
  if (!iObject->FindArray(QStringLiteral("Items"), items)) return;
  for (int i = 0, count = items->GetCount(); i < count; ++i) {
    const Ref<IPersistentObject> element = items->GetItem(i)->AsObject();
    // A missing "Class" gives an empty ID, which still goes through the translation and the class
    // lookup.
    const QString className = element->FindString(QStringLiteral("Class"), {});
    QString translated = className;
    TranslateClassName(translated);
    const Ref<ISerializable> item = CreateItemByClassID(classes, translated);
    if (!item) continue;
    // Loaded before it is added, so the item reads its fields before this list can become its
    // owner.
    item->Load(element);
    if (translated != className) item->HandleTranslatedClassName(className);
    AddLoadedItem(item, [&](const Ref<ISerializableListMetadata>& iMetadata) { iMetadata->Load(element); });
  }
}
