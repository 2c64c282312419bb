/*
 * Keeps a record in fEntries for each item of the list and derives times, counts and change
 * reports from these records. Adding, removing and moving entries keep the records, the ID index
 * and the counters in step with the base list. Changed items and metadata are noted in
 * fTimingChanges, and the end of an update runs UpdatePass, which a batch of messages puts off to
 * its last one. fContentChanges is a separate record that serves TakeContentChanges. An entry's
 * metadata pointer may be null until the metadata are asked for, so code that reads fEntries
 * directly must allow for that.
 */
#include "Playlist/TPlaylist.h"

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TPlaylistEnumerator.h"
#include "Playlist/TPlaylistItem.h"
#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// Whether an entry with that ID, counted that many times in the index, needs a new GUID: the entry
// counts itself once; a second count is another entry's.
bool NeedsNewUniqueID(const QString& iID, int iCount) { return iID.isEmpty() || iCount > 1; }

}  // namespace

const TInstanceObjectClass& TPlaylist::ClassInfo() {
  // Title and base time are the only fields declared for storage here; durations, end time and
  // counts come from the timing pass again.
  static const auto info = TInstanceObjectClass::Declare<TPlaylist, TSerializableList>(
      QStringLiteral("TPlaylist"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("Playlist")),
       SerializableListGUIDsAttribute(IPlaylist::IID, IPlaylistItem::IID),
       PersistentFieldsAttribute({
           PersistentString(&TPlaylist::fTitle, QStringLiteral("Title")).AsXMLAttribute(),
           PersistentDateTime(&TPlaylist::fBaseTime, QStringLiteral("BaseTime")).AsXMLAttribute(),
       })});
  return info;
}

TPlaylist::TPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {
  ApplyFieldDefaults(ClassInfo());
  fChangeMessage = QStringLiteral("PLAYLIST_CHANGE");
  fReceivedItemChangeMessage = QStringLiteral("PLAYLISTITEM_CHANGE");
  fForwardedItemChangeMessage = QStringLiteral("PLAYLIST_ITEMCHANGE");
  fForwardedMetadataChangeMessage = QStringLiteral("PLAYLIST_METADATACHANGE");
}

TPlaylist::~TPlaylist() {
  MarkDeleting();
  // Items and metadata may outlive the list: none may report to it any more.
  for (TEntry& entry : fEntries) {
    if (entry.Metadata) entry.Metadata->fIndexed = false;
    // Watched was set from a successful cast to TPlaylistItem in ItemAdded, so the same cast
    // cannot give null here.
    if (!entry.Watched) continue;
    auto* item = CachedDynamicCast<TPlaylistItem>(entry.Item.Get());
    item->UnwatchTiming(fTimingChanges);
    if (fContentWatched) item->UnwatchTiming(fContentChanges);
  }
}

QString TPlaylist::GetClipboardFormatName() {
  return QStringLiteral("Trevalon Playlist");
}

Ref<IPlaylistEnumerator> TPlaylist::GetPlaylistEnumerator() {
  return MakeRef<TPlaylistEnumerator>(Ref<IPlaylist>(this));
}

Ref<IPlaylistItem> TPlaylist::DoGetPlaylistItem(int iIndex) const {
  return Ref<IPlaylistItem>(fEntries[iIndex].Item);
}

Ref<IPlaylistItemMetadata> TPlaylist::DoGetPlaylistItemMetadata(int iIndex) {
  return Ref<IPlaylistItemMetadata>(&EntryMetadata(iIndex));
}

TPlaylistItemMetadata& TPlaylist::EntryMetadata(int iIndex) {
  // Called for its effect: deferred metadata are made now, before the pointer is dereferenced.
  MetadataAt(iIndex);
  return *fEntries[iIndex].Metadata;
}

Ref<IPlaylistItem> TPlaylist::GetItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return DoGetPlaylistItem(iIndex);
}

Ref<IPlaylistItemMetadata> TPlaylist::GetMetadata(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return DoGetPlaylistItemMetadata(iIndex);
}

Ref<IPlaylistItemMetadata> TPlaylist::GetMetadataOfItem(const Ref<IPlaylistItem>& iItem) {
  TReadGuard guard(*this);
  const int index = IndexOf(iItem);
  return index < 0 ? nullptr : DoGetPlaylistItemMetadata(index);
}

