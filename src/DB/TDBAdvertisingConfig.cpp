/*
 * Reads, holds and writes a station's advertising blocks and import source settings. Construction
 * creates the import source objects first, then fills everything from JSON or falls back to
 * default blocks. Blocks live in a vector whose element 0 is a placeholder, so block numbers index
 * it directly, and the loading, saving and counting code all allow for that extra element. Reading
 * is lenient: absent members get defaults and out-of-range integers are clamped.
 */
#include "DB/TDBAdvertisingConfig.h"

#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TEnum.h"

#include <algorithm>

namespace {

// The artist text is translated when the block is made and from then on is ordinary data, so a
// saved configuration keeps the language of that moment.
TAdBlockInfo NewBlock(int iNumber) {
  TAdBlockInfo result;
  result.ContainerArtist = Translate("Advertising");
  result.ImportBlockNumber = iNumber;
  return result;
}

// Accepts a colour stored either as a number or as HTML colour text; an absent or unreadable value
// gives clNone.
TColor ReadColor(const Ref<IPersistentObject>& iSource) {
  const Ref<IPersistentStorage> value = iSource->FindValue(QStringLiteral("ContainerColor"));
  if (!value) return clNone;
  if (value->GetType() == ptNumber) return static_cast<TColor>(iSource->FindInteger(QStringLiteral("ContainerColor"), clNone));
  TColor result = clNone;
  // An exception here costs just this colour. Left uncaught, it would reach the constructor, which
  // would discard every block for the defaults.
  try {
    if (TryHTMLColorToColor(iSource->FindString(QStringLiteral("ContainerColor"), {}), result)) return result;
  } catch (const Exception&) {
  }
  return clNone;
}

// Clamps before narrowing: a stored 3000000000 becomes 2147483647, where a bare cast would turn it
// into -1294967296.
int ReadInt(const Ref<IPersistentObject>& iSource, const QString& iName, int iDefault) {
  return static_cast<int>(std::clamp<std::int64_t>(iSource->FindInteger(iName, iDefault), INT32_MIN, INT32_MAX));
}

}  // namespace

TDBAdvertisingConfig::TDBAdvertisingConfig(const Ref<IInstanceData>& iInstance, const QString& iJSON) {
  // Must come before loading, since Load fills these objects in place and LoadDefaults does not
  // create them.
  for (Ref<IPlaylistImportSettings>& source : fImportSources) source = MakeRef<TPlaylistImportSettings>(iInstance);
  if (iJSON.isEmpty()) {
    LoadDefaults();
    return;
  }
  try {
    Load(JSONToPersistentStorage(iJSON)->AsObject());
  } catch (const Exception&) {
    // Load may have stopped halfway with some blocks filled; LoadDefaults empties the vector
    // before adding its own.
    LoadDefaults();
  }
}

void TDBAdvertisingConfig::LoadDefaults() {
  fBlocks.clear();
  // SetBlockCount keeps blocks that exist, so without the clear above old blocks would survive as
  // defaults.
  SetBlockCount(kDefaultAdBlockCount);
}

int TDBAdvertisingConfig::GetBlockCount() const {
  // Four blocks mean five elements. The vector can also be quite empty, after loading text without
  // "Blocks", and the maximum then keeps the count from being -1.
  return std::max(0, static_cast<int>(fBlocks.size()) - 1);
}

void TDBAdvertisingConfig::SetBlockCount(int iCount) {
  const int oldSize = static_cast<int>(fBlocks.size());
  // A negative count is treated as 0, which still leaves element 0. Going from 4 to 6 blocks grows
  // the vector from 5 to 7 elements, and the loop initialises 5 and 6.
  fBlocks.resize(std::max(0, iCount) + 1);
  for (int i = oldSize; i < static_cast<int>(fBlocks.size()); ++i) fBlocks[i] = NewBlock(i);
}

Ref<IPlaylistImportSettings> TDBAdvertisingConfig::ImportSource(int iSource) const {
  // A number below 1 turns into a huge index in the cast, so both 0 and 9 make at() throw
  // std::out_of_range.
  return fImportSources.at(static_cast<std::size_t>(iSource - 1));
}

QString TDBAdvertisingConfig::GetBlockName(int iBlock, bool iWithPrefix) const {
  QString name = FormatText(Translate("Block %d"), {iBlock});
  // The range test has to come first because operator[] does not check. An unnamed block 3 gives
  // "Block 3", or "3: Block 3" with the prefix, before translation.
  if (iBlock >= 1 && iBlock <= GetBlockCount() && !fBlocks[iBlock].Name.isEmpty()) name = fBlocks[iBlock].Name;
  return iWithPrefix ? FormatText(QStringLiteral("%d: %s"), {iBlock, name}) : name;
}

