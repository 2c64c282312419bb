// The role items in XML and JSON, and copying.
#include "Playlist/TNewsContainerPlaylistItem.h"

#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// "Items" and "Role" serve both the XML and the JSON form, "Item" the JSON form alone. The readers
// look for exactly these names, so changing one leaves role items stored earlier unread.
const QString kItemsElement = QStringLiteral("Items");
const QString kRoleAttribute = QStringLiteral("Role");
const QString kItemValue = QStringLiteral("Item");

}  // namespace

void TNewsContainerPlaylistItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TAggregatedPlaylistItem::WriteXMLData(iNode, iFilter);
  const Ref<ISXMLNode> items = iNode->AddChild(kItemsElement);
  for (int role = 0; role < static_cast<int>(fItems.size()); ++role) {
    if (!fItems[role]) continue;
    // iFilter reaches the base class only; a role item is saved with filter 0 whatever the caller
    // passed.
    const Ref<ISXMLNode> element = fItems[role]->SaveAsXML(iNode->GetOwnerDocument(), 0);
    element->SetAttribute(kRoleAttribute, TEnum<TNewsContainerItemRole>::ToKey(static_cast<TNewsContainerItemRole>(role)));
    items->AppendChild(element);
  }
}

void TNewsContainerPlaylistItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TAggregatedPlaylistItem::ReadXMLData(iNode);
  // Emptied first, so that a role missing from the node ends up empty instead of keeping its
  // previous item.
  fItems.fill(nullptr);
  const Ref<ISXMLNodeList> nodes = iNode->SelectNodes(kItemsElement + QStringLiteral("/PlaylistItem"));
  for (int i = 0, count = nodes ? nodes->GetCount() : 0; i < count; ++i) {
    const Ref<ISXMLNode> node = nodes->GetItem(i);
    TNewsContainerItemRole role{};
    // An element with an unknown role is skipped, and of two with the same role the later one
    // wins. The role is the array index, so the enum's values must stay within 0 to 3.
    if (TEnum<TNewsContainerItemRole>::TryFromKey(node->GetAttribute(kRoleAttribute), role))
      fItems[role] = CreatePlaylistItemFromXML(Instance(), node);
  }
}

void TNewsContainerPlaylistItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TAggregatedPlaylistItem::WritePersistentData(iFilter, iObject);
  // The array is created even when no role is filled. Each entry names its role, so gaps between
  // the roles need no placeholder.
  const Ref<IPersistentArray> items = iObject->CreateArray(kItemsElement);
  for (int role = 0; role < static_cast<int>(fItems.size()); ++role) {
    if (!fItems[role]) continue;
    const Ref<IPersistentObject> entry = items->AddObject();
    entry->SetString(kRoleAttribute, TEnum<TNewsContainerItemRole>::ToKey(static_cast<TNewsContainerItemRole>(role)));
    entry->SetValue(kItemValue, fItems[role]->Save(0));
  }
}

void TNewsContainerPlaylistItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TAggregatedPlaylistItem::ReadPersistentData(iObject);
  fItems.fill(nullptr);
  Ref<IPersistentArray> items;
  // Without the array the roles stay empty, as cleared above.
  if (!iObject->FindArray(kItemsElement, items)) return;
  for (int i = 0, count = items->GetCount(); i < count; ++i) {
    const Ref<IPersistentObject> entry = items->GetItem(i)->AsObject();
    TNewsContainerItemRole role{};
    Ref<IPersistentObject> item;
    // An entry is used only when it is an object, its role is known and it holds an item object;
    // otherwise it is passed over and the loop goes on.
    if (entry && TEnum<TNewsContainerItemRole>::TryFromKey(entry->FindString(kRoleAttribute, {}), role) &&
        entry->FindObject(kItemValue, item))
      fItems[role] = CreatePlaylistItemFromPersistentObject(Instance(), item);
  }
}

void TNewsContainerPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TAggregatedPlaylistItem::AssignFields(iSource, iCopy);
  const Ref<INewsContainerPlaylistItem> source = Supports<INewsContainerPlaylistItem>(iSource);
  // A source of another kind has given its common fields by now; the role items here then stay as
  // they were.
  if (!source) return;
  for (int role = 0; role < static_cast<int>(fItems.size()); ++role) {
    const Ref<IPlaylistItem> item = source->GetItem(static_cast<TNewsContainerItemRole>(role));
    // Each role gets a clone, so the two containers do not share an item; a role that is empty in
    // the source is emptied here too.
    fItems[role] = item ? Supports<IPlaylistItem>(item->Clone()) : nullptr;
  }
}
