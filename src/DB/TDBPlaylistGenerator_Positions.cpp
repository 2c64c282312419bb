// The first pass: what each kind of hour template position puts into the hour.
#include "DB/TDBPlaylistGenerator.h"

#include "DB/IDBAdvertisingScheduler.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/IPlaylistVersionInfo.h"
#include "DB/TDBGeneratorPlaceholders.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QDate>

#include <cmath>

namespace {

// QDate counts Monday as 1 and Sunday as 7, while the grid's rows start at 0: a slot on Wednesday
// at 14:00 reads grid[2][14].
bool PositionAppliesInHour(const Ref<IDBTemplateItem>& iItem, TDateTime iSlot) {
  const THourGrid grid = TextToHourGrid(iItem->GetHourRestrictions(), true);
  const TDateTimeParts parts = DecodeDateTime(iSlot);
  return grid[QDate(parts.Year, parts.Month, parts.Day).dayOfWeek() - 1][parts.Hour];
}

Ref<IPlaylist> CopyOfPlaylist(const Ref<IPlaylist>& iPlaylist) {
  return Supports<IPlaylist>(iPlaylist->CloneList());
}

// Keeps the time of day and drops the date: 45000.75 becomes 0.75, which is 18:00.
TDateTime Frac(TDateTime iValue) {
  return iValue - std::trunc(iValue);
}

}  // namespace

// True means that the position's items, if it gave any, are in iSelection. False means there is
// nothing to finish: the position does not apply in this hour, or it is a fill and waits in
// iResult. Failures leave as exceptions.
bool TDBPlaylistGenerator::HandleTemplateItem(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection,
                                              const Ref<IPlaylist>& iResult) {
  if (!PositionAppliesInHour(iItem, fCurrentSlot)) {
    fLog.Log(QStringLiteral("Item skipped due to weekday/hour restrictions"));
    return false;
  }
  Ref<IPlaylistItem> opener, item, closer;
  if (const auto random = Supports<IRandomDBTemplateItem>(iItem)) {
    PickFromFolder(random->GetFolder(), random->GetRecursive(), random->GetItemType(), random->GetAttributes(),
                   fCurrentSlot, item, opener, closer);
    AddWithOpenerAndCloser(iSelection, opener, item, closer);
  } else if (Supports<IRandomFillDBTemplateItem>(iItem) || Supports<IMusicFillDBTemplateItem>(iItem)) {
    // The length of a fill depends on its neighbours, so only its place is kept. MakeFills later
    // finds the placeholder, deletes it and inserts the picks at the same index. This is the one
    // branch that writes to iResult.
    iResult->Add(MakeRef<THandleLaterPlaylistItem>(fInstance, iItem));
    return false;
  } else if (const auto specific = Supports<ISpecificDBTemplateItem>(iItem)) {
    AddToSelection(iSelection, fPlaylistItemCache.CreatePlaylistItem(specific->GetItem()));
  } else if (const auto external = Supports<IExternalDBTemplateItem>(iItem)) {
    // Copies go into the hour, so the timing and options that FinishSelection sets do not reach
    // the items of the position's own list.
    AddAllToSelection(iSelection, CopyOfPlaylist(external->GetItems()));
  } else if (Supports<ISubPlaylistContainerDBTemplateItem>(iItem)) {
    AddSubPlaylistContainer(iItem, iSelection);
  } else if (const auto nextFrom = Supports<INextFromSubPlaylistDBTemplateItem>(iItem)) {
    const Ref<IPlaylist> content = GetSubPlaylistContent(nextFrom);
    if (content->GetCount() == 0)
      throw EMessage(FormatText(Translate("Sub-playlist %d is empty."), {nextFrom->GetSubPlaylist()}));
    const Ref<IPlaylistItem> first = content->GetItem(0);
    // The content is the cached list itself, so the deletion is what moves the next such position
    // on. With three items stored, three positions get the first, second and third, and a fourth
    // ends in the exception above.
    content->Delete(0);
    AddToSelection(iSelection, first);
  } else if (const auto allFrom = Supports<IAllFromSubPlaylistDBTemplateItem>(iItem)) {
    // Copies: the cached content stays as it is for later positions of the hour.
    AddAllToSelection(iSelection, CopyOfPlaylist(GetSubPlaylistContent(allFrom)));
  } else if (Supports<IRegionContainerDBTemplateItem>(iItem)) {
    AddRegionContainer(iItem, iSelection);
  } else if (const auto dummy = Supports<IBaseDummyDBTemplateItem>(iItem)) {
    const Ref<IPlaylistItem> placeholder = CreateDummyPlaylistItem(fInstance);
    placeholder->SetTitle(dummy->GetItemTitle());
    placeholder->SetArtist(dummy->GetItemArtist());
    placeholder->SetItemType(dummy->GetItemType());
    placeholder->SetColor(dummy->GetItemColor());
    placeholder->SetDuration(dummy->GetDuration());
    AddToSelection(iSelection, placeholder);
  } else if (const auto oneSong = Supports<IMusicOneSongDBTemplateItem>(iItem)) {
    EnsureMusicTemplate(fCurrentMusicTemplateID);
    TMusicPick pick;
    // With iRaiseWhenUsedUp on, a used-up block throws instead of returning false, so the result
    // needs no check. The last argument is off: the ordered modes give their first open entry
    // here, not a random one.
    PickFromMusicBlock(oneSong->GetBlock(), true, true, false, pick);
    AddWithOpenerAndCloser(iSelection, pick.Opener, pick.Item, pick.Closer);
  } else if (const auto block = Supports<IMusicBlockDBTemplateItem>(iItem)) {
    EnsureMusicTemplate(fCurrentMusicTemplateID);
    AddMusicBlock(block->GetBlock(), iSelection);
  } else if (const auto advertising = Supports<IAdvertisingDBTemplateItem>(iItem)) {
    AddAllToSelection(iSelection, fAdScheduler->GetAdBlock(advertising->GetBlock(), fCurrentSlot));
  } else {
    // The class ID serves only the message; an item without IUpdateObject gives an empty one.
    const Ref<IUpdateObject> object = Supports<IUpdateObject>(iItem);
    throw Exception(
        FormatText(QStringLiteral("Invalid template item type: %s"), {object ? object->GetObjectClassID() : QString()}));
  }
  fLog.Log({});
  return true;
}