TDateTime TPlaylist::GetStartTime(int iIndex, TStartTimeType iType) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return EntryMetadata(iIndex).GetStartTime(iType);
}

bool TPlaylist::IsHistoryEntry(const TEntry& iEntry) {
  return iEntry.Metadata && (iEntry.Metadata->fState == pisPlayed || iEntry.Metadata->fState == pisSkipped);
}

int TPlaylist::GetHistoryCount() {
  TReadGuard guard(*this);
  int count = 0;
  for (const TEntry& entry : fEntries) {
    // Only the unbroken run at the top counts: with the states Played, Skipped, Normal, Played
    // this gives 2, while GetTotalHistoryCount gives 3.
    if (!IsHistoryEntry(entry)) break;
    ++count;
  }
  return count;
}

int TPlaylist::GetTotalHistoryCount() {
  TReadGuard guard(*this);
  return int(std::count_if(fEntries.begin(), fEntries.end(), IsHistoryEntry));
}

Ref<IPlaylistItem> TPlaylist::GetNext(const Ref<IPlaylistItem>& iItem) {
  TReadGuard guard(*this);
  const int index = IndexOf(iItem);
  // Null stands both for an item that is not in the list and for the last one, which has no
  // successor.
  if (index < 0 || index + 1 >= static_cast<int>(fEntries.size())) return nullptr;
  return DoGetPlaylistItem(index + 1);
}

int TPlaylist::IndexOfUniqueID(const QString& iID) {
  TReadGuard guard(*this);
  // The index holds counts, not positions: it settles a miss without a scan, while a hit still
  // needs the loop. If several entries hold the ID, the first one is returned.
  if (!fUniqueIDs.contains(iID)) return -1;
  // An entry whose metadata are deferred has no ID yet.
  for (int i = 0, count = static_cast<int>(fEntries.size()); i < count; ++i)
    if (fEntries[i].Metadata && fEntries[i].Metadata->fUniqueID == iID) return i;
  return -1;
}

TByteSet TPlaylist::GetRegions(std::uint8_t iDefault) {
  TReadGuard guard(*this);
  TByteSet regions;
  for (const TEntry& entry : fEntries) regions |= entry.Item->GetRegions(iDefault);
  return regions;
}

void TPlaylist::Traverse(const TItemCallback& iCallback) {
  TReadGuard guard(*this);
  // The callback runs with the playlist's read lock held.
  for (const TEntry& entry : fEntries) entry.Item->Traverse(iCallback);
}

void TPlaylist::SetErrorFlag(TPlaylistItemMetadata& ioMetadata, bool iError) {
  TPlaylistItemStatusFlags flags = ioMetadata.GetStatusFlags();
  if (iError)
    flags.Include(pisfError);
  else
    flags.Exclude(pisfError);
  ioMetadata.SetStatusFlags(flags);
}

void TPlaylist::IncUpdateState() {
  TSerializableList::IncUpdateState();
  if (UpdatePassDue()) UpdatePass();
}

// The test is for equality, not for a bit: pending changes of 8 alone skip the pass, whereas 12 (8
// and 4) needs one.
bool TPlaylist::UpdatePassDue() {
  // The entries report the times a pass gave them, one message each: a bracket that only took
  // those reports needs no new pass.
  if (PendingChanges() == kTimesCalculated) return false;
  // Messages of the entries come in batches (adding 5,000 entries sends 5,000): one pass at the
  // batch's end, not one per message, which made the list's thread hold its lock for seconds.
  if (fBatchThread == std::this_thread::get_id()) {
    fTimesDeferred = true;
    return false;
  }
  // The pass about to run covers what was put off so far, so the end of the batch need not force
  // another.
  fTimesDeferred = false;
  return true;
}

void TPlaylist::SendChangeMessage() {
  TSerializableList::SendChangeMessage();
  // Raised after the message has gone out, so that entries added in this update still count as new
  // in IsNewEntry while it is being sent. An entry added at count 7 stops being new at 8.
  ++fChangeMessages;
}

void TPlaylist::UpdatePass() {
  CalculateTimes(GetTimingBaseTime());
  // A subclass with a pass of its own leaves the entries' metadata to be read here.
  RefreshTimingInputs();
  // The private counters are maintained as entries come, go and are read, so no scan is needed.
  // They are copied after the refresh because reading metadata again can change the underrun
  // count.
  fErrorCount = fErrorEntries;
  fUnderrunCount = fUnderrunEntries;
}

