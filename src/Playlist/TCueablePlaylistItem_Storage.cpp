// The cue positions in XML and JSON, the older forms they are read from, and copying.
#include "Playlist/TCueablePlaylistItem.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"

#include <algorithm>
#include <vector>

namespace {

// Each cue position's key, made once: the markers of every item share these texts.
const QString& CuePositionKey(TCuePositionType iType) {
  // The lambda runs once, on the first call, and C++ keeps a second thread waiting until the list
  // is complete. Entry i holds the key of the enum value i, so the values have to run from 0
  // without gaps.
  static const std::vector<QString> keys = [] {
    std::vector<QString> result;
    for (int i = 0; i < TEnum<TCuePositionType>::Info().Count; ++i)
      result.push_back(TEnum<TCuePositionType>::ToKey(static_cast<TCuePositionType>(i)));
    return result;
  }();
  // There is no range check here, so the caller has to pass one of the enum's own values.
  return keys[static_cast<std::size_t>(iType)];
}

// The cue positions in the order of their keys, in which they join their JSON object at its end.
const std::vector<TCuePositionType>& CuePositionsByKey() {
  // QString compares by character code, so the order depends on case and is the same in every
  // locale.
  static const std::vector<TCuePositionType> types = [] {
    std::vector<TCuePositionType> result;
    for (int i = 0; i < TEnum<TCuePositionType>::Info().Count; ++i) result.push_back(static_cast<TCuePositionType>(i));
    std::sort(result.begin(), result.end(), [](TCuePositionType iLeft, TCuePositionType iRight) {
      return CuePositionKey(iLeft) < CuePositionKey(iRight);
    });
    return result;
  }();
  return types;
}

// The match is exact, including case. On false oType keeps what the caller put there, so callers
// may use it only after true.
bool CuePositionTypeFromKey(const QString& iKey, TCuePositionType& oType) {
  for (int i = 0; i < TEnum<TCuePositionType>::Info().Count; ++i) {
    const auto type = static_cast<TCuePositionType>(i);
    if (CuePositionKey(type) == iKey) {
      oType = type;
      return true;
    }
  }
  return false;
}

const QString kCuePositionsElement = QStringLiteral("Markers");

}  // namespace

bool TCueablePlaylistItem::Compat3x() {
  return Instance()->GetOptions().Contains(goCompat3x);
}

// Each set position becomes one "Marker" child with its key and its time as text. The parent
// element is made at the first set position, so an item without any writes no empty element.
void TCueablePlaylistItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TPlayablePlaylistItem::WriteXMLData(iNode, iFilter);
  // A set filter bit leaves the part out; it does not select it.
  if ((iFilter & pidCueMarkers) != 0) return;
  const bool compat3x = Compat3x();
  Ref<ISXMLNode> markers;
  for (int i = 0; i < TEnum<TCuePositionType>::Info().Count; ++i) {
    const auto type = static_cast<TCuePositionType>(i);
    if (!IsCuePositionSet(fCuePosition[type])) continue;
    if (!markers) markers = iNode->GetOwnerDocument()->CreateElement(kCuePositionsElement);
    const Ref<ISXMLNode> marker = markers->AddChild(QStringLiteral("Marker"));
    marker->SetAttribute(QStringLiteral("Type"), CuePositionKey(type));
    // The same option chooses the text form here and in ReadXMLData, so both sides have to pass it
    // on or times would be read in the wrong form.
    marker->SetAttribute(QStringLiteral("Position"), TimeValueToText(compat3x, fCuePosition[type]));
  }
  // The new element belongs to the document but not yet to the tree; without this call it would be
  // lost.
  if (markers) iNode->AppendChild(markers);
}

// Shared by the current form and the "CueData" form, which use the same two attributes. An element
// with an unknown type is passed over, so it cannot overwrite ptCueIn, the start value of the
// variable.
void TCueablePlaylistItem::ReadCuePositionElement(const Ref<ISXMLNode>& iElement, bool iCompat3x) {
  TCuePositionType type = ptCueIn;
  if (CuePositionTypeFromKey(iElement->GetAttribute(QStringLiteral("Type")), type))
    fCuePosition[type] = TextToTimeValue(iCompat3x, iElement->GetAttribute(QStringLiteral("Position")), 0);
}

void TCueablePlaylistItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TPlayablePlaylistItem::ReadXMLData(iNode);
  const bool compat3x = Compat3x();
  // Clearing first makes the result depend on the node alone: a type that the node does not name
  // ends at 0 instead of keeping its earlier position.
  fCuePosition.fill(0);
  // Later elements win over earlier ones for the same type.
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    const Ref<ISXMLNodeList> parts = child->GetChildNodes();
    if (name == kCuePositionsElement) {
      for (int j = 0, partCount = parts->GetCount(); j < partCount; ++j)
        ReadCuePositionElement(parts->GetItem(j), compat3x);
      continue;
    }
    if (name == QStringLiteral("CueData")) {
      // An older form kept the positions among the markers, as markers of class "Marker".
      for (int j = 0, partCount = parts->GetCount(); j < partCount; ++j) {
        // Entries of other classes also occur under this element; they are not cue positions and
        // are skipped here.
        const Ref<ISXMLNode> part = parts->GetItem(j);
        if (part->GetNodeName() == QStringLiteral("CueDataItem") &&
            part->GetAttribute(QStringLiteral("Class")) == QStringLiteral("Marker"))
          ReadCuePositionElement(part, compat3x);
      }
      continue;
    }
    // The oldest form: one element per type, named by its key ("Ramp" for "Ramp1"), holding the
    // position in "Value" children.
    TCuePositionType type = ptCueIn;
    // The children of the node include elements for other fields as well, so a name that is no cue
    // key is normal and is passed over without an error.
    if (!CuePositionTypeFromKey(name == QStringLiteral("Ramp") ? QStringLiteral("Ramp1") : name, type))
      continue;
    for (int j = 0, partCount = parts->GetCount(); j < partCount; ++j) {
      const Ref<ISXMLNode> part = parts->GetItem(j);
      // With several "Value" children the last one decides, since each assignment replaces the one
      // before.
      if (part->GetNodeName() == QStringLiteral("Value") && part->IsTextElement())
        fCuePosition[type] = TextToTimeValue(compat3x, part->GetNodeText(), 0);
    }
  }
}

// Stores each set position as a plain number under its key, so unlike the XML form it does not
// depend on the goCompat3x option.
void TCueablePlaylistItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TPlayablePlaylistItem::WritePersistentData(iFilter, iObject);
  if ((iFilter & pidCueMarkers) != 0) return;
  Ref<IPersistentObject> markers;
  for (const TCuePositionType type : CuePositionsByKey()) {
    if (!IsCuePositionSet(fCuePosition[type])) continue;
    if (!markers) markers = iObject->CreateObject(kCuePositionsElement);
    markers->SetNumber(CuePositionKey(type), fCuePosition[type]);
  }
}

void TCueablePlaylistItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TPlayablePlaylistItem::ReadPersistentData(iObject);
  // This has to come before the search for the object: when the object is absent the method
  // returns early, and the positions must then be 0 rather than those of the previous content.
  fCuePosition.fill(0);
  Ref<IPersistentObject> markers;
  if (!iObject->FindObject(kCuePositionsElement, markers)) return;
  for (int i = 0; i < TEnum<TCuePositionType>::Info().Count; ++i) {
    const auto type = static_cast<TCuePositionType>(i);
    fCuePosition[type] = markers->FindNumber(CuePositionKey(type), 0);
  }
}

void TCueablePlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TPlayablePlaylistItem::AssignFields(iSource, iCopy);
  // A source of another class gives a null pointer here, and the positions of this item then stay
  // as they are.
  if (auto* source = dynamic_cast<TCueablePlaylistItem*>(iSource->GetImplementor())) {
    // The array is copied under the source's lock, so the positions all come from the same moment.
    TReadGuard sourceGuard(*source);
    fCuePosition = source->fCuePosition;
  }
}
