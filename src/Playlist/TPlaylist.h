#pragma once

#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylistEntryTiming.h"
#include "Playlist/TTimingInputChanges.h"
#include "Classes/Base/THugePageAllocator.h"
#include "Classes/Lists/TSerializableList.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <cstdint>

#include <thread>
#include <vector>

class TPlaylistItemMetadata;

// What the players know of an entry: whether it plays, when it started, from which position and
// where it is now (seconds of the item's audio).
struct TTimingPlaybackInfo {
  bool Playing = false;
  TDateTime StartTime = -1.0;
  TTimeValue StartPosition = 0;
  TTimeValue Position = 0;
};

// The playlist (IPlaylist). Its entries' metadata are TPlaylistItemMetadata objects of its own; an
// owning playlist also owns its items, which then share its lock. The outermost EndUpdate after a
// change runs IncUpdateState: the timing pass (CalculateTimes, in TPlaylist_Timing.cpp) and the
// counts of error items and underruns, before "PLAYLIST_CHANGE" goes out. The pass works on the
// entries' array (TPlaylistEntryTiming): it reads an item or a metadata object again only when its
// outermost update opened or closed since the last pass (TTimingInputChanges), and writes to the
// metadata only the times that changed.
//
// A subclass that plays the list (the playout's playback control) answers the timing hooks from
// its players and automation: GetPlaybackInfo, GetBacktimingOptions, GetTimingBaseTime and
// IsExcludedFromTiming. A plain playlist plays nothing, waits for hard fixed times only, times
// from its base time and excludes nothing.
class TPlaylist : public TSerializableList, public virtual IPlaylist {
public:
  // Change bits of "PLAYLIST_CHANGE" beside the list's own (1 structure, 2 item, 4 metadata).
  static constexpr std::uint32_t kTimesCalculated = 8;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false);
  ~TPlaylist() override;

  Ref<IPlaylistItem> GetItem(int iIndex) override;
  Ref<IPlaylistItemMetadata> GetMetadata(int iIndex) override;
  Ref<IPlaylistItemMetadata> GetMetadataOfItem(const Ref<IPlaylistItem>& iItem) override;
  int GetHistoryCount() override;
  TTimeValue GetDuration() override { return ReadLocked(fDuration); }
  TTimeValue GetEffectiveDuration() override { return ReadLocked(fEffectiveDuration); }
  TTimeValue GetActiveDuration() override { return ReadLocked(fActiveDuration); }
  QString ErrorCheckItem(int iIndex) override;
  int ErrorCheck(const Ref<IStrings>& iMessages, const Ref<IProgressIndicator>& iProgressIndicator) override;
  void SkipToTime(TDateTime iTime) override;
  Ref<IPlaylistItem> GetNext(const Ref<IPlaylistItem>& iItem) override;
  TDateTime GetStartTime(int iIndex, TStartTimeType iType) override;
  TDateTime GetBaseTime() override { return ReadLocked(fBaseTime); }
  void SetBaseTime(TDateTime iValue) override { SetFieldDefault(fBaseTime, iValue); }
  TDateTime GetBacktimingBaseTime() override { return ReadLocked(fBacktimingBaseTime); }
  TDateTime GetEndTime() override { return ReadLocked(fEndTime); }
  int GetErrorCount() override { return ReadLocked(fErrorCount); }
  int GetUnderrunCount() override { return ReadLocked(fUnderrunCount); }
  int IndexOfUniqueID(const QString& iID) override;
  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetFieldDefault(fTitle, iValue); }
  int GetRemainingCount() override { return ReadLocked(fRemainingCount); }
  TByteSet GetRegions(std::uint8_t iDefault) override;
  void BalanceFixTimes() override;
  TDateTime GetNextFixedTime() override { return ReadLocked(fNextFixedTime); }
  Ref<IPlaylistItem> GetNextFixedTimeItem() override { return ReadLocked(fNextFixedTimeItem); }
  void Traverse(const TItemCallback& iCallback) override;
  Ref<IPlaylistEnumerator> GetPlaylistEnumerator() override;
  // "Trevalon Playlist" for every kind of playlist.
  QString GetClipboardFormatName() override;
  // Through the importer or the exporter that the factory has for the file's extension (the
  // program's own forms, M3U, CSV ...); "Unknown file extension: %s" for one that none claims.
  void LoadFromFile(const QString& iFilename) override;
  void SaveToFile(const QString& iFilename) override;

  // Beyond the interface.
  // From now on an entry added without metadata gets its metadata (with its unique ID and the
  // times the timing pass gave it) only when that is first asked for: a search's 100,000 hits are
  // listed and shown without 100,000 metadata objects, and only the hits used get one. The view
  // reads the list through PeekListItemMetadata; a list made from this one by CreateEmpty or
  // Clone makes its metadata at once again.
  void DeferEntryMetadata() { fDefersMetadata = true; }
  Ref<IPlaylistItemMetadata> GetPlaylistItemMetadata(int iIndex) { return GetMetadata(iIndex); }
  // The number of entries anywhere in the list that were played or skipped.
  int GetTotalHistoryCount();
  // Seconds from now (without a base time: from the start) to the computed end; -1.0 when the time
  // line is broken.
  TTimeValue GetRemainingDuration() { return ReadLocked(fRemainingDuration); }
  // Without locking, for callers that hold the lock; the index must be valid.
  Ref<IPlaylistItem> DoGetPlaylistItem(int iIndex) const;
  Ref<IPlaylistItemMetadata> DoGetPlaylistItemMetadata(int iIndex);
  // The entries whose item or metadata opened or closed an update since the last call, as indices
  // in ascending order (entries whose items do not report their updates are always among them);
  // false when every entry is to be read again instead: at the first call, after entries were
  // added, removed or moved, or after more changes than are named. The entries report to it only
  // once it was first called. For one reader per playlist (TPlaylistContentDigest); call it under
  // the lock.
  bool TakeContentChanges(std::vector<int>& oIndices);
  // The timing pass, inside an update of the playlist: start times, fixed-time blocks, underruns
  // and overflows of every entry and the playlist's sums, from iBaseTime (a time of day; 0 or less
  // times the entries from 0 until a playing or fixed-time entry gives them a wall-clock time).
  virtual void CalculateTimes(TDateTime iBaseTime);