void TPlaylist::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  // Set before the message is handled, so that the updates inside the handler see it. For the last
  // message it is cleared, and that message's own update can run the pass directly.
  fBatchThread = iIsLast ? std::thread::id() : std::this_thread::get_id();
  TSerializableList::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  // The last message may have changed nothing and so have run no pass; a change put off by an
  // earlier message then still needs one.
  if (iIsLast && fTimesDeferred) Invalidate();
}

void TPlaylist::EndProcessMessage() {
  // The order matters: the base class finishes the message while the batch mark is still set.
  // Clearing it afterwards keeps later updates on this thread, outside message handling, from
  // being put off.
  TSerializableList::EndProcessMessage();
  BatchMessageHandled();
}

Ref<IInterface> TPlaylist::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TPlaylistItemMetadata>(Instance(), this);
}

void TPlaylist::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  // Missing metadata are accepted only while the list defers them. Metadata that are given must be
  // of the playlist's own class, since the entries point to that type.
  const bool deferred = !iMetadata && fDefersMetadata;
  if (!Supports<IPlaylistItem>(iItem) || !(deferred || CachedDynamicCast<TPlaylistItemMetadata>(iMetadata.Get())))
    throw EListError(Translate("Interface not supported"));
  TSerializableList::ValidateItem(iItem, iMetadata, iIndex);
}

void TPlaylist::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TSerializableList::ItemAdded(iItem, iMetadata, iIndex);
  IPlaylistItem* item = CachedDynamicCast<IPlaylistItem>(iItem.Get());
  auto* metadata = CachedDynamicCast<TPlaylistItemMetadata>(iMetadata.Get());
  auto* watchable = CachedDynamicCast<TPlaylistItem>(item);
  const bool isError = CachedDynamicCast<IErrorPlaylistItem>(item) != nullptr;
  const bool isBreak = CachedDynamicCast<IBreakPlaylistItem>(item) != nullptr;
  fEntries.insert(fEntries.begin() + iIndex,
                  TEntry{item, metadata, isError, isBreak, watchable != nullptr, {}, fChangeMessages});
  if (metadata) IndexEntryMetadata(*metadata);
  // Watching starts before the item is read below, so a change in between is noted for the next
  // pass instead of being lost.
  if (watchable)
    watchable->WatchTiming(fTimingChanges);
  else
    ++fUnwatchedCount;
  // An insertion shifts the indices behind it, so the next TakeContentChanges must ask for a full
  // reading.
  if (fContentWatched) {
    if (watchable) watchable->WatchTiming(fContentChanges);
    fContentChanges.MarkAll();
  }
  fEntries[iIndex].Timing.ReadItem(*item);
  ReadEntryMetadata(fEntries[iIndex]);
  if (isError) ++fErrorEntries;
}

void TPlaylist::IndexEntryMetadata(TPlaylistItemMetadata& ioMetadata) {
  ioMetadata.fIndexed = true;
  // Remembers under which ID the entry is counted, so that its removal lowers the right count.
  ioMetadata.fIndexedUniqueID = ioMetadata.fUniqueID;
  ReindexUniqueID({}, ioMetadata.fUniqueID);
  // The ID is written without an update of its own (whose change message, timing report and
  // re-indexing cost a quarter of adding 100,000 search hits) and without a change bit: the entry
  // is new (or its metadata are), and the playlist's change message tells of it with its ID.
  if (GivesEntriesUniqueIDs() && NeedsNewUniqueID(ioMetadata.fUniqueID, fUniqueIDs.value(ioMetadata.fUniqueID))) {
    const QString id = CreateGUIDString();
    // Moves the count along: if two entries held the ID, the old one drops from 2 to 1 and the new
    // GUID starts at 1.
    ReindexUniqueID(ioMetadata.fIndexedUniqueID, id);
    ioMetadata.fUniqueID = id;
    ioMetadata.fIndexedUniqueID = id;
  }
}

