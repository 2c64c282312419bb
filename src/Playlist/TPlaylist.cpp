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
    entry.Metadata->fIndexed = false;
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

Ref<IPlaylistItemMetadata> TPlaylist::DoGetPlaylistItemMetadata(int iIndex) const {
  return Ref<IPlaylistItemMetadata>(fEntries[iIndex].Metadata);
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
  return fEntries[iIndex].Metadata->GetStartTime(iType);
}

int TPlaylist::GetHistoryCount() {
  TReadGuard guard(*this);
  int count = 0;
  for (const TEntry& entry : fEntries) {
    const TPlaylistItemState state = entry.Metadata->fState;
    if (state != pisPlayed && state != pisSkipped) break;
    ++count;
  }
  return count;
}

int TPlaylist::GetTotalHistoryCount() {
  TReadGuard guard(*this);
  int count = 0;
  for (const TEntry& entry : fEntries)
    if (entry.Metadata->fState == pisPlayed || entry.Metadata->fState == pisSkipped) ++count;
  return count;
}

Ref<IPlaylistItem> TPlaylist::GetNext(const Ref<IPlaylistItem>& iItem) {
  TReadGuard guard(*this);
  const int index = IndexOf(iItem);
  if (index < 0 || index + 1 >= static_cast<int>(fEntries.size())) return nullptr;
  return DoGetPlaylistItem(index + 1);
}

int TPlaylist::IndexOfUniqueID(const QString& iID) {
  TReadGuard guard(*this);
  if (!fUniqueIDs.contains(iID)) return -1;
  for (int i = 0, count = static_cast<int>(fEntries.size()); i < count; ++i)
    if (fEntries[i].Metadata->fUniqueID == iID) return i;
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
  fTimesDeferred = false;
  return true;
}

void TPlaylist::SendChangeMessage() {
  TSerializableList::SendChangeMessage();
  ++fChangeMessages;
}

void TPlaylist::UpdatePass() {
  CalculateTimes(GetTimingBaseTime());
  // A subclass with a pass of its own leaves the entries' metadata to be read here.
  RefreshTimingInputs();
  fErrorCount = fErrorEntries;
  fUnderrunCount = fUnderrunEntries;
}

void TPlaylist::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  fBatchThread = iIsLast ? std::thread::id() : std::this_thread::get_id();
  TSerializableList::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  if (iIsLast && fTimesDeferred) Invalidate();
}

void TPlaylist::EndProcessMessage() {
  TSerializableList::EndProcessMessage();
  BatchMessageHandled();
}

Ref<IInterface> TPlaylist::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TPlaylistItemMetadata>(Instance(), this);
}

void TPlaylist::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  if (!Supports<IPlaylistItem>(iItem) || !CachedDynamicCast<TPlaylistItemMetadata>(iMetadata.Get()))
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
  metadata->fIndexed = true;
  metadata->fIndexedUniqueID = metadata->fUniqueID;
  ReindexUniqueID({}, metadata->fUniqueID);
  // The ID is written without an update of its own (whose change message, timing report and
  // re-indexing cost a quarter of adding 100,000 search hits) and without a change bit: the entry
  // is new, and the playlist's change message tells of it with its ID.
  if (GivesEntriesUniqueIDs() &&
      NeedsNewUniqueID(metadata->fUniqueID, fUniqueIDs.value(metadata->fUniqueID))) {
    const QString id = CreateGUIDString();
    ReindexUniqueID(metadata->fIndexedUniqueID, id);
    metadata->fUniqueID = id;
    metadata->fIndexedUniqueID = id;
  }
  if (watchable)
    watchable->WatchTiming(fTimingChanges);
  else
    ++fUnwatchedCount;
  if (fContentWatched) {
    if (watchable) watchable->WatchTiming(fContentChanges);
    fContentChanges.MarkAll();
  }
  fEntries[iIndex].Timing.ReadItem(*item);
  ReadEntryMetadata(fEntries[iIndex]);
  if (isError) ++fErrorEntries;
}