Ref<IPersistentObject> TDBAdvertisingConfig::Save() const {
  const Ref<IPersistentObject> result = CreatePersistentObject();
  const Ref<IPersistentArray> blocks = result->CreateArray(QStringLiteral("Blocks"));
  for (int i = 1; i <= GetBlockCount(); ++i) {
    const TAdBlockInfo& block = fBlocks[i];
    // The import number is written under two names, "ImportBlockNumber" and "AliasNumber". Load
    // prefers the second, so the two must stay equal here.
    blocks->AddObject()
        ->SetString(QStringLiteral("Name"), block.Name)
        ->SetInteger(QStringLiteral("Source"), block.Source)
        ->SetInteger(QStringLiteral("RegionCount"), block.RegionCount)
        ->SetString(QStringLiteral("Opener"), block.Opener)
        ->SetString(QStringLiteral("Closer"), block.Closer)
        ->SetBoolean(QStringLiteral("AlwaysContainer"), block.AlwaysContainer)
        ->SetString(QStringLiteral("ContainerArtist"), block.ContainerArtist)
        ->SetString(QStringLiteral("ContainerTitle"), block.ContainerTitle)
        ->SetString(QStringLiteral("ContainerItemType"), TEnum<TPlaylistItemType>::ToKey(block.ContainerItemType))
        ->SetString(QStringLiteral("ContainerColor"), ColorToHTML(block.ContainerColor))
        ->SetString(QStringLiteral("ContainerAutoFillMethod"),
                    TEnum<TAutoFillMethod>::ToKey(block.ContainerAutoFillMethod))
        ->SetString(QStringLiteral("ContainerFiller"), block.ContainerFiller)
        ->SetInteger(QStringLiteral("ImportBlockNumber"), block.ImportBlockNumber)
        ->SetInteger(QStringLiteral("AliasNumber"), block.ImportBlockNumber)
        ->SetString(QStringLiteral("ProjectedTime"), TimeToISO(block.ProjectedTime));
  }
  const Ref<IPersistentArray> sources = result->CreateArray(QStringLiteral("ImportSources"));
  // Position in the array is what ties settings to a source number, so the sources are written in
  // order, without gaps.
  for (const Ref<IPlaylistImportSettings>& source : fImportSources) sources->Add(source->Save(0));
  return result;
}

void TDBAdvertisingConfig::Load(const Ref<IPersistentObject>& iSource) {
  Ref<IPersistentArray> blocks;
  // One element more than the array has, for the placeholder. An absent array gives size 0 and an
  // empty one size 1; GetBlockCount returns 0 for both.
  fBlocks.assign(iSource->FindArray(QStringLiteral("Blocks"), blocks) ? blocks->GetCount() + 1 : 0, TAdBlockInfo{});
  for (int i = 1; i < static_cast<int>(fBlocks.size()); ++i) {
    const Ref<IPersistentObject> element = blocks->GetItem(i - 1)->AsObject();
    TAdBlockInfo& block = fBlocks[i];
    block.Name = element->FindString(QStringLiteral("Name"), {});
    block.Source = ReadInt(element, QStringLiteral("Source"), 0);
    block.RegionCount = ReadInt(element, QStringLiteral("RegionCount"), 0);
    block.Opener = element->FindString(QStringLiteral("Opener"), {});
    block.Closer = element->FindString(QStringLiteral("Closer"), {});
    block.AlwaysContainer = element->FindBoolean(QStringLiteral("AlwaysContainer"), true);
    // Defaults to empty, unlike NewBlock, which fills in the translated artist.
    block.ContainerArtist = element->FindString(QStringLiteral("ContainerArtist"), {});
    block.ContainerTitle = element->FindString(QStringLiteral("ContainerTitle"), {});
    block.ContainerItemType = TEnum<TPlaylistItemType>::FromKey(
        element->FindString(QStringLiteral("ContainerItemType"), {}), pitAdvertising);
    block.ContainerColor = ReadColor(element);
    block.ContainerAutoFillMethod = TEnum<TAutoFillMethod>::FromKey(
        element->FindString(QStringLiteral("ContainerAutoFillMethod"), {}), afmNone);
    block.ContainerFiller = element->FindString(QStringLiteral("ContainerFiller"), {});
    const int alias = ReadInt(element, QStringLiteral("AliasNumber"), 0);
    // An alias of 1 or more wins, then the stored import number, then the block's own position. A
    // third element with neither member asks for import block 3.
    block.ImportBlockNumber = alias >= 1 ? alias : ReadInt(element, QStringLiteral("ImportBlockNumber"), i);
    block.ProjectedTime = ISOToTime(element->FindString(QStringLiteral("ProjectedTime"), {}), 0);
  }
  Ref<IPersistentArray> sources;
  if (iSource->FindArray(QStringLiteral("ImportSources"), sources))
    for (int i = 0; i < std::min(sources->GetCount(), kImportSourceCount); ++i) fImportSources[i]->Load(sources->GetItem(i));
}