void TPlaylist::MakeDeferredMetadata(int iIndex) {
  TEntry& entry = fEntries[iIndex];
  fMetadata[iIndex] = CreateMetadata(fItems[iIndex]);
  // The entry only points to the object; fMetadata at the same index holds the reference.
  entry.Metadata = CachedDynamicCast<TPlaylistItemMetadata>(fMetadata[iIndex].Get());
  IndexMetadata(entry.Item->GetObjectID(), fMetadata[iIndex]);
  IndexEntryMetadata(*entry.Metadata);
  // The metadata hold what the timing pass gave the entry: nothing changed that an observer could
  // have seen but an underrun (the pass makes the metadata of an entry it gives one), and what a
  // content digest reads (the new ID).
  fUnderrunEntries -= entry.Timing.HoldsUnderrun ? 1 : 0;
  if (entry.Timing.Publish(*entry.Metadata)) NoteUnderrunChange(*entry.Item);
  // Publishing can change HoldsUnderrun, so the entry is taken out of the count before it and
  // added again after: from false to true the count rises by 1.
  fUnderrunEntries += entry.Timing.HoldsUnderrun ? 1 : 0;
  if (fContentWatched) fContentChanges.MarkAll();
}

void TPlaylist::ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                             bool iClearing) {
  if (TPlaylistItemMetadata* metadata = fEntries[iIndex].Metadata) {
    ReindexUniqueID(metadata->fIndexedUniqueID, {});
    metadata->fIndexed = false;
  }
  TSerializableList::ItemDeleting(iItem, iMetadata, iIndex, iClearing);
}

void TPlaylist::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                            bool iClearing) {
  TEntry& entry = fEntries[iIndex];
  if (entry.Watched) {
    auto* item = CachedDynamicCast<TPlaylistItem>(entry.Item.Get());
    item->UnwatchTiming(fTimingChanges);
    // Forgotten after unwatching, so no late report can put it back. The record works with bare
    // addresses, and one left behind could match a later object at the same place.
    fTimingChanges.Forget(entry.Item.Get());
    if (fContentWatched) {
      item->UnwatchTiming(fContentChanges);
      fContentChanges.Forget(entry.Item.Get());
    }
  } else {
    --fUnwatchedCount;
  }
  if (entry.Metadata) fTimingChanges.Forget(entry.Metadata);
  if (fContentWatched) {
    if (entry.Metadata) fContentChanges.Forget(entry.Metadata);
    fContentChanges.MarkAll();
  }
  if (entry.IsError) --fErrorEntries;
  if (entry.Timing.HoldsUnderrun) --fUnderrunEntries;
  // The entry reference and the item reference it held end here, so everything that needs them
  // comes before.
  fEntries.erase(fEntries.begin() + iIndex);
  TSerializableList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
}

void TPlaylist::ItemMoveDone(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex,
                             int iNewIndex) {
  const auto from = fEntries.begin() + iOldIndex, to = fEntries.begin() + iNewIndex;
  // Only the entries between the two positions shift. Moving 1 to 3 turns A B C D into A C D B;
  // moving 3 to 1 gives A D B C.
  if (iNewIndex < iOldIndex)
    std::rotate(to, from, from + 1);
  else
    std::rotate(from, from + 1, to + 1);
  if (fContentWatched) fContentChanges.MarkAll();
  TSerializableList::ItemMoveDone(iItem, iMetadata, iOldIndex, iNewIndex);
}

// Passing an empty iOld only adds and an empty iNew only removes; empty IDs are never counted. A
// count that reaches 0 is erased, so that a key present in the index means a holder exists.
void TPlaylist::ReindexUniqueID(const QString& iOld, const QString& iNew) {
  if (!iOld.isEmpty()) {
    const auto found = fUniqueIDs.find(iOld);
    if (found != fUniqueIDs.end() && --*found <= 0) fUniqueIDs.erase(found);
  }
  if (!iNew.isEmpty()) ++fUniqueIDs[iNew];
}

void TPlaylist::EnsureUniqueID(TPlaylistItemMetadata& ioMetadata) {
  if (!GivesEntriesUniqueIDs()) return;
  const QString id = ioMetadata.GetUniqueID();
  // Uses the setter, unlike IndexEntryMetadata, so the new ID goes through an ordinary metadata
  // change.
  if (NeedsNewUniqueID(id, fUniqueIDs.value(id))) ioMetadata.SetUniqueID(CreateGUIDString());
}

