// The JSON and XML forms of string lists and name=value maps.
#include "Classes/Formats/TStringsAdapter.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// The lines of a map in case-insensitive order, each line once, as SaveMap and SaveMapAsXML list
// them.
Ref<TStringsAdapter> SortedMapCopy(std::vector<TStringItem> iItems) {
  auto sorted = MakeRef<TStringsAdapter>();
  // Must come before the lines are added: Add then inserts in order and skips a line already
  // present. "b=2", "a=1", "B=2" become "a=1", "b=2".
  sorted->SetSorted(true);
  for (auto& item : iItems) sorted->AddObject(item.Text, item.Data);
  return sorted;
}

}  // namespace

void TStringsAdapter::Load(const Ref<IPersistentStorage>& iSource) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  // A null source leaves the list empty, as does one that is neither an array nor an object.
  if (!iSource) return;
  if (iSource->GetType() == ptArray) {
    auto array = iSource->AsArray();
    for (int i = 0; i < array->GetCount(); ++i) {
      auto item = array->GetItem(i);
      // An element that is not a string is kept as its JSON text, so each array element is handed
      // to Add.
      fStrings->Add(item->GetType() == ptString ? item->AsString()->GetValue()
                                                : item->AsJSon(false, false));
    }
  } else if (iSource->GetType() == ptObject) {
    iSource->AsObject()->ForEachMember(
        [this](const QString& iName, const Ref<IPersistentStorage>& iValue) {
          // Only string members become name=value lines here; other members are skipped, whereas
          // LoadMap keeps them as JSON text.
          if (iValue->GetType() == ptString) fStrings->SetValue(iName, iValue->AsString()->GetValue());
        });
  }
}

Ref<IPersistentStorage> TStringsAdapter::Save() {
  TReadGuard guard(Mutex());
  auto result = CreatePersistentArray();
  // Only the texts are written, so data values do not survive a Save followed by a Load.
  for (const auto& item : fStrings->Items()) result->AddString(item.Text);
  return result;
}

void TStringsAdapter::LoadMap(const Ref<IPersistentStorage>& iSource) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  // Unlike Load, this expects a non-null source that holds an object.
  iSource->AsObject()->ForEachMember(
      [this](const QString& iName, const Ref<IPersistentStorage>& iValue) {
        fStrings->SetValue(iName, iValue->GetType() == ptString ? iValue->AsString()->GetValue()
                                                                : iValue->AsJSon(false, false));
      });
}

Ref<IPersistentObject> TStringsAdapter::SaveMap() {
  auto result = CreatePersistentObject();
  // Snapshot locks only while copying. Sorting and building the object then work on a private
  // list, so this list keeps its own order and other threads are not held up.
  auto sorted = SortedMapCopy(Snapshot());
  for (int i = 0; i < sorted->GetCount(); ++i)
    result->SetString(sorted->GetName(i), sorted->GetValueFromIndex(i));
  return result;
}

void TStringsAdapter::LoadFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  auto children = iXML->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    auto child = children->GetItem(i);
    // An empty iItemTag accepts every child node; otherwise children with another name are passed
    // over.
    if (!iItemTag.isEmpty() && child->GetNodeName() != iItemTag) continue;
    fStrings->Add(child->GetNodeText());
  }
}

Ref<ISXMLNode> TStringsAdapter::SaveToXML(const Ref<ISXMLDocument>& iDocument,
                                          const QString& iElementName, const QString& iItemTag) {
  auto element = iDocument->CreateElement(iElementName);
  // The element is filled from a copy, so the lock is not held while the tree is built. It is
  // returned without being attached to a parent, which is left to the caller.
  for (const auto& item : Snapshot()) element->AddChild(iItemTag, item.Text);
  return element;
}

void TStringsAdapter::LoadMapFromXML(const Ref<ISXMLNode>& iXML, const QString& iItemTag,
                                     const QString& iNameTag, const QString& iValueTag,
                                     bool iUseAttributes) {
  TWriteGuard guard(*this);
  fStrings->Clear();
  auto children = iXML->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    auto entry = children->GetItem(i);
    // The tag is compared even when it is empty, so an empty iItemTag is no wildcard here as it is
    // in LoadFromXML.
    if (entry->GetNodeName() != iItemTag) continue;
    if (iUseAttributes) {
      const QString name = entry->GetAttribute(iNameTag);
      if (!name.isEmpty()) fStrings->SetValue(name, entry->GetAttribute(iValueTag));
      continue;
    }
    Ref<ISXMLNode> nameNode;
    Ref<ISXMLNode> valueNode;
    auto parts = entry->GetChildNodes();
    for (int j = 0; j < parts->GetCount(); ++j) {
      auto part = parts->GetItem(j);
      const QString partName = part->GetNodeName();
      // When a part occurs more than once in an entry, the last one wins. The order of name and
      // value does not matter, because both are collected before either is used.
      if (partName == iNameTag) nameNode = part;
      else if (partName == iValueTag) valueNode = part;
    }
    // An entry without both parts is ignored, and so is one with an empty name below. An empty
    // value node is enough to count as present.
    if (!nameNode || !valueNode) continue;
    const QString name = nameNode->GetNodeText();
    if (!name.isEmpty()) fStrings->SetValue(name, valueNode->GetNodeText());
  }
}

Ref<ISXMLNode> TStringsAdapter::SaveMapAsXML(const Ref<ISXMLDocument>& iDocument,
                                             const QString& iNodeName, const QString& iItemTag,
                                             const QString& iNameTag, const QString& iValueTag,
                                             bool iUseAttributes) {
  auto result = iDocument->CreateElement(iNodeName);
  auto sorted = SortedMapCopy(Snapshot());
  for (int i = 0; i < sorted->GetCount(); ++i) {
    const QString name = sorted->GetName(i);
    // A line without a name cannot form an entry. LoadMapFromXML skips empty names too, so both
    // directions follow the same rule.
    if (name.isEmpty()) continue;
    auto entry = result->AddChild(iItemTag);
    if (iUseAttributes) {
      entry->SetAttribute(iNameTag, name);
      entry->SetAttribute(iValueTag, sorted->GetValueFromIndex(i));
    } else {
      entry->AddChild(iNameTag, name);
      entry->AddChild(iValueTag, sorted->GetValueFromIndex(i));
    }
  }
  return result;
}
