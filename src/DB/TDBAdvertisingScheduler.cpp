/*
 * Builds the content of an advertising block for a time slot, either from an import source or from
 * the campaigns of that day. GetAdBlock picks the path, and both paths hand back either loose
 * items or a container split by region. Campaigns are cached per date and narrowed to the slot as
 * raw pointers into that cache, so the slot list is valid only until the next fetch. Failures of
 * an import turn into error items, while a failed campaign request reaches the caller.
 */
#include "DB/TDBAdvertisingScheduler.h"

#include "DB/TDBGeneratorLog.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceTools.h"

#include <QDate>

#include <algorithm>

namespace {

// Beginning before anywhere before end; then the lower priority.
bool SpotOrder(const TDBCampaign* iLeft, const TDBCampaign* iRight) {
  // Positions other than beginning and end share rank 1. Rank outweighs priority: a beginning spot
  // of priority 9 still precedes an end spot of priority 1.
  const auto rank = [](TDBCampaignPosition iPosition) {
    return iPosition == cpBeginning ? 0 : iPosition == cpEnd ? 2 : 1;
  };
  if (rank(iLeft->Position) != rank(iRight->Position)) return rank(iLeft->Position) < rank(iRight->Position);
  return iLeft->Priority < iRight->Priority;
}

}  // namespace

// The item cache and the configuration are built from the members fInstance and fDatabase, because
// the parameters have been moved from by then. This relies on those two being declared first in
// the class.
TDBAdvertisingScheduler::TDBAdvertisingScheduler(Ref<IInstanceData> iInstance, Ref<IDBConnection> iDatabase)
    : fInstance(std::move(iInstance)),
      fDatabase(std::move(iDatabase)),
      fItemCache(fInstance, fDatabase),
      fAdConfig(fInstance, fDatabase->GetStationConfigValue(QStringLiteral("AdvertisingConfig"), {})),
      fRandom(std::random_device{}()) {
  // An item that cannot be made leaves an error item in its place; the block is still built.
  fItemCache.SetOnInvalidItem([this](const QString&, const QString& iMessage) -> Ref<IPlaylistItem> {
    // The log handler is looked up when an item fails, so one set after construction is still
    // used.
    Log(FormatText(QStringLiteral("Error: %s"), {iMessage}));
    return TErrorPlaylistItem::CreateWithMessage(fInstance, iMessage);
  });
}

// Defined here, where TPlaylistImportManager is a complete type; the header only forward-declares
// it, and unique_ptr needs the full type to delete it.
TDBAdvertisingScheduler::~TDBAdvertisingScheduler() = default;

// Makes the manager of a source on first use and keeps it for later blocks. A number outside 1 to
// 8 raises an Exception, which BlockFromImport turns into an error item.
TPlaylistImportManager& TDBAdvertisingScheduler::ImportManager(int iSource) {
  if (iSource < 1 || iSource > TDBAdvertisingConfig::kImportSourceCount)
    throw Exception(FormatText(QStringLiteral("Invalid import source: %d"), {iSource}));
  std::unique_ptr<TPlaylistImportManager>& manager = fImportManagers[iSource - 1];
  if (!manager)
    manager = std::make_unique<TPlaylistImportManager>(fInstance, TReferenceDatabase(fDatabase),
                                                       fAdConfig.ImportSource(iSource));
  return *manager;
}

