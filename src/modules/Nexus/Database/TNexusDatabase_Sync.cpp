// Playlists on air brought in line with the server's changed plan.
#include "modules/Nexus/Database/TNexusDatabase.h"

#include "modules/Nexus/Database/NexusHourReconciliation.h"

#include "Actions/IPlaybackControl.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// A planned item with its list metadata, held outside the list so that both can be used after the
// list's lock is released.
struct TFreshItem {
  Ref<IPlaylistItem> Item;
  Ref<IInterface> Metadata;
};

// HistoryID keeps the whole stored reference, not only the ID parsed from it, so it can be
// compared directly with a fresh item's attribute.
struct TUnscheduledPosition {
  Ref<IPlaylistItem> Item;
  QString HistoryID;
};

// A key of the reconciliation: the history ID and the item's database ID.
QString ReconciliationKey(const QString& iHistoryID, const Ref<IPlaylistItem>& iItem) {
  // With the database ID in the key, a position whose song was exchanged under the same history ID
  // counts as changed: "17/42" differs from "17/43".
  return iHistoryID + u'/' + iItem->GetDatabaseID();
}

// Short date and long time of the user's locale.
QString HourText(TDateTime iHourStart) {
  const QDateTime moment = DateTimeToQDateTime(iHourStart);
  const QLocale locale;
  return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(moment.time(), QLocale::LongFormat);
}

}  // namespace

// Replaces positions of class "U" once the server has planned something for them. It first
// collects the candidates under a read lock, then loads each affected hour and swaps items under
// an update lock, so the playlist is not locked by this method during a server request.
void TNexusDatabase::UpdateUnscheduledPositions(const Ref<IPlaylist>& iPlaylist) {
  std::map<TDateTime, std::vector<TUnscheduledPosition>> hours;
  {
    TReadGuard guard(*iPlaylist);
    for (int i = 0, count = iPlaylist->GetCount(); i < count; ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      const Ref<IStrings> attributes = item->GetAttributes();
      const QString reference = attributes->GetValue(kHistoryIDAttribute);
      TDateTime hourStart = 0;
      QString historyID;
      // Only items still in the normal state are candidates, so one that is playing or already
      // played is not replaced.
      if (attributes->GetValue(kClassAttribute) != QStringLiteral("U") ||
          iPlaylist->GetMetadata(i)->GetState() != pisNormal || !ParseHistoryID(reference, hourStart, historyID))
        continue;
      // Grouping by hour means each hour is requested once, however many open positions it has.
      hours[hourStart].push_back({item, reference});
    }
  }
  for (const auto& [hourStart, positions] : hours) {
    // Read before the target's update: an item shares the lock of the list that owns it, and the
    // fresh list is not to be locked while the target is.
    std::vector<TFreshItem> fresh;
    {
      const Ref<IPlaylist> playlist = GetPlaylist(hourStart, 0);
      TReadGuard guard(*playlist);
      for (int i = 0, count = playlist->GetCount(); i < count; ++i)
        fresh.push_back({playlist->GetItem(i), playlist->GetListItemMetadata(i)});
    }
    TUpdateGuard guard(*iPlaylist);
    for (const TUnscheduledPosition& position : positions) {
      const auto planned = std::find_if(fresh.begin(), fresh.end(), [&](const TFreshItem& iFresh) {
        return iFresh.Item->GetAttributes()->GetValue(kHistoryIDAttribute) == position.HistoryID;
      });
      // A position the server has dropped or still lists as "U" stays as it is.
      if (planned == fresh.end() || planned->Item->GetAttributes()->GetValue(kClassAttribute) == QStringLiteral("U"))
        continue;
      // The index is looked up again because the lock was released in between and the item may
      // have moved or gone. If the deletion is refused, nothing is inserted, so the position is
      // not doubled.
      const int index = iPlaylist->IndexOf(position.Item);
      if (index < 0 || !iPlaylist->Delete(index)) continue;
      // The clone goes in at the index just freed, so later items keep their places. The original
      // still belongs to the fresh list.
      iPlaylist->InsertWithMetadata(index, planned->Item->Clone(), planned->Metadata);
    }
  }
}