// Takes whatever the block still has. Entries used by earlier one-song positions are missing from
// it, and since the used marks stay set, a second position for the same internally scheduled block
// adds nothing while this template stays loaded.
void TDBPlaylistGenerator::AddMusicBlock(int iBlock, const Ref<IPlaylist>& iSelection) {
  TMusicPick pick;
  while (PickFromMusicBlock(iBlock, false, false, false, pick))
    AddWithOpenerAndCloser(iSelection, pick.Opener, pick.Item, pick.Closer);
  // Runs after the loop because the rules look at a song together with the one before it, so the
  // songs have to stand in their final order.
  InsertTransitions(iSelection, MusicTransitionRules());
}

void TDBPlaylistGenerator::AddSubPlaylistContainer(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection) {
  const Ref<ISubPlaylistContainerDBTemplateItem> position = Supports<ISubPlaylistContainerDBTemplateItem>(iItem);
  const Ref<IPlaylist> content = GetSubPlaylistContent(position);
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(fInstance);
  Supports<IContainerLikePlaylistItem>(container)->GetPlaylist()->Copy(content);
  QString title = position->GetTitle();
  const int number = position->GetSubPlaylist();
  // The position's own title wins. Otherwise the number serves as an index into fSubPlaylists, and
  // a number outside the list leaves the title empty.
  if (title.isEmpty() && number >= 0 && number < fSubPlaylists->GetCount()) title = fSubPlaylists->GetItem(number);
  container->SetTitle(title);
  container->SetArtist(position->GetArtist());
  if (position->GetItemType() != pitUnknown) container->SetItemType(position->GetItemType());
  // This empties the cached list, so the sub-playlist counts as used up: a later position with the
  // same cache key finds no items, and one that takes the next item throws.
  content->Clear();
  AddToSelection(iSelection, container);
}