void TPlaylist::MetadataChanged(std::uint32_t iBits, bool iBroadcastNow, std::int64_t iMetadataID) {
  // For iBits 34 (2 and 32) the playlist gets its bit 8, and 32 goes on to the base class and
  // invalidates. Bit 2 alone ends at the test below; otherwise publishing the times of a pass
  // would call for another pass.
  if ((iBits & 2) != 0) {
    AddChanged(kTimesCalculated);
    iBits &= ~std::uint32_t{2};
  }
  if (iBits == 0) return;
  TSerializableList::MetadataChanged(iBits, iBroadcastNow, iMetadataID);
  constexpr std::uint32_t kTimingRelevant = TPlaylistItemMetadata::kStateChanged |
                                            TPlaylistItemMetadata::kFlagsChanged | 32;
  if ((iBits & kTimingRelevant) != 0) Invalidate();
}

void TPlaylist::MetadataUpdateOpened(TPlaylistItemMetadata& iMetadata) {
  // The pass's own writes are left out here, or each published time would make the next pass read
  // that entry again.
  if (!fPublishingTimes) fTimingChanges.Opened(&iMetadata);
  if (fContentWatched) fContentChanges.Opened(&iMetadata);
}

void TPlaylist::MetadataUpdateClosed(TPlaylistItemMetadata& iMetadata) {
  if (!fPublishingTimes) fTimingChanges.Closed(&iMetadata);
  if (fContentWatched) fContentChanges.Closed(&iMetadata);
}

bool TPlaylist::TakeContentChanges(std::vector<int>& oIndices) {
  oIndices.clear();
  // Reporting starts with this call, so nothing is known of earlier changes and the caller has to
  // read every entry.
  if (!fContentWatched) {
    fContentWatched = true;
    for (const TEntry& entry : fEntries)
      if (entry.Watched) CachedDynamicCast<TPlaylistItem>(entry.Item.Get())->WatchTiming(fContentChanges);
    return false;
  }
  if (fContentChanges.Take(fChangedContent)) return false;
  // Nothing changed and every item reports its updates: true with no indices tells the caller that
  // its last reading still holds.
  if (fChangedContent.empty() && fUnwatchedCount == 0) return true;
  // As the timing pass finds its changes: most entries lie outside the range of the sorted ones.
  const auto changed = [this](const void* iObject) {
    return !fChangedContent.empty() && iObject >= fChangedContent.front() && iObject <= fChangedContent.back() &&
           std::binary_search(fChangedContent.begin(), fChangedContent.end(), iObject);
  };
  for (std::size_t i = 0; i < fEntries.size(); ++i) {
    const TEntry& entry = fEntries[i];
    // If the item of entry 3 changed and entry 1 is not watched, the result is 1, 3.
    if (!entry.Watched || changed(entry.Item.Get()) || (entry.Metadata && changed(entry.Metadata)))
      oIndices.push_back(int(i));
  }
  return true;
}

void TPlaylist::ItemLoaded(const Ref<ISerializable>&, const Ref<ISerializableListMetadata>& iMetadata) {
  auto* metadata = CachedDynamicCast<TPlaylistItemMetadata>(iMetadata.Get());
  // Without metadata there is neither a state to reset nor an ID to check.
  if (!metadata) return;
  if (metadata->GetState() == pisPlaying) metadata->SetState(pisNormal);
  EnsureUniqueID(*metadata);
}

QString TPlaylist::GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) {
  const QString name = iItemNode->GetNodeName();
  return name == QStringLiteral("PlaylistItem") ? TSerializableList::GetClassNameFromXML(iItemNode) : name;
}

void TPlaylist::TranslateClassName(QString& ioClassName) {
  ioClassName = TranslateItemClassName(ioClassName);
}

void TPlaylist::LoadFromFile(const QString& iFilename) {
  LoadPlaylistFromFile(Instance(), Ref<IPlaylist>(this), iFilename);
}

void TPlaylist::SaveToFile(const QString& iFilename) {
  SavePlaylistToFile(Instance(), Ref<IPlaylist>(this), iFilename);
}

TTimingPlaybackInfo TPlaylist::GetPlaybackInfo(int) {
  // The default values mean not playing, with start time -1.0 and both positions 0.
  return {};
}

TBacktimingOptions TPlaylist::GetBacktimingOptions() {
  return {btoWaitHard};
}

TDateTime TPlaylist::GetTimingBaseTime() {
  return fBaseTime;
}

bool TPlaylist::IsExcludedFromTiming(const Ref<IPlaylistItem>&) {
  return false;
}
