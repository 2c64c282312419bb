/*
 * Keeps an entry's run-time values under the lock and reports their changes. Setters work inside
 * an update guard: its beginning takes a snapshot of flags and durations, its end compares them
 * with that snapshot. While the entry is indexed, the playlist hears of the opening, then of a
 * changed ID, then of the closing.
 */
#include "Playlist/TPlaylistItemMetadata.h"

#include "Playlist/TPlaylist.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"

namespace {

// Testing for negative values and casting the size to int keeps the comparison signed. With three
// elements, 0 to 2 pass and -1 or 3 throws.
template <class TArray>
void CheckMetadataIndex(const TArray& iArray, int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(iArray.size())) throw ERangeError(Translate("Range check error"));
}

}  // namespace

const TInstanceObjectClass& TPlaylistItemMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistItemMetadata, TPersistentPlaylistItemMetadata>(
      QStringLiteral("TPlaylistItemMetadata"), {});
  return info;
}

TPlaylistItemMetadata::TPlaylistItemMetadata(const Ref<IInstanceData>& iInstance, TPlaylist* iOwner)
    : TPersistentPlaylistItemMetadata(iInstance, iOwner), fPlaylist(iOwner) {
  fStartTimes.fill(-1.0);
}

void TPlaylistItemMetadata::SetStatusFlags(const TPlaylistItemStatusFlags& iValue) {
  TUpdateGuard guard(*this);
  fStatusFlags = iValue;
}

TDateTime TPlaylistItemMetadata::GetStartTime(TStartTimeType iType) {
  TReadGuard guard(*this);
  CheckMetadataIndex(fStartTimes, iType);
  return fStartTimes[iType];
}

void TPlaylistItemMetadata::SetStartTime(TStartTimeType iType, TDateTime iValue) {
  TUpdateGuard guard(*this);
  CheckMetadataIndex(fStartTimes, iType);
  fStartTimes[iType] = iValue;
}

TTimeValue TPlaylistItemMetadata::GetCalculatedDuration(TCalculatedDurationType iType) {
  TReadGuard guard(*this);
  CheckMetadataIndex(fCalculatedDurations, iType);
  return fCalculatedDurations[iType];
}

void TPlaylistItemMetadata::SetCalculatedDuration(TCalculatedDurationType iType, TTimeValue iValue) {
  TUpdateGuard guard(*this);
  CheckMetadataIndex(fCalculatedDurations, iType);
  fCalculatedDurations[iType] = iValue;
}

void TPlaylistItemMetadata::ReleaseOwner() {
  TUpdateGuard guard(*this);
  // Cleared inside the update, so that its end finds no playlist to call.
  fPlaylist = nullptr;
  fIndexed = false;
  TPersistentPlaylistItemMetadata::ReleaseOwner();
}

void TPlaylistItemMetadata::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TPersistentPlaylistItemMetadata::AssignFields(iSource, iCopy);
  // A source without this interface leaves the start time as it was.
  if (const Ref<IPlaylistItemMetadata> source = Supports<IPlaylistItemMetadata>(iSource))
    fStartTimes[sttStarted] = source->GetStartTime(sttStarted);
}

void TPlaylistItemMetadata::DoBeginUpdate() {
  TPersistentPlaylistItemMetadata::DoBeginUpdate();
  fLastStatusFlags = fStatusFlags;
  fLastCalculatedDurations = fCalculatedDurations;
  if (fIndexed && fPlaylist) fPlaylist->MetadataUpdateOpened(*this);
}

void TPlaylistItemMetadata::DoEndUpdate() {
  TPersistentPlaylistItemMetadata::DoEndUpdate();
  // Compares values, so a flag set and reset within one update marks nothing. Start times take no
  // part.
  if (fStatusFlags != fLastStatusFlags || fCalculatedDurations != fLastCalculatedDurations)
    AddChanged(kStatusChanged);
  // An ID changed from A to B and back to A within one update needs no reindexing.
  if (fIndexed && fPlaylist && fUniqueID != fIndexedUniqueID) {
    fPlaylist->ReindexUniqueID(fIndexedUniqueID, fUniqueID);
    fIndexedUniqueID = fUniqueID;
  }
  if (fIndexed && fPlaylist) fPlaylist->MetadataUpdateClosed(*this);
}