void TDBPlaylistGenerator::AddRegionContainer(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection) {
  const Ref<IRegionContainerDBTemplateItem> position = Supports<IRegionContainerDBTemplateItem>(iItem);
  const int regionCount = fInstance->GetActiveRegionCount();
  // Region numbers travel as std::uint8_t, where 256 would wrap round to 0.
  if (regionCount > 255) throw Exception(FormatText(QStringLiteral("Too many regions: %d"), {regionCount}));
  const Ref<IRegionContainerPlaylistItem> container =
      Supports<IRegionContainerPlaylistItem>(CreateRegionContainerPlaylistItem(fInstance));
  const QString station = fDatabase->GetStation();
  for (int region = 1; region <= regionCount; ++region) {
    const auto r = static_cast<std::uint8_t>(region);
    Ref<IPlaylistVersionInfo> version;
    // Each region may name a different sub-playlist. They are read straight from the database for
    // the current slot and station, past the cache, so items taken by other positions are still
    // present here and nothing is used up for them.
    container->GetContent(r)->Copy(fDatabase->GetPlaylistEx(fCurrentSlot, station, position->GetSubPlaylist(r), version));
  }
  // An empty title leaves the one the new container came with.
  if (!position->GetTitle().isEmpty()) container->SetTitle(position->GetTitle());
  container->SetArtist(position->GetArtist());
  if (position->GetItemType() != pitUnknown) container->SetItemType(position->GetItemType());
  container->SetAutoFillMethod(position->GetAutoFillMethod());
  AddToSelection(iSelection, container);
}

// The order of the steps matters. Opener and closer come first, so that they go inside the
// container and count towards its size; timing and options come last, so that they land on the
// container when there is one, and otherwise on the items themselves.
void TDBPlaylistGenerator::FinishSelection(const Ref<IPlaylist>& iSelection, const Ref<IDBTemplateItem>& iItem) {
  // An ID of "0" means no item, just as an empty one does.
  const auto isItemID = [](const QString& iID) { return !iID.isEmpty() && iID != u"0"; };
  if (const QString opener = iItem->GetOpener(); isItemID(opener))
    InsertIntoSelection(iSelection, 0, fPlaylistItemCache.CreatePlaylistItem(opener));
  if (const QString closer = iItem->GetCloser(); isItemID(closer))
    AddToSelection(iSelection, fPlaylistItemCache.CreatePlaylistItem(closer));

  const TDBTemplateItemOptions options = iItem->GetOptions();
  // One song with an opener already makes two items, enough for tioContainerIfMany. With
  // tioContainerAlways even an empty selection yields a container.
  if (options.Contains(tioContainerAlways) || (iSelection->GetCount() > 1 && options.Contains(tioContainerIfMany))) {
    const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(fInstance);
    Supports<IContainerLikePlaylistItem>(container)->GetPlaylist()->Copy(iSelection);
    iSelection->Clear();
    iSelection->Add(container);
  }

  const TTiming timing = iItem->GetTiming();
  // Only the first item is tied to the clock, and the others follow it. With an opener and no
  // container, that first item is the opener.
  if ((timing == timHard || timing == timSoft) && iSelection->GetCount() > 0) {
    const Ref<IPlaylistItem> first = iSelection->GetItem(0);
    first->SetTiming(timing);
    // The fix time counts from the start of the hour: 15 minutes in the slot of 14:00 gives 14:15.
    // Only the time of day is kept, so a sum that runs past midnight loses its date.
    first->SetFixTime(Frac(iItem->GetFixTime() + fCurrentSlot));
    first->SetFixTimeFrame(iItem->GetFixTimeFrame());
  } else if (timing == timBacktimed || timing == timFixed || timing == timExcluded) {
    // Unlike a clock time, these timings hold for every item of the selection.
    for (int i = 0; i < iSelection->GetCount(); ++i) iSelection->GetItem(i)->SetTiming(timing);
  }
  if (options.Contains(tioPreventFloat))
    for (int i = 0; i < iSelection->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iSelection->GetItem(i);
      TPlaylistItemOptions itemOptions = item->GetOptions();
      // The item's present options are read, extended and written back, so the others stay set.
      itemOptions.Include(pioPreventFloat);
      item->SetOptions(itemOptions);
    }
}
