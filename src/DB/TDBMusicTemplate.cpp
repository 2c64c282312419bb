/*
 * Moves a music template between its object, XML and JSON forms and copies it from another
 * template. The base class handles the fields listed in ClassInfo. The blocks are not in that
 * list, so each read, write and assign override calls the base first and then walks fBlockConfigs
 * itself. Both readers empty all blocks before loading, so nothing of an earlier state survives.
 * Callers count blocks from 1, while the array counts from 0.
 */
#include "DB/TDBMusicTemplate.h"

#include "DB/TDBMusicBlockConfig.h"
#include "DB/TDBTransitionRuleList.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// Leaves the import settings out of the XML form while they are those of new settings: their own
// form writes every value, so it always has content.
constexpr std::uint32_t kSkipUnchangedImportSettings = 0x80000000;

}  // namespace

// fID has no entry here, so the ID is not among the fields the base class stores.
const TInstanceObjectClass& TDBMusicTemplate::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBMusicTemplate, TSerializableObject>(
      QStringLiteral("TDBMusicTemplate"),
      {PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentString(&TDBMusicTemplate::fName, QStringLiteral("Name")).AsXMLAttribute(),
           PersistentString(&TDBMusicTemplate::fDescription, QStringLiteral("Description")).AsXMLAttribute(),
           PersistentSerializable(&TDBMusicTemplate::fImportSettings, QStringLiteral("ImportSettings"),
                                  kSkipUnchangedImportSettings),
           PersistentSerializable(&TDBMusicTemplate::fTransitionRules, QStringLiteral("TransitionRules"), 0,
                                  TPersistentField::kAllBits, true),
       })});
  return info;
}

TDBMusicTemplate::TDBMusicTemplate(const Ref<IInstanceData>& iInstance)
    : TSerializableObject(iInstance),
      fImportSettings(MakeRef<TPlaylistImportSettings>(iInstance)),
      fTransitionRules(MakeRef<TDBTransitionRuleList>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  for (Ref<IDBMusicBlockConfig>& block : fBlockConfigs) block = MakeRef<TDBMusicBlockConfig>(iInstance);
  // The rule list and the blocks exist only from here on, so this call is what hands them the
  // template's lock.
  SetMutex(Mutex());
}

void TDBMusicTemplate::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // Runs from the base constructor too, before the parts exist.
  if (fTransitionRules) fTransitionRules->SetSharedLock(iMutex);
  // The array starts out with null entries and is filled in the constructor body, hence the check
  // for each block.
  for (const Ref<IDBMusicBlockConfig>& block : fBlockConfigs)
    if (block) block->SetSharedLock(iMutex);
}

Ref<IDBMusicBlockConfig> TDBMusicTemplate::GetBlockConfig(int iBlock) {
  // Block 1 is entry 0 and block kBlockCount the last entry; 0 or kBlockCount + 1 raises instead
  // of reaching outside the array.
  if (iBlock < 1 || iBlock > kBlockCount) throw ERangeError(Translate("Range check error"));
  return fBlockConfigs[iBlock - 1];
}

void TDBMusicTemplate::ClearBlockEntries() {
  for (const Ref<IDBMusicBlockConfig>& block : fBlockConfigs) block->Clear();
}

void TDBMusicTemplate::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TSerializableObject::ReadXMLData(iNode);
  ClearBlockEntries();
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (child->GetNodeName() != QStringLiteral("BlockConfig")) continue;
    // Text that is no number becomes 0, which the range check rejects, so such an element is
    // skipped and not loaded into some block.
    const int block = StrToIntOrDefault(child->GetAttribute(QStringLiteral("Block")), 0);
    if (block >= 1 && block <= kBlockCount) fBlockConfigs[block - 1]->LoadFromXML(child);
  }
}

void TDBMusicTemplate::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  // Compares the JSON text of the settings with that of a newly made object, both saved with
  // filter 0, so a difference in a written value keeps the element.
  const bool unchanged = fImportSettings->Save(0)->AsJSon() ==
                         MakeRef<TPlaylistImportSettings>(Instance())->Save(0)->AsJSon();
  TSerializableObject::WriteXMLData(iNode, unchanged ? iFilter | kSkipUnchangedImportSettings : iFilter);
  const Ref<ISXMLDocument> document = iNode->GetOwnerDocument();
  for (int block = 1; block <= kBlockCount; ++block) {
    // The blocks get the caller's own filter, as the extra bit concerns the import settings alone.
    const Ref<ISXMLNode> element = fBlockConfigs[block - 1]->SaveAsXML(document, iFilter);
    // Reading goes by this number and not by the order of the elements.
    element->SetAttribute(QStringLiteral("Block"), QString::number(block));
    iNode->AppendChild(element);
  }
}

void TDBMusicTemplate::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TSerializableObject::ReadPersistentData(iObject);
  // Import settings stored with the template's own keys are taken over when it has no object of
  // them.
  Ref<IPersistentObject> importSettings;
  if (!iObject->FindObject(QStringLiteral("ImportSettings"), importSettings)) fImportSettings->Load(iObject);
  // Must come before the early return below: a source without the array then leaves empty blocks,
  // not the previous ones.
  ClearBlockEntries();
  Ref<IPersistentArray> blocks;
  if (!iObject->FindArray(QStringLiteral("BlockConfig"), blocks)) return;
  // Entries belong to blocks by position: an array of 3 loads blocks 1 to 3 and leaves the rest
  // empty, and entries beyond kBlockCount are ignored.
  for (int i = 0, count = std::min(blocks->GetCount(), kBlockCount); i < count; ++i)
    fBlockConfigs[i]->Load(blocks->GetItem(i));
}

void TDBMusicTemplate::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TSerializableObject::WritePersistentData(iFilter, iObject);
  const Ref<IPersistentArray> blocks = iObject->CreateArray(QStringLiteral("BlockConfig"));
  // Every block is added, even an empty one, because its position is the only thing that tells its
  // number here.
  for (const Ref<IDBMusicBlockConfig>& block : fBlockConfigs) blocks->Add(block->Save(0));
}

void TDBMusicTemplate::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TSerializableObject::AssignFields(iSource, iCopy);
  const Ref<IDBMusicTemplate> source = Supports<IDBMusicTemplate>(iSource);
  // A source of another kind has no blocks to give, so the present ones stay as they are.
  if (!source) return;
  for (int block = 1; block <= kBlockCount; ++block) {
    const Ref<IDBMusicBlockConfig> from = source->GetBlockConfig(block);
    if (iCopy)
      fBlockConfigs[block - 1]->AssignCopy(from);
    else
      fBlockConfigs[block - 1]->Assign(from);
  }
}