Ref<IPlaylist> TDBAdvertisingScheduler::GetAdBlock(int iBlock, TDateTime iSlot) {
  const TDateTimeParts parts = DecodeDateTime(iSlot);
  // Qt counts weekdays from 1 for Monday to 7 for Sunday, and HasEntry is asked with that
  // numbering.
  const int weekday = QDate(parts.Year, parts.Month, parts.Day).dayOfWeek();
  const Ref<IPlaylist> result = CreatePlaylist(fInstance);
  if (iBlock < 1 || iBlock > fAdConfig.GetBlockCount())
    throw Exception(FormatText(QStringLiteral("Advertising block %d is not defined"), {iBlock}));
  const TAdBlockInfo& info = fAdConfig.Block(iBlock);

  Ref<IPlaylistItem> container;
  Ref<IPlaylist> block;
  if (info.Source != 0) {
    block = BlockFromImport(info, info.Source, iSlot, container);
  } else {
    FetchCampaigns(DateOf(iSlot));
    // FetchCampaigns may just have freed the campaigns these pointers refer to, so the list is
    // emptied before it is refilled.
    fCurrentSlotCampaigns.clear();
    // The period includes its start and excludes its end, and 0 means no limit: a campaign with
    // NotAfter at 10:00 is left out of the 10:00 slot.
    for (const std::unique_ptr<TDBCampaign>& campaign : fCurrentDayCampaigns)
      if (campaign->Enabled && (campaign->NotBefore == 0 || campaign->NotBefore <= iSlot) &&
          (campaign->NotAfter == 0 || campaign->NotAfter > iSlot) && campaign->HasEntry(weekday, parts.Hour, iBlock))
        fCurrentSlotCampaigns.push_back(campaign.get());
    block = BlockFromCampaigns(info, iBlock, iSlot, container);
  }

  // A block split by region arrives with its container set, so a plain container is made only for
  // unsplit content.
  if (!container && info.AlwaysContainer) {
    container = CreateAdContainerPlaylistItem(fInstance);
    const Ref<IAdContainerPlaylistItem> adContainer = Supports<IAdContainerPlaylistItem>(container);
    // UpdateAdvertising reads database, slot and block number back from the container to build the
    // same block again.
    adContainer->SetAdDatabase(fDatabase->GetUniqueID());
    adContainer->SetAdSlot(iSlot);
    adContainer->SetAdBlock(iBlock);
    // Happens for an empty block too, so AlwaysContainer yields a container even when nothing is
    // booked.
    adContainer->GetPlaylist()->Copy(block);
  }
  if (!container) {
    result->Append(block, true);
    return result;
  }
  QString title = info.ContainerTitle;
  if (title.isEmpty()) title = fAdConfig.GetBlockName(iBlock, false);
  container->SetTitle(title);
  container->SetArtist(info.ContainerArtist);
  container->SetItemType(info.ContainerItemType);
  container->SetColor(info.ContainerColor);
  result->Add(container);
  return result;
}

// Returns the items of an unsplit block. For a split block the content goes into oRegionContainer
// and the returned playlist is empty.
Ref<IPlaylist> TDBAdvertisingScheduler::BlockFromImport(const TAdBlockInfo& iInfo, int iSource, TDateTime iSlot,
                                                        Ref<IPlaylistItem>& oRegionContainer) {
  Ref<IPlaylistItem> container;
  try {
    if (iInfo.RegionCount > 0) {
      container = CreateAdRegionContainerPlaylistItem(fInstance);
      const Ref<IAdRegionContainerPlaylistItem> regions = Supports<IAdRegionContainerPlaylistItem>(container);
      // Regions count from 1; the unsplit request further down passes 0 instead.
      for (int region = 1; region <= iInfo.RegionCount; ++region) {
        try {
          const Ref<IPlaylist> content = ImportManager(iSource).GetPlaylist(iSlot, iInfo.ImportBlockNumber, region);
          AddOpenerAndCloser(iInfo, content);
          regions->GetContent(static_cast<std::uint8_t>(region))->Copy(content);
        } catch (const Exception& error) {
          // The error shows in the region that failed and in every region after it, which has no
          // content of its own either.
          SaveExceptionBugReport(fInstance, error);
          const Ref<IPlaylistItem> errorItem = TErrorPlaylistItem::CreateWithMessage(fInstance, error.Message());
          // With four regions and a failure in region 2, region 1 keeps its spots and regions 2 to
          // 4 show the error. The source is not asked again for this block. Cloning gives each
          // region an item of its own.
          for (int rest = region; rest <= iInfo.RegionCount; ++rest) {
            const Ref<IPlaylist> content = regions->GetContent(static_cast<std::uint8_t>(rest));
            content->Clear();
            content->Add(Supports<IPlaylistItem>(errorItem->Clone()));
          }
          break;
        }
      }
      SetFillOf(iInfo, container);
      // Set last, so a failure in SetFillOf leaves the caller without a half-prepared container
      // and with the error playlist from the outer handler.
      oRegionContainer = container;
      return CreatePlaylist(fInstance);
    }
    const Ref<IPlaylist> result = ImportManager(iSource).GetPlaylist(iSlot, iInfo.ImportBlockNumber, 0);
    AddOpenerAndCloser(iInfo, result);
    return result;
  } catch (const Exception& error) {
    SaveExceptionBugReport(fInstance, error);
    const Ref<IPlaylist> result = CreatePlaylist(fInstance);
    result->Add(TErrorPlaylistItem::CreateWithMessage(fInstance, error.Message()));
    return result;
  }
}

