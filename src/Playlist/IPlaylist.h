#pragma once

#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Lists/ISerializableList.h"

class IProgressIndicator;
class IStrings;

// How the timing pass treats fixed times and the playing item: wait for hard or soft fixed-time
// items (the block starts at its fixed time even when that leaves a gap), and count the playing
// item's remaining time from its current position.
#define TREVALON_TBacktimingOption(V) \
  V(btoWaitHard) \
  V(btoWaitSoft) \
  V(btoLiveRemaining)
TREVALON_ENUM(TBacktimingOption, "bto", TREVALON_TBacktimingOption)
using TBacktimingOptions = TEnumSet<TBacktimingOption>;

// Walks the items of a playlist; holds the playlist's read lock for its whole life.
class IPlaylistEnumerator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C6A1E09B-3D72-4F58-8B2A-E47D91053F6C}"_guid;

  virtual Ref<IPlaylistItem> GetCurrent() = 0;
  virtual bool MoveNext() = 0;
};

// The system's list of playlist items: what a playout channel plays, a file holds, the clipboard
// carries and a container nests. Every entry is an item (shared, possibly held elsewhere too) with a
// metadata object of this playlist alone (IPlaylistItemMetadata) whose unique ID is made unique
// when the entry is added or loaded. After every change the playlist recomputes its timing inside
// its outermost EndUpdate, under its lock, and then sends "PLAYLIST_CHANGE" with its change bits
// (1 structure, 2 an item changed, 4 a metadata object changed, 8 times recomputed) and the items
// whose underrun changed (PlaylistChangeMessage.h); item changes go on as "PLAYLIST_ITEMCHANGE"
// and metadata changes as "PLAYLIST_METADATACHANGE", each with the data (object ID of the item,
// bits). Reads take the read lock, changes run in one update. Any
// thread. XML: element "Playlist" with the attributes "Title" and "BaseTime" and one
// "PlaylistItem" element per entry carrying the entry's "ID", "State" and "Flags"; JSON: "Title",
// "BaseTime" and "Items".
class IPlaylist : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{080ABDEE-191D-4702-9A5E-C4BFE8EA815F}"_guid;

  virtual Ref<IPlaylistItem> GetItem(int iIndex) = 0;
  virtual Ref<IPlaylistItemMetadata> GetMetadata(int iIndex) = 0;
  // The metadata of the first entry that holds this item; none when no entry does.
  virtual Ref<IPlaylistItemMetadata> GetMetadataOfItem(const Ref<IPlaylistItem>& iItem) = 0;
  // The number of leading entries that were played or skipped.
  virtual int GetHistoryCount() = 0;
  // Seconds, as the last timing pass summed them: all entries (the last one until its fade ends),
  // their effective playback durations, and those of the entries still to play.
  virtual TTimeValue GetDuration() = 0;
  virtual TTimeValue GetEffectiveDuration() = 0;
  virtual TTimeValue GetActiveDuration() = 0;
  // The entry's error check (IPlaylistItem::ErrorCheck) with the result kept in its pisfError flag.
  virtual QString ErrorCheckItem(int iIndex) = 0;
  // Checks every entry under the read lock; each failure becomes a line "summary: error" in
  // iMessages (when given) and on the indicator (when given). Returns the number of failures;
  // cancelling raises EAbort "Aborted".
  virtual int ErrorCheck(const Ref<IStrings>& iMessages, const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  // Drops the entries that the playlist will have finished at iTime and moves the cue-in of the
  // entry that plays then forward by the time already past.
  virtual void SkipToTime(TDateTime iTime) = 0;
  // The item after the first entry holding iItem; none when iItem is absent or last.
  virtual Ref<IPlaylistItem> GetNext(const Ref<IPlaylistItem>& iItem) = 0;
  virtual TDateTime GetStartTime(int iIndex, TStartTimeType iType) = 0;
  // The time of day (a fraction of a day; 0 = none) at which the playlist is planned to start.
  virtual TDateTime GetBaseTime() = 0;
  virtual void SetBaseTime(TDateTime iValue) = 0;
  // The base time as the date-time nearest to now; 0 when there is no base time.
  virtual TDateTime GetBacktimingBaseTime() = 0;
  // The computed end; -1.0 when the time line is broken.
  virtual TDateTime GetEndTime() = 0;
  // The number of error items, and of entries with an underrun before their fixed time.
  virtual int GetErrorCount() = 0;
  virtual int GetUnderrunCount() = 0;
  // The index of the first entry whose unique ID is exactly iID; -1 when none.
  virtual int IndexOfUniqueID(const QString& iID) = 0;
  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  // The number of entries in state Normal or Playing.
  virtual int GetRemainingCount() = 0;
  // The union of the entries' regions (IPlaylistItem::GetRegions with iDefault).
  virtual TByteSet GetRegions(std::uint8_t iDefault) = 0;
  // Moves entries into the gaps before fixed times and away from where they would be cut off.
  virtual void BalanceFixTimes() = 0;
  // The start of the first fixed-time block and its first item; -1.0 and none when there is none.
  virtual TDateTime GetNextFixedTime() = 0;
  virtual Ref<IPlaylistItem> GetNextFixedTimeItem() = 0;
  // Under the read lock, each item's Traverse in list order (nested items included).
  virtual void Traverse(const TItemCallback& iCallback) = 0;
  virtual Ref<IPlaylistEnumerator> GetPlaylistEnumerator() = 0;
};