protected:
  // An entry as the playlist's own classes see it; the list's vectors hold the metadata.
  struct TEntry {
    Ref<IPlaylistItem> Item;
    // None while deferred (DeferEntryMetadata): the entry is in state Normal with no flags beyond
    // the timing pass's, and its times are those of Timing.
    TPlaylistItemMetadata* Metadata;
    bool IsError;
    bool IsBreak;
    // Whether the item reports its updates to fTimingChanges (else every pass reads it).
    bool Watched;
    TPlaylistEntryTiming Timing;
    // fChangeMessages when the entry was added: while it is the same, no observer knows the entry
    // yet, and the change message to come tells of it whole.
    std::uint64_t AddedAt = 0;
  };
  // Contiguous for the timing pass; in huge pages once large, since a list of search hits grows
  // by tens of thousands of entries in one update.
  using TEntries = std::vector<TEntry, THugePageAllocator<TEntry>>;

  void IncUpdateState() override;
  void SendChangeMessage() override;
  // The pass that the outermost EndUpdate after a change runs (the timing pass and the counts); a
  // subclass that plays the list adds its own steps after it.
  virtual void UpdatePass();
  // Knows whether more messages of a batch follow: the timing pass waits for the batch's end.
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  void EndProcessMessage() override;
  // After the bits, the items whose underrun changed (PlaylistChangeMessage.h).
  QVariantList ChangeMessageData(std::uint32_t iBits) override;
  // A subclass whose handlers take the update themselves calls it once a handler's update ended.
  void BatchMessageHandled() { fBatchThread = {}; }
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                    bool iClearing) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                   bool iClearing) override;
  void ItemMoveDone(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex,
                    int iNewIndex) override;
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
  bool DefersMetadata() const override { return fDefersMetadata; }
  void MakeDeferredMetadata(int iIndex) override;
  // Bit 2 of an entry's metadata (its times) becomes the playlist's bit 8; a change of ID, state
  // or flags also invalidates the playlist, so that its times are recomputed.
  void MetadataChanged(std::uint32_t iBits, bool iBroadcastNow, std::int64_t iMetadataID) override;
  // A loaded entry that was playing is Normal again; its ID is made unique.
  void ItemLoaded(const Ref<ISerializable>& iItem, const Ref<ISerializableListMetadata>& iMetadata) override;
  // "PlaylistItem" elements name their class in "Class"; older files named the element after it.
  QString GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) override;
  // The file classes of older versions are "File" now.
  void TranslateClassName(QString& ioClassName) override;

  // The timing hooks. TimingPassStarting runs before each timing pass asks anything of them,
  // TimingPassEnded after it asked the last.
  virtual void TimingPassStarting() {}
  virtual void TimingPassEnded() {}
  // A timing pass found another next fixed time (under the lock).
  virtual void NextFixedTimeChanged() {}
  virtual TTimingPlaybackInfo GetPlaybackInfo(int iIndex);
  virtual TBacktimingOptions GetBacktimingOptions();
  virtual TDateTime GetTimingBaseTime();
  virtual bool IsExcludedFromTiming(const Ref<IPlaylistItem>& iItem);
  // Whether entries without an ID of their own (or with another entry's) are given a new GUID.
  virtual bool GivesEntriesUniqueIDs() const { return true; }

  const TEntries& Entries() const { return fEntries; }
  // Entry iIndex's metadata, made now when it was deferred; under the lock.
  TPlaylistItemMetadata& EntryMetadata(int iIndex);
  // Sets the flags of iMask in entry iIndex's metadata to those of iValue, the others staying, and in
  // the timing inputs' copy of them: that copy stays true also where the metadata cannot report the
  // write (one made while it announces an earlier change, whose pass made it).
  void SetEntryStatusFlags(int iIndex, const TPlaylistItemStatusFlags& iMask, const TPlaylistItemStatusFlags& iValue);
  // Reads the inputs of the entries whose item or metadata changed since the last pass: a step of a
  // subclass that reads them from Entries() between passes calls it first.
  void RefreshTimingInputs();

  // Computed by the timing pass and IncUpdateState.
  TTimeValue fDuration = 0;
  TTimeValue fActiveDuration = 0;
  TTimeValue fEffectiveDuration = 0;
  TDateTime fBacktimingBaseTime = 0;
  TDateTime fEndTime = 0;
  int fRemainingCount = 0;
  TTimeValue fRemainingDuration = 0;
  TDateTime fNextFixedTime = -1.0;
  Ref<IPlaylistItem> fNextFixedTimeItem;
  // fNextFixedTime as the last timing pass left it, readable without the lock by a thread that
  // must decide whether waiting for the lock is worth it.
  std::atomic<TDateTime> fPublishedNextFixedTime{-1.0};
  int fErrorCount = 0;
  int fUnderrunCount = 0;