// Collects each hour found in the playback control once, in order of appearance, and reconciles
// them one by one.
void TNexusDatabase::SyncPlaybackControl(const Ref<IPlaybackControl>& iPlaybackControl) {
  TReadGuard guard(*this);
  std::vector<TDateTime> hours;
  {
    // This lock ends with the block, because SyncHour takes an update lock on the same control and
    // loads from the server before that.
    TReadGuard controlGuard(*iPlaybackControl);
    for (int i = 0, count = iPlaybackControl->GetCount(); i < count; ++i) {
      TDateTime hourStart = 0;
      QString historyID;
      if (ParseHistoryID(iPlaybackControl->GetItem(i)->GetAttributes()->GetValue(kHistoryIDAttribute), hourStart,
                         historyID) &&
          std::find(hours.begin(), hours.end(), hourStart) == hours.end())
        hours.push_back(hourStart);
    }
  }
  for (const TDateTime hourStart : hours) SyncHour(iPlaybackControl, hourStart);
}

void TNexusDatabase::SyncHour(const Ref<IPlaybackControl>& iPlaybackControl, TDateTime iHourStart) {
  // The fresh items are taken out of their list before the playback control's update: once
  // inserted, an item shares the control's lock, and the list must not be locked while it is.
  std::vector<Ref<IPlaylistItem>> freshItems;
  TNexusHourKeys keys;
  {
    // Ad containers are loaded empty here; those that are actually inserted get their content
    // further down.
    const Ref<IPlaylist> fresh = LoadSchedule(iHourStart, false);
    TReadGuard freshGuard(*fresh);
    for (int i = 0, count = fresh->GetCount(); i < count; ++i) freshItems.push_back(fresh->GetItem(i));
  }
  for (const Ref<IPlaylistItem>& item : freshItems) {
    TDateTime hourStart = 0;
    QString historyID;
    ParseHistoryID(item->GetAttributes()->GetValue(kHistoryIDAttribute), hourStart, historyID);
    // One key is added per item, so that index n in keys.Fresh and in freshItems means the same
    // item. The insert callback relies on this.
    keys.Fresh.append(ReconciliationKey(historyID, item));
  }

  TUpdateGuard controlGuard(*iPlaybackControl);
  // startIndex becomes the hour's first item that is normal or playing. Items before it go into
  // keys.Played, and everything of the hour from there on goes into keys.Current, whatever its
  // state.
  int startIndex = -1;
  int previousIndex = -1;
  bool fragmented = false;
  for (int i = 0, count = iPlaybackControl->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = iPlaybackControl->GetItem(i);
    TDateTime hourStart = 0;
    QString historyID;
    if (!ParseHistoryID(item->GetAttributes()->GetValue(kHistoryIDAttribute), hourStart, historyID) ||
        hourStart != iHourStart)
      continue;
    // The hour's items must be adjacent. At positions 3, 4 and 6, the last one is not 4 + 1, so
    // the hour counts as fragmented.
    if (previousIndex >= 0 && i != previousIndex + 1) fragmented = true;
    previousIndex = i;
    const TPlaylistItemState state = iPlaybackControl->GetMetadata(i)->GetState();
    if (startIndex < 0 && state != pisNormal && state != pisPlaying) {
      keys.Played.append(ReconciliationKey(historyID, item));
      continue;
    }
    if (startIndex < 0) startIndex = i;
    keys.Current.append(ReconciliationKey(historyID, item));
  }
  // The hour has nothing left to play or is no longer in the control. Returning before the next
  // check avoids a warning about an hour that needs no edits.
  if (startIndex < 0) return;
  if (fragmented) {
    SystemLog(lcWarning,
              FormatText(Translate("Nexus: Playlist for %s is fragmented, cannot update"), {HourText(iHourStart)}));
    return;
  }

  // Created at the first inserted ad container and then shared, so a sync without new ad blocks
  // needs no import manager.
  std::unique_ptr<TPlaylistImportManager> adImport;
  TNexusHourEdits edits;
  edits.Delete = [&](int iIndex) { return iPlaybackControl->Delete(iIndex); };
  edits.Insert = [&](int iIndex, int iFresh) {
    const Ref<IPlaylistItem>& item = freshItems[static_cast<std::size_t>(iFresh)];
    // Only the blocks that go on air are fetched.
    if (const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(item)) {
      if (!adImport)
        adImport = std::make_unique<TPlaylistImportManager>(
            Instance(), Ref<IInterface>(static_cast<IDatabase*>(this)), GetAdImportSettings());
      container->GetPlaylist()->Assign(ImportAdBlock(container->GetAdBlock(), *adImport, iHourStart));
    }
    iPlaybackControl->Insert(iIndex, item);
  };
  // Since the hour is not fragmented, entry k of keys.Current sits at startIndex + k: with a start
  // of 5, entry 2 is at index 7. The callbacks edit the control directly and need the update lock
  // still held here.
  ReconcileNexusHour(keys, startIndex, edits);
}