Ref<IPlaylist> TDBAdvertisingScheduler::BlockFromCampaigns(const TAdBlockInfo& iInfo, int iBlock, TDateTime iSlot,
                                                           Ref<IPlaylistItem>& oRegionContainer) {
  if (iInfo.RegionCount <= 0) {
    // A selection of all true takes every campaign of the slot.
    const Ref<IPlaylist> result = SpotPlaylist(TSpots(fCurrentSlotCampaigns.size(), true));
    AddOpenerAndCloser(iInfo, result);
    return result;
  }
  // Region numbers are passed on as std::uint8_t and index a bitset of 256, so 255 is the highest
  // usable one.
  const int regionCount = std::min(iInfo.RegionCount, 255);
  std::vector<TRegionGroup> groups;
  for (int region = 1; region <= regionCount; ++region) {
    // Entry i says whether campaign i of the slot list airs in this region. If regions 1 and 4
    // both yield {true, false, true}, they join one group. Its playlist is built and shuffled
    // once, so both regions get the same spots in the same order.
    TSpots spots(fCurrentSlotCampaigns.size());
    for (std::size_t i = 0; i < spots.size(); ++i) spots[i] = fCurrentSlotCampaigns[i]->Regions[region];
    const auto group =
        std::find_if(groups.begin(), groups.end(), [&](const TRegionGroup& iGroup) { return iGroup.Spots == spots; });
    if (group != groups.end()) {
      group->Regions.set(region);
    } else {
      TRegionGroup added{{}, std::move(spots)};
      added.Regions.set(region);
      groups.push_back(std::move(added));
    }
  }
  const Ref<IPlaylistItem> container = CreateAdRegionContainerPlaylistItem(fInstance);
  const Ref<IAdRegionContainerPlaylistItem> regions = Supports<IAdRegionContainerPlaylistItem>(container);
  regions->SetAdDatabase(fDatabase->GetUniqueID());
  regions->SetAdSlot(iSlot);
  regions->SetAdBlock(iBlock);
  for (const TRegionGroup& group : groups) {
    const Ref<IPlaylist> content = SpotPlaylist(group.Spots);
    AddOpenerAndCloser(iInfo, content);
    // AddOpenerAndCloser leaves an empty playlist empty, so regions without spots receive no
    // content at all.
    if (content->GetCount() == 0) continue;
    for (int region = 1; region <= regionCount; ++region)
      if (group.Regions[region]) regions->GetContent(static_cast<std::uint8_t>(region))->Copy(content);
  }
  SetFillOf(iInfo, container);
  oRegionContainer = container;
  return CreatePlaylist(fInstance);
}

