// The item's XML and JSON forms beyond its declared fields, the older forms it reads, and copying.
#include "Playlist/TPlaylistItem.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/TInlineData.h"
#include "Playlist/TUserDataStringList.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// An element with other content than text reads as empty text.
QString PlaylistItemElementText(const Ref<ISXMLNode>& iElement) {
  return iElement->IsTextElement() ? iElement->GetNodeText() : QString();
}

// The timings for which a fix time is written; with the others the text is left out.
bool HasFixTime(TTiming iTiming) {
  return iTiming == timHard || iTiming == timSoft;
}

// The edit bracket of an attribute list, as its adapters take it: the list's batch first, then
// its lock, released in reverse order, so that the end of the batch runs without the lock.
class TAttributesEdit {
public:
  TAttributesEdit(TStringList& iList, IMutex& iLock) : fList(iList), fLock(iLock) {
    fList.BeginUpdate();
    fLock.Lock();
  }
  ~TAttributesEdit() {
    fLock.Unlock();
    fList.EndUpdate();
  }
  // A copy would unlock the mutex and end the batch a second time.
  TAttributesEdit(const TAttributesEdit&) = delete;
  TAttributesEdit& operator=(const TAttributesEdit&) = delete;

private:
  TStringList& fList;
  IMutex& fLock;
};

}  // namespace

// Runs iEdit on the attribute list inside the bracket, whose destructor closes it even when iEdit
// throws.
template <class TEdit>
void TPlaylistItem::EditAttributes(const TEdit& iEdit) {
  TAttributesEdit edit(*fAttributes, *fAttributesLock);
  iEdit(*fAttributes);
}

// Empty text clears an existing icon but does not create an object just to hold nothing.
void TPlaylistItem::LoadIconData(const QString& iBase64) {
  if (!iBase64.isEmpty())
    MakeIconData()->SetBase64String(iBase64);
  else if (fIconData && fIconData->HasData())
    fIconData->Clear();
}

QString TPlaylistItem::GetFilteredXML(std::uint32_t iFilter) {
  // Held until the text is made, so that all of it comes from one state of the item.
  TReadGuard guard(*this);
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  document->SetDocumentElement(SaveAsXML(document, iFilter));
  return document->GetXML(false);
}

// A bit set in iFilter leaves its part out: with pidTiming set, even a timHard item gets no
// FixTime here.
void TPlaylistItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TSerializableObject::WriteXMLData(iNode, iFilter);
  if ((iFilter & pidIcon) == 0 && fIconData && fIconData->HasData())
    iNode->AddChild(QStringLiteral("IconData"), fIconData->GetBase64String());
  if ((iFilter & pidTiming) == 0 && HasFixTime(fTiming))
    iNode->AddChild(QStringLiteral("FixTime"), FixTimeToText(fFixTime));
}

void TPlaylistItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  // Reading adds an icon only where the node has one, so the previous icon must go first.
  LoadIconData({});
  TSerializableObject::ReadXMLData(iNode);
  ReadOlderXMLForms(iNode);
}

// Runs after the declared fields are read, because it extends or overrides them. Artist elements
// "A", "B" and "C" end as "A, B, C": the first is already in the field, the others are appended.
void TPlaylistItem::ReadOlderXMLForms(const Ref<ISXMLNode>& iNode) {
  bool firstArtist = true;
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    if (name == QStringLiteral("Artist")) {
      // The first one is the field itself; files of older versions held several artists.
      if (!std::exchange(firstArtist, false))
        fArtist += QStringLiteral(", ") + PlaylistItemElementText(child);
    } else if (name == QStringLiteral("IconData")) {
      LoadIconData(PlaylistItemElementText(child));
    } else if (name == QStringLiteral("Options")) {
      // Options are recognised by element name, not by text; if both known ones occur, the later
      // one wins.
      const Ref<ISXMLNodeList> options = child->GetChildNodes();
      for (int j = 0, optionCount = options->GetCount(); j < optionCount; ++j) {
        const QString option = options->GetItem(j)->GetNodeName();
        if (option == QStringLiteral("NoBacktiming"))
          fTiming = timExcluded;
        else if (option == QStringLiteral("SoftFixedTime"))
          fTiming = timSoft;
      }
    } else if (name == QStringLiteral("VolumeEnvelope")) {
      MakeVolumeEnvelope()->LoadFromXML(child);
    } else if (name == QStringLiteral("FixTime")) {
      fFixTime = TextToFixTime(PlaylistItemElementText(child), 0);
      // A fix time implies hard timing only where nothing else was chosen. With SoftFixedTime the
      // result is timSoft in either order: read earlier, it is kept here; read later, it replaces
      // timHard.
      if (fTiming == timNormal) fTiming = timHard;
    } else if (name == QStringLiteral("UserData")) {
      EditAttributes([&](TUserDataStringList& iList) { iList.LoadFromXML(child); });
    } else if (name == QStringLiteral("Picture")) {
      ReadPicture(child);
    }
  }
}