void TPlaylist::ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                             bool iClearing) {
  TPlaylistItemMetadata& metadata = *fEntries[iIndex].Metadata;
  ReindexUniqueID(metadata.fIndexedUniqueID, {});
  metadata.fIndexed = false;
  TSerializableList::ItemDeleting(iItem, iMetadata, iIndex, iClearing);
}

void TPlaylist::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                            bool iClearing) {
  TEntry& entry = fEntries[iIndex];
  if (entry.Watched) {
    auto* item = CachedDynamicCast<TPlaylistItem>(entry.Item.Get());
    item->UnwatchTiming(fTimingChanges);
    fTimingChanges.Forget(entry.Item.Get());
    if (fContentWatched) {
      item->UnwatchTiming(fContentChanges);
      fContentChanges.Forget(entry.Item.Get());
    }
  } else {
    --fUnwatchedCount;
  }
  fTimingChanges.Forget(entry.Metadata);
  if (fContentWatched) {
    fContentChanges.Forget(entry.Metadata);
    fContentChanges.MarkAll();
  }
  if (entry.IsError) --fErrorEntries;
  if (entry.Timing.HoldsUnderrun) --fUnderrunEntries;
  fEntries.erase(fEntries.begin() + iIndex);
  TSerializableList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
}

void TPlaylist::ItemMoveDone(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex,
                             int iNewIndex) {
  const auto from = fEntries.begin() + iOldIndex, to = fEntries.begin() + iNewIndex;
  if (iNewIndex < iOldIndex)
    std::rotate(to, from, from + 1);
  else
    std::rotate(from, from + 1, to + 1);
  if (fContentWatched) fContentChanges.MarkAll();
  TSerializableList::ItemMoveDone(iItem, iMetadata, iOldIndex, iNewIndex);
}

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
  if (NeedsNewUniqueID(id, fUniqueIDs.value(id))) ioMetadata.SetUniqueID(CreateGUIDString());
}

void TPlaylist::MetadataChanged(std::uint32_t iBits, bool iBroadcastNow, std::int64_t iMetadataID) {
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
  if (!fPublishingTimes) fTimingChanges.Opened(&iMetadata);
  if (fContentWatched) fContentChanges.Opened(&iMetadata);
}

void TPlaylist::MetadataUpdateClosed(TPlaylistItemMetadata& iMetadata) {
  if (!fPublishingTimes) fTimingChanges.Closed(&iMetadata);
  if (fContentWatched) fContentChanges.Closed(&iMetadata);
}

bool TPlaylist::TakeContentChanges(std::vector<int>& oIndices) {
  oIndices.clear();
  if (!fContentWatched) {
    fContentWatched = true;
    for (const TEntry& entry : fEntries)
      if (entry.Watched) CachedDynamicCast<TPlaylistItem>(entry.Item.Get())->WatchTiming(fContentChanges);
    return false;
  }
  if (fContentChanges.Take(fChangedContent)) return false;
  if (fChangedContent.empty() && fUnwatchedCount == 0) return true;
  // As the timing pass finds its changes: most entries lie outside the range of the sorted ones.
  const auto changed = [this](const void* iObject) {
    return !fChangedContent.empty() && iObject >= fChangedContent.front() && iObject <= fChangedContent.back() &&
           std::binary_search(fChangedContent.begin(), fChangedContent.end(), iObject);
  };
  for (std::size_t i = 0; i < fEntries.size(); ++i) {
    const TEntry& entry = fEntries[i];
    if (!entry.Watched || changed(entry.Item.Get()) || changed(entry.Metadata)) oIndices.push_back(int(i));
  }
  return true;
}

void TPlaylist::ItemLoaded(const Ref<ISerializable>&, const Ref<ISerializableListMetadata>& iMetadata) {
  auto* metadata = CachedDynamicCast<TPlaylistItemMetadata>(iMetadata.Get());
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