void TDBAdvertisingScheduler::FetchCampaigns(TDateTime iDate) {
  // The flag is needed besides the date, which starts at 0 before anything has been fetched.
  if (fHaveCurrentDay && fCurrentDayCampaignsDate == iDate) return;
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->Add(QStringLiteral("date=") + DateToISO(iDate));
  const Ref<IPersistentStorage> answer =
      fDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/campaigns"), parameters, {}, {});
  // Cleared only after the request has succeeded, so a failed request leaves the previous day's
  // cache usable. The flag stays false until the last campaign is loaded; an exception halfway
  // makes the next call fetch again.
  fCurrentDayCampaigns.clear();
  fHaveCurrentDay = false;
  const Ref<IPersistentArray> campaigns = answer->AsArray();
  for (int i = 0; i < campaigns->GetCount(); ++i) {
    // Allocated one by one, so addresses stay the same when the vector grows.
    auto campaign = std::make_unique<TDBCampaign>();
    campaign->Load(campaigns->GetItem(i)->AsObject());
    fCurrentDayCampaigns.push_back(std::move(campaign));
  }
  fCurrentDayCampaignsDate = iDate;
  fHaveCurrentDay = true;
}

// iSpots runs parallel to fCurrentSlotCampaigns and must not be longer.
Ref<IPlaylist> TDBAdvertisingScheduler::SpotPlaylist(const TSpots& iSpots) {
  std::vector<const TDBCampaign*> spots;
  for (std::size_t i = 0; i < iSpots.size(); ++i)
    if (iSpots[i]) spots.push_back(fCurrentSlotCampaigns[i]);
  // Campaigns of the same place and priority take turns: a shuffle, then an order that keeps it.
  std::shuffle(spots.begin(), spots.end(), fRandom);
  std::stable_sort(spots.begin(), spots.end(), SpotOrder);
  const Ref<IPlaylist> result = CreatePlaylist(fInstance);
  const Ref<IPlaylist> reminders = CreatePlaylist(fInstance);
  for (const TDBCampaign* campaign : spots) {
    result->Add(fItemCache.CreatePlaylistItem(campaign->Item));
    // Reminders are gathered apart and follow the last spot, in spot order: spots A, B and C, with
    // reminders for A and C, give A, B, C, reminder A, reminder C.
    if (!campaign->Reminder.isEmpty()) reminders->Add(fItemCache.CreatePlaylistItem(campaign->Reminder));
  }
  result->Append(reminders, true);
  return result;
}

void TDBAdvertisingScheduler::AddOpenerAndCloser(const TAdBlockInfo& iInfo, const Ref<IPlaylist>& iPlaylist) {
  // Checked before inserting, since an opener and closer around no spots would make an empty block
  // look booked.
  if (iPlaylist->GetCount() == 0) return;
  if (!iInfo.Opener.isEmpty()) iPlaylist->Insert(0, fItemCache.CreatePlaylistItem(iInfo.Opener));
  if (!iInfo.Closer.isEmpty()) iPlaylist->Add(fItemCache.CreatePlaylistItem(iInfo.Closer));
}

// The item passed in must be a region container; the result of Supports is used without a test.
void TDBAdvertisingScheduler::SetFillOf(const TAdBlockInfo& iInfo, const Ref<IPlaylistItem>& iRegionContainer) {
  const Ref<IAdRegionContainerPlaylistItem> container = Supports<IAdRegionContainerPlaylistItem>(iRegionContainer);
  container->SetAutoFillMethod(iInfo.ContainerAutoFillMethod);
  if (!iInfo.ContainerFiller.isEmpty()) container->SetFiller(fItemCache.CreatePlaylistItem(iInfo.ContainerFiller));
}

std::unique_ptr<IDBAdvertisingScheduler> CreateDBAdvertisingScheduler(const Ref<IInstanceData>& iInstance,
                                                                      const Ref<IDBConnection>& iDatabase,
                                                                      TDBGeneratorLog& iLog) {
  auto result = std::make_unique<TDBAdvertisingScheduler>(iInstance, iDatabase);
  // The handler keeps a reference to iLog, so the log must outlive the returned scheduler.
  result->SetOnLog([&iLog](const QString& iText) { iLog.Log(iText); });
  return result;
}
