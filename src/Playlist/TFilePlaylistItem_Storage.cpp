// The file item's levels and the older "URL" element in XML and JSON, and copying.
#include "Playlist/TFilePlaylistItem.h"

#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"

namespace {

const QString kLevelsKey = QStringLiteral("Levels");

// The loops below use each number under this count as an index into fLevels, so TLevelType may not
// have more values than that array has places (three).
int LevelTypeCount() {
  return TEnum<TLevelType>::Info().Count;
}

// The key names both the XML element and the JSON member of a level, so a changed enum key would
// leave levels in stored playlists unread.
QString LevelKey(int iType) {
  return TEnum<TLevelType>::ToKey(static_cast<TLevelType>(iType));
}

}  // namespace

void TFilePlaylistItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TCueablePlaylistItem::ReadXMLData(iNode);
  // Filled before reading, so a level that the node lacks ends as not measured instead of keeping
  // the item's earlier value.
  fLevels.fill(kLevelNotMeasured);
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    // Handled after the inherited read, so this element replaces whatever file name that read left
    // in the field.
    if (name == QStringLiteral("URL")) {
      fFilename = child->GetNodeText();
      continue;
    }
    if (name != kLevelsKey) continue;
    const Ref<ISXMLNodeList> levels = child->GetChildNodes();
    for (int j = 0, levelCount = levels->GetCount(); j < levelCount; ++j) {
      const Ref<ISXMLNode> level = levels->GetItem(j);
      // An element whose name matches no key is passed over.
      for (int type = 0; type < LevelTypeCount(); ++type)
        if (level->GetNodeName() == LevelKey(type))
          fLevels[static_cast<std::size_t>(type)] =
              static_cast<float>(StrToFloatDefInvariant(level->GetNodeText(), kLevelNotMeasured));
    }
  }
}

void TFilePlaylistItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TCueablePlaylistItem::WriteXMLData(iNode, iFilter);
  Ref<ISXMLNode> levels;
  for (int type = 0; type < LevelTypeCount(); ++type) {
    const float value = fLevels[static_cast<std::size_t>(type)];
    // The exact comparison holds because -1000 has an exact float form and is stored as it is, not
    // calculated.
    if (value == kLevelNotMeasured) continue;
    // The parent is made at the first measured level: -1000, -3, -1000 gives one "Levels" element
    // with one child, and three times -1000 gives none.
    if (!levels) levels = iNode->AddChild(kLevelsKey);
    levels->AddChild(LevelKey(type), FloatToStrInvariant(3, value));
  }
}

void TFilePlaylistItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TCueablePlaylistItem::ReadPersistentData(iObject);
  fLevels.fill(kLevelNotMeasured);
  Ref<IPersistentObject> levels;
  // Without the object the levels stay as filled above, all not measured.
  if (!iObject->FindObject(kLevelsKey, levels)) return;
  for (int type = 0; type < LevelTypeCount(); ++type)
    fLevels[static_cast<std::size_t>(type)] =
        static_cast<float>(levels->FindNumber(LevelKey(type), kLevelNotMeasured));
}

void TFilePlaylistItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TCueablePlaylistItem::WritePersistentData(iFilter, iObject);
  Ref<IPersistentObject> levels;
  for (int type = 0; type < LevelTypeCount(); ++type) {
    const float value = fLevels[static_cast<std::size_t>(type)];
    if (value == kLevelNotMeasured) continue;
    if (!levels) levels = iObject->CreateObject(kLevelsKey);
    // The single as its shortest decimal form, so that -0.5 stays -0.5.
    levels->SetNumber(LevelKey(type), StrToFloatDefInvariant(FloatToStrInvariant(3, value), value));
  }
}

void TFilePlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TCueablePlaylistItem::AssignFields(iSource, iCopy);
  if (auto* source = dynamic_cast<TFilePlaylistItem*>(iSource->GetImplementor())) {
    TReadGuard sourceGuard(*source);
    // Copies the reference, so both items then share one file data object.
    fRAMFileData = source->fRAMFileData;
    fLevels = source->fLevels;
  }
}