// Collects the parts before deciding, so their order in the node does not matter. A filename wins
// and the embedded data is then ignored; data counts only together with an extension. Otherwise
// icon and filename stay as they are.
void TPlaylistItem::ReadPicture(const Ref<ISXMLNode>& iNode) {
  QString filename, extension, data;
  const Ref<ISXMLNodeList> parts = iNode->GetChildNodes();
  for (int i = 0, count = parts->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> part = parts->GetItem(i);
    const QString name = part->GetNodeName();
    if (name == QStringLiteral("Filename"))
      filename = PlaylistItemElementText(part);
    else if (name == QStringLiteral("Extension"))
      extension = PlaylistItemElementText(part);
    else if (name == QStringLiteral("Data"))
      data = PlaylistItemElementText(part);
  }
  // The dot is added again below: ".png" and "png" both give "unknown.png".
  if (extension.startsWith(u'.')) extension.remove(0, 1);
  if (!filename.isEmpty()) {
    fIconFilename = filename;
  } else if (!data.isEmpty() && !extension.isEmpty()) {
    LoadIconData(data);
    fIconFilename = QStringLiteral("unknown.") + extension;
  }
}

void TPlaylistItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  // The declared "FixTimeFrame" is written whenever it is not 0, whatever the filter.
  TSerializableObject::WritePersistentData(iFilter, iObject);
  // An icon object may exist without data, so both are checked before anything is written.
  if ((iFilter & pidIcon) == 0 && fIconData && fIconData->HasData())
    iObject->SetString(QStringLiteral("IconData"), fIconData->GetBase64String());
  if ((iFilter & pidTiming) == 0 && HasFixTime(fTiming))
    iObject->SetString(QStringLiteral("FixTime"), FixTimeToText(fFixTime));
}

void TPlaylistItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TSerializableObject::ReadPersistentData(iObject);
  // A missing entry arrives as empty text, which clears the icon the item had before.
  LoadIconData(iObject->FindString(QStringLiteral("IconData"), {}));
  // Set after the base class has read its fields, so this text decides the fix time. Unlike the
  // older XML form, it leaves the timing alone.
  fFixTime = TextToFixTime(iObject->FindString(QStringLiteral("FixTime"), {}), 0);
}

void TPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  // Cast before the base class copies, so that a source that is no playlist item is refused before
  // any field changes.
  const Ref<IPlaylistItem> source = InterfaceCast<IPlaylistItem>(iSource);
  TSerializableObject::AssignFields(iSource, iCopy);
  fFixTime = source->GetFixTime();
  // The source's icon without making one there: most items have none.
  const auto* sourceItem = dynamic_cast<TPlaylistItem*>(iSource->GetImplementor());
  // A source of another implementation can only be asked through the interface.
  const Ref<IInlineData> icon = sourceItem ? sourceItem->fIconData : source->GetIconData();
  // The data is copied into this item's own icon object, not shared with the source. A source
  // without icon data clears the icon here, so no old one survives the assignment.
  if (icon && icon->HasData())
    MakeIconData()->Assign(icon);
  else if (fIconData && fIconData->HasData())
    fIconData->Clear();
}
