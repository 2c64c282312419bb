// The region contents and the filler in XML and JSON, and copying.
#include "Playlist/TRegionContainerPlaylistItem.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// Must equal the XML node name declared by TRegionContentPlaylist, under which the contents are
// saved; otherwise ReadXMLData would not recognise them.
const QString kRegionContentElement = QStringLiteral("RegionContent");
const QString kRegionAttribute = QStringLiteral("Region");
const QString kFillerElement = QStringLiteral("Filler");
const QString kContentObject = QStringLiteral("Content");

}  // namespace

void TRegionContainerPlaylistItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TAggregatedPlaylistItem::WriteXMLData(iNode, iFilter);
  // This filter flag leaves out the filler as well as the region contents.
  if ((iFilter & pidContainerContent) != 0) return;
  const Ref<ISXMLDocument> document = iNode->GetOwnerDocument();
  for (int region = 1; region < static_cast<int>(fContent.size()); ++region)
    if (const Ref<IPlaylist> content = FilledContent(region)) {
      const Ref<ISXMLNode> element = content->SaveAsXML(document, 0);
      element->SetAttribute(kRegionAttribute, QString::number(region));
      iNode->AppendChild(element);
    }
  if (fFiller) {
    // The filler is wrapped in a temporary playlist, so in XML its element holds a list, whereas
    // the persistent object stores the item directly.
    const Ref<IPlaylist> holder = CreatePlaylist(Instance());
    holder->Add(fFiller);
    iNode->AppendChild(holder->SaveAsXMLRenamed(document, kFillerElement, 0));
  }
}

void TRegionContainerPlaylistItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TAggregatedPlaylistItem::ReadXMLData(iNode);
  // Loading replaces the earlier state: regions without an element end up without content, and a
  // missing filler element leaves no filler.
  ClearAllContent();
  fFiller = nullptr;
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    if (name == kRegionContentElement) {
      bool isNumber = false;
      const int region = child->GetAttribute(kRegionAttribute).toInt(&isNumber);
      // An element whose region is 0 or not a number is skipped, while a number outside the array,
      // such as -1 or 256, raises an error.
      if (!isNumber || region == 0) continue;
      if (region < 0 || region >= static_cast<int>(fContent.size())) throw ERangeError(Translate("Range check error"));
      // Elements naming the same region load into the same playlist, one after the other.
      GetOrCreateContent(region)->LoadFromXML(child);
    } else if (name == kFillerElement) {
      const Ref<IPlaylist> holder = CreatePlaylist(Instance());
      holder->LoadFromXML(child);
      // Only the first item of the wrapping list is the filler; an empty list leaves none.
      if (holder->GetCount() > 0) fFiller = holder->GetItem(0);
    }
  }
}

void TRegionContainerPlaylistItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TAggregatedPlaylistItem::WritePersistentData(iFilter, iObject);
  // Each region that holds items is stored under its number as the key, region 3 under "3". The
  // object is created even when no region has any.
  const Ref<IPersistentObject> contents = iObject->CreateObject(kContentObject);
  for (int region = 1; region < static_cast<int>(fContent.size()); ++region)
    if (const Ref<IPlaylist> content = FilledContent(region))
      contents->SetValue(QString::number(region), content->Save(0));
  if (fFiller) iObject->SetValue(kFillerElement, fFiller->Save(0));
}

void TRegionContainerPlaylistItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TAggregatedPlaylistItem::ReadPersistentData(iObject);
  ClearAllContent();
  Ref<IPersistentObject> contents;
  if (iObject->FindObject(kContentObject, contents))
    for (int region = 1; region < static_cast<int>(fContent.size()); ++region) {
      Ref<IPersistentStorage> value;
      if (contents->TryGetValue(QString::number(region), value)) GetOrCreateContent(region)->Load(value);
    }
  Ref<IPersistentObject> filler;
  fFiller = iObject->FindObject(kFillerElement, filler) ? CreatePlaylistItemFromPersistentObject(Instance(), filler)
                                                        : nullptr;
}

// Makes this container match the source region by region, and clears a region that holds no items
// there.
void TRegionContainerPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TAggregatedPlaylistItem::AssignFields(iSource, iCopy);
  const Ref<IRegionContainerPlaylistItem> source = InterfaceCast<IRegionContainerPlaylistItem>(iSource);
  for (int region = 1; region < static_cast<int>(fContent.size()); ++region) {
    const auto number = static_cast<std::uint8_t>(region);
    // HasContent is asked first because GetContent would create a playlist in the source for every
    // empty region.
    if (!source->HasContent(number)) {
      ClearContent(region);
    } else if (iCopy) {
      GetOrCreateContent(region)->AssignCopy(source->GetContent(number));
    } else {
      GetOrCreateContent(region)->Assign(source->GetContent(number));
    }
  }
  const Ref<IPlaylistItem> filler = source->GetFiller();
  // The filler is cloned whatever iCopy says, so the two containers do not share the item.
  fFiller = filler ? Supports<IPlaylistItem>(filler->Clone()) : nullptr;
}
