// The stored sub-playlists that sub-playlist positions take their items from, with their regional
// content rearranged by the position's region mapping.
#include "DB/TDBPlaylistGenerator.h"

#include "DB/IDBTemplateItemKinds.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/RegionMapping.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/MD5.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

namespace {

// Works on clones, so one source region can fill several regions without them sharing a list.
Ref<IPlaylist> CopyOfRegion(const Ref<IRegionContainerPlaylistItem>& iContainer, std::uint8_t iRegion) {
  return Supports<IPlaylist>(iContainer->GetContent(iRegion)->CloneList());
}

// The advertising keys of a break go with its content, and the mapping it was taken out under.
void CopyAdKeys(const Ref<IInterface>& iFrom, const Ref<IInterface>& iTo) {
  const Ref<IAdContainer> from = Supports<IAdContainer>(iFrom);
  const Ref<IAdContainer> to = Supports<IAdContainer>(iTo);
  // Items without advertising keys on both sides are left as they are.
  if (!from || !to) return;
  to->SetAdDatabase(from->GetAdDatabase());
  to->SetAdSlot(from->GetAdSlot());
  to->SetAdBlock(from->GetAdBlock());
}

// Plain and regional breaks carry the mapping text behind separate interfaces, so both are tried;
// an item with neither is not changed.
void SetMappingText(const Ref<IInterface>& iItem, const QString& iMapping) {
  if (const auto plain = Supports<IAdContainerPlaylistItem>(iItem)) plain->SetRegionMapping(iMapping);
  if (const auto regional = Supports<IAdRegionContainerPlaylistItem>(iItem)) regional->SetRegionMapping(iMapping);
}

// A plain container of one region's content, with the region container's captions.
Ref<IPlaylistItem> SingleRegionContainer(const Ref<IInstanceData>& iInstance,
                                         const Ref<IRegionContainerPlaylistItem>& iOld, std::uint8_t iRegion,
                                         const QString& iMapping) {
  // An advertising break has to stay one after the change, so the kind of the new container
  // follows the old.
  const bool advertising = bool(Supports<IAdRegionContainerPlaylistItem>(iOld));
  const Ref<IPlaylistItem> result =
      advertising ? CreateAdContainerPlaylistItem(iInstance) : CreateContainerPlaylistItem(iInstance);
  if (advertising) {
    CopyAdKeys(iOld, result);
    SetMappingText(result, iMapping);
  }
  result->SetArtist(iOld->GetArtist());
  result->SetTitle(iOld->GetTitle());
  result->SetItemType(iOld->GetItemType());
  result->GetAttributes()->Assign(iOld->GetAttributes());
  Supports<IContainerLikePlaylistItem>(result)->GetPlaylist()->Copy(CopyOfRegion(iOld, iRegion));
  return result;
}

// A new region container whose regions hold the old one's regions as the mapping says.
Ref<IPlaylistItem> RemappedRegionContainer(const Ref<IInstanceData>& iInstance,
                                           const Ref<IRegionContainerPlaylistItem>& iOld,
                                           const TRegionMapping& iMapping, const QString& iMappingText) {
  const bool advertising = bool(Supports<IAdRegionContainerPlaylistItem>(iOld));
  const Ref<IRegionContainerPlaylistItem> result = Supports<IRegionContainerPlaylistItem>(
      advertising ? CreateAdRegionContainerPlaylistItem(iInstance) : CreateRegionContainerPlaylistItem(iInstance));
  if (advertising) {
    CopyAdKeys(iOld, result);
    SetMappingText(result, iMappingText);
  }
  // The counter is an int because a std::uint8_t could never pass 255, and the loop would not end.
  for (int region = 1; region <= 255; ++region) {
    // The mapping is asked from the target's side: if SourceOf(2) is 1, new region 2 gets the old
    // region 1. A source of 0, or one without content, leaves the region as created.
    const std::uint8_t source = iMapping.SourceOf(static_cast<std::uint8_t>(region));
    if (source != 0 && iOld->HasContent(source))
      result->GetContent(static_cast<std::uint8_t>(region))->Copy(CopyOfRegion(iOld, source));
  }
  return result;
}

}  // namespace

// Holds everything in the position that decides the content. The separator keeps neighbouring
// numbers apart, so 1 and 12 do not read like 11 and 2. The slot is not part of the key, so an
// entry is right only for the fCurrentSlot it was read under.
QString TDBPlaylistGenerator::SubPlaylistCacheKey(const Ref<ISubPlaylistDBTemplateItem>& iItem) {
  const QString separator = QStringLiteral("###");
  return MD5HexOfText(iItem->GetStation() + separator + QString::number(iItem->GetSubPlaylist()) + separator +
                      QString::number(iItem->GetHourOffset()) + separator + iItem->GetRegionMapping());
}

// Hands out the cached playlist itself, not a copy. What a caller removes is gone for later
// positions with the same key; a caller that needs the list to stay whole must clone it.
Ref<IPlaylist> TDBPlaylistGenerator::GetSubPlaylistContent(const Ref<ISubPlaylistDBTemplateItem>& iItem) {
  const QString key = SubPlaylistCacheKey(iItem);
  if (const auto cached = fSubPlaylistCache.find(key); cached != fSubPlaylistCache.end()) return cached->second;

  QString station = iItem->GetStation();
  if (station.isEmpty()) station = fDatabase->GetStation();
  Ref<IPlaylistVersionInfo> version;
  // The offset moves the hour that is read: -1 in the slot of 14:00 reads the list of 13:00.
  const Ref<IPlaylist> playlist = fDatabase->GetPlaylistEx(fCurrentSlot + iItem->GetHourOffset() * kOneHour, station,
                                                           iItem->GetSubPlaylist(), version);
  const QString mappingText = iItem->GetRegionMapping();
  const TRegionMapping mapping = TRegionMapping::Parse(mappingText);
  if (!mapping.ChangesNothing())
    for (int i = 0; i < playlist->GetCount(); ++i) {
      const Ref<IRegionContainerPlaylistItem> old = Supports<IRegionContainerPlaylistItem>(playlist->GetItem(i));
      // Only region containers hold regional content, so other items stay untouched.
      if (!old) continue;
      // A mapping that comes down to one region needs no regional container, so that region's
      // content moves into a plain one.
      const Ref<IPlaylistItem> replacement =
          mapping.SingleRegion() != 0 ? SingleRegionContainer(fInstance, old, mapping.SingleRegion(), mappingText)
                                      : RemappedRegionContainer(fInstance, old, mapping, mappingText);
      // Deleting and inserting at the same index keeps the count and the order, so the loop can go
      // on with i + 1.
      playlist->Delete(i);
      playlist->Insert(i, replacement);
    }
  // Stored only once the mapping is applied. If a step above throws, nothing is cached and the
  // next call reads the list afresh.
  fSubPlaylistCache.emplace(key, playlist);
  return playlist;
}
