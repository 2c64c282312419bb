#include "Classes/Lists/TSerializableList.h"

#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Lists/TSerializableListMetadata.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Serialization/ESerializableError.h"
#include "Classes/Serialization/TPersistentField.h"

TAttribute SerializableListGUIDsAttribute(const TGUID& iListGUID, const TGUID& iItemGUID) {
  return {kSerializableListGUIDsAttribute, iListGUID.ToString(), iItemGUID.ToString()};
}

const TInstanceObjectClass& TSerializableList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSerializableList, TObservableList>(
      QStringLiteral("TSerializableList"), {PersistencyUseClassNameAttribute(false)});
  return info;
}

TSerializableList::TSerializableList(const Ref<IInstanceData>& iInstance) : TObservableList(iInstance) {}

TSerializableList::TSerializableList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TObservableList(iInstance), fOwnsObjects(iOwnsObjects), fSerializeMetadata(true) {}

TSerializableList::~TSerializableList() {
  MarkDeleting();
  // Items and metadata may outlive the list: none may keep reaching it.
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    if (fOwnsObjects)
      if (const Ref<ISerializable> item = Supports<ISerializable>(fItems[i]); item && IsOwnerOf(*item))
        item->SetOwner(nullptr);
    if (const Ref<ISerializableListMetadata> metadata = Supports<ISerializableListMetadata>(fMetadata[i]))
      metadata->ReleaseOwner();
  }
}

Ref<ISerializable> TSerializableList::GetSerializableListItem(int iIndex) {
  return Supports<ISerializable>(GetListItem(iIndex));
}

Ref<ISerializableListMetadata> TSerializableList::GetSerializableListMetadata(int iIndex) {
  return Supports<ISerializableListMetadata>(GetListItemMetadata(iIndex));
}

void TSerializableList::Copy(const Ref<ISerializableList>& iValue) {
  TUpdateGuard guard(*this);
  Clear();
  AssignFields(iValue, true);
}

Ref<ISerializableList> TSerializableList::CloneList() {
  const Ref<ISerializableList> result = Supports<ISerializableList>(CreateEmpty());
  result->Copy(Ref<ISerializableList>(this));
  return result;
}

void TSerializableList::LoadFromFile(const QString& iFilename) {
  LoadFromXML(CreateXMLDocFromFile(iFilename)->GetDocumentElement());
}

void TSerializableList::SaveToFile(const QString& iFilename) {
  TReadGuard guard(*this);
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  document->SetDocumentElement(SaveAsXML(document, 0));
  document->SaveToFile(iFilename, true);
}

const TAttribute& TSerializableList::ListGUIDs() {
  for (const TInstanceObjectClass* current = &ClassType(); current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes())
      if (attribute.Kind == kSerializableListGUIDsAttribute) return attribute;
  throw ESerializableError(
      FormatText(Translate("Cannot determine PersistentList GUIDs for %s"), {ClassType().Name()}));
}

TGUID TSerializableList::GetGUID() {
  TGUID result;
  TryStringToGUID(ListGUIDs().Value1.toString(), result);
  return result;
}

TGUID TSerializableList::GetItemGUID() {
  TGUID result;
  TryStringToGUID(ListGUIDs().Value2.toString(), result);
  return result;
}

QString TSerializableList::GetClipboardFormatName() { return QStringLiteral("Trevalon ") + GetXMLNodeName(); }

void TSerializableList::MetadataChange(TSerializableListMetadata& iSender, std::uint32_t iDetails) {
  TUpdateGuard guard(*this);
  MetadataChanged(iDetails, true, iSender.GetObjectID());
}