private:
  // Whether the ending bracket runs the pass now: not for the entries' reports of their times, and
  // not before the end of a batch of messages, where it runs instead.
  bool UpdatePassDue();
  // The thread that handles a message which is not the last of its batch (none otherwise): only
  // its own update brackets leave the pass to the batch's end.
  std::thread::id fBatchThread;
  bool fTimesDeferred = false;  // a change in the batch so far waits for the pass at its end
  friend class TPlaylistItemMetadata;
  struct TTimingPass;

  // The outermost updates of the entries' metadata, as they open and close.
  void MetadataUpdateOpened(TPlaylistItemMetadata& iMetadata);
  void MetadataUpdateClosed(TPlaylistItemMetadata& iMetadata);

  // Whether the entry was played or skipped; one whose metadata are deferred is Normal.
  static bool IsHistoryEntry(const TEntry& iEntry);
  // Counts a new entry's metadata (or metadata made for an entry) in the index of IDs, with a new
  // GUID when its ID is empty or held by another entry.
  void IndexEntryMetadata(TPlaylistItemMetadata& ioMetadata);
  // A new GUID for an entry whose ID is empty or held by another entry.
  void EnsureUniqueID(TPlaylistItemMetadata& ioMetadata);
  void ReindexUniqueID(const QString& iOld, const QString& iNew);
  void SetErrorFlag(TPlaylistItemMetadata& ioMetadata, bool iError);
  // The error check (TPlaylist_ErrorCheck.cpp): copies of the entries' items are checked outside
  // the lock; the results go back to the entries still in the list in one update.
  struct TItemErrorCheck;
  std::vector<TItemErrorCheck> CopiesToCheck(int iFirst, int iCount);  // iCount -1: to the end
  void ApplyErrorChecks(const std::vector<TItemErrorCheck>& iChecks, std::size_t iCount);

  // The timing pass's steps (TPlaylist_Timing.cpp).
  // Takes the changes that RefreshEntryTiming reads: whether any entry may need reading.
  bool TakeTimingChanges();
  void RefreshEntryTiming(TEntry& ioEntry);
  // Keeps the count of entries whose metadata hold an underrun.
  void ReadEntryMetadata(TEntry& ioEntry);
  // The pass changed entry iIndex's times, which were iBefore: they are to be published unless the
  // same.
  void NoteTimesChange(int iIndex, const TPlaylistEntryTimes& iBefore);
  // Runs iEdit on entry iIndex's times, for a step that may change other entries than the one it
  // times.
  template <class TEdit>
  void EditTimes(const TTimingPass& iPass, int iIndex, const TEdit& iEdit);
  // Hands the times that changed to the entries' metadata, each in one update.
  void PublishTimes();
  void NoteUnderrunChange(IPlaylistItem& iItem);
  void TimeEntry(TTimingPass& ioPass, int iIndex);
  void TimeFixedTimeBlock(TTimingPass& ioPass, int iIndex, TTiming iTiming);
  // One pass of BalanceFixTimes: whether it moved an entry.
  bool FloatIntoUnderrun();
  bool FloatOutOfOverflow();

  // Whether entry iIndex was added since the playlist's last change message.
  bool IsNewEntry(int iIndex) const { return fEntries[iIndex].AddedAt == fChangeMessages; }

  QString fTitle;
  TDateTime fBaseTime = 0;
  bool fDefersMetadata = false;
  TEntries fEntries;
  // Counts the calls of SendChangeMessage.
  std::uint64_t fChangeMessages = 0;
  // How many entries hold each unique ID.
  QHash<QString, int> fUniqueIDs;
  TTimingInputChanges fTimingChanges;
  // The changes the pass took from fTimingChanges (kept for its capacity), or all.
  std::vector<const void*> fChangedTimingInputs;
  bool fReadAllTimingInputs = false;
  int fUnwatchedCount = 0;
  // The changes TakeContentChanges hands over, kept apart from the timing pass's: a pass takes
  // its changes before the steps that follow it change entries again. Reported to once asked for
  // (every update of an entry, the pass's own publishing included, since any may change what is
  // saved).
  TTimingInputChanges fContentChanges;
  std::vector<const void*> fChangedContent;
  bool fContentWatched = false;
  // Entries that are error items, and entries whose metadata hold an underrun: the counts.
  int fErrorEntries = 0;
  int fUnderrunEntries = 0;
  // The entries whose times the pass changed, in the order it changed them; all entries with
  // changed times are looked for instead after passes that did not publish (BalanceFixTimes moves
  // entries between its passes).
  std::vector<int> fUnpublishedIndices;
  bool fSweepForUnpublished = false;
  // The items whose published underrun changed since the last change message, unless more
  // changed than a message lists.
  QList<qint64> fUnderrunChangedItems;
  bool fUnderrunChangesUnlisted = false;
  // The pass's own updates of the metadata tell nothing new; BalanceFixTimes publishes once.
  bool fPublishingTimes = false;
  bool fPublishingDeferred = false;
};