void TSerializableList::SetMutex(const Ref<IMutex>& iMutex) {
  TObservableList::SetMutex(iMutex);
  // The metadata always shares the list's lock (it reports to the list while holding it); owned
  // items share it too.
  for (const Ref<IInterface>& metadata : fMetadata)
    if (const Ref<ISerializableListMetadata> shared = Supports<ISerializableListMetadata>(metadata))
      shared->SetSharedLock(iMutex);
  if (!fOwnsObjects) return;
  for (const Ref<IInterface>& item : fItems)
    if (const Ref<ISerializable> serializable = Supports<ISerializable>(item); serializable && IsOwnerOf(*serializable))
      serializable->SetSharedLock(iMutex);
}

bool TSerializableList::IsOwnerOf(ISerializable& iItem) {
  return iItem.GetOwner().Get() == static_cast<IBaseList*>(this);
}

void TSerializableList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TObservableList::ItemAdded(iItem, iMetadata, iIndex);
  if (!fOwnsObjects) return;
  const Ref<ISerializable> item = Supports<ISerializable>(iItem);
  if (!item) return;
  // Under the item's lock, so that of two lists adding it at once only one becomes its owner.
  TReadGuard itemGuard(*item);
  // An item that another list owns stays with it and under its lock. Taking it over would leave
  // that list (which still holds it) taking this list's lock inside its own, where this list takes
  // the other's inside its own while it adds the item: two threads would each wait for the other.
  if (const Ref<IInterface> owner = item->GetOwner(); owner && owner.Get() != static_cast<IBaseList*>(this)) return;
  item->SetOwner(Ref<IInterface>(static_cast<IBaseList*>(this)));
  item->SetSharedLock(Mutex());
}

void TSerializableList::ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                     bool iClearing) {
  TObservableList::ItemDeleting(iItem, iMetadata, iIndex, iClearing);
  if (fOwnsObjects)
    if (const Ref<ISerializable> item = Supports<ISerializable>(iItem)) LetGo(*item);
  if (const Ref<ISerializableListMetadata> metadata = Supports<ISerializableListMetadata>(iMetadata))
    metadata->ReleaseOwner();
}

void TSerializableList::LetGo(ISerializable& iItem) {
  TReadGuard itemGuard(iItem);
  if (!IsOwnerOf(iItem)) return;
  iItem.SetOwner(nullptr);
  // The lists that still hold the item (a recycle bin, a view's list) take its lock inside their
  // own, and this list may take theirs inside its own (handing them what it deleted): were the lock
  // still this list's, the two would each wait for the other.
  iItem.SetSharedLock(nullptr);
}

void TSerializableList::AssignMetadata(const Ref<IInterface>& iGiven, const Ref<IInterface>& iNew) {
  const Ref<ISerializableListMetadata> given = Supports<ISerializableListMetadata>(iGiven);
  const Ref<ISerializableListMetadata> created = Supports<ISerializableListMetadata>(iNew);
  if (given && created) created->Assign(given);
}

void TSerializableList::AssignItems(const Ref<ISerializable>& iSource, bool iCopy) {
  const Ref<ISerializableList> source = Supports<ISerializableList>(iSource);
  if (!source) return;
  TReadGuard sourceGuard(*source);
  for (int i = 0, count = source->GetCount(); i < count; ++i) {
    const Ref<ISerializable> item = source->GetSerializableListItem(i);
    AddWithMetadata(iCopy ? item->Clone() : item, source->GetListItemMetadata(i));
  }
}

std::vector<Ref<IFactoryClass>> TSerializableList::GetItemClasses() { return TListItemClasses::Classes(GetItemGUID()); }

Ref<ISerializable> TSerializableList::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                                          const QString& iClassID) {
  for (const Ref<IFactoryClass>& itemClass : iClasses)
    if (itemClass->SupportsClassID(iClassID))
      if (Ref<ISerializable> item = Supports<ISerializable>(itemClass->CreateInstance(Instance()))) return item;
  throw ESerializableError(FormatText(Translate("Unknown class: %s"), {iClassID}));
}

QString TSerializableList::GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) {
  return iItemNode->GetAttribute(QStringLiteral("Class"));
}
