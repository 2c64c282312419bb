/*
 * Turns an item's cue points into syncs on a playing channel and keeps them in step with the item.
 * Item messages re-read the positions, replace the syncs that moved and refresh the fade-in, tempo
 * and pitch. The sync callbacks run outside the object's lock, so they use only their user record,
 * atomics and channel calls: reporting ones post a message, mixing-time ones move the channel at
 * once. Positions are item seconds minus the cue offset, converted to channel bytes. The last
 * positions and offset are remembered so that unchanged markers keep their syncs.
 */
#include "modules/Audio/TBaseBassCueableSource.h"

#include "modules/Audio/BassErrors.h"
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TCueData.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/FileTools.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>

namespace {

const QString kCheckFileSize = QStringLiteral("CHECK_FILESIZE");
constexpr std::uint32_t kFileSizeCheckMilliseconds = 1000;

bool LoopsWithoutLoopOut(const TBassCallbackInfo& iInfo) {
  return iInfo.AutoLoop.load(std::memory_order_relaxed) && !iInfo.HasLoopOut.load(std::memory_order_relaxed);
}

// iUser points into fMarkerSyncInfo, so those records must stay at their address while a sync
// exists; a fixed array member ensures that.
void MarkerSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  const auto& marker = *static_cast<const TMarkerSyncInfo*>(iUser);
  // A loop that closes at Cue Out does not report it.
  if (marker.Kind == ptCueOut && LoopsWithoutLoopOut(*marker.CallbackInfo)) return;
  marker.CallbackInfo->Post(kBassMarkerSync, {static_cast<int>(marker.Kind)});
}

// [decoding thread] Closes the loop at Loop Out, or at Cue Out when the item has no Loop Out.
void MarkerMixtimeSyncProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  const auto& marker = *static_cast<const TMarkerSyncInfo*>(iUser);
  const TBassCallbackInfo& info = *marker.CallbackInfo;
  if (!info.AutoLoop.load(std::memory_order_relaxed)) return;
  if (marker.Kind == ptLoopOut ||
      (marker.Kind == ptCueOut && !info.HasLoopOut.load(std::memory_order_relaxed))) {
    AudioChannelSetPosition(iChannel, info.LoopStart.load(std::memory_order_relaxed), apmByte);
    // The false asks to go on without a restart, so the position just set is kept.
    AudioChannelPlay(iChannel, false);
  }
}

// [decoding thread] Repeats the cue-mode loop.
void CueModeSyncProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  AudioChannelSetPosition(iChannel, static_cast<const TBaseBassCueableSource*>(iUser)->CueModePosition(),
                          apmByte);
}

// The envelope effect's parameters: the nodes, all channels, following the channel's position.
void SetEnvelopeNodes(TAudioHandle iFX, const std::vector<TAudioFXEnvelopeNode>& iNodes, bool iChecked) {
  auto parameters = std::make_unique<TAudioFXVolumeEnvelope>();
  parameters->Channel = kAudioFXAllChannels;
  parameters->NodeCount = static_cast<int>(std::min<std::size_t>(iNodes.size(), kAudioFXMaxEnvelopeNodes));
  std::copy_n(iNodes.begin(), parameters->NodeCount, parameters->Nodes);
  parameters->Follow = true;
  const bool ok = AudioFXSetParameters(iFX, parameters.get());
  if (iChecked) BassCheck(QStringLiteral("BASS_FX_SetParameters"), ok);
}

}  // namespace

const TInstanceObjectClass& TBaseBassCueableSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassCueableSource, TBaseBassSource>(
      QStringLiteral("TBaseBassCueableSource"), {});
  return info;
}

TBaseBassCueableSource::TBaseBassCueableSource(const Ref<IInstanceData>& iInstance,
                                               const Ref<IPlaylistItem>& iItem,
                                               const QString& iPlaybackDeviceID)
    : TBaseBassSource(iInstance, iItem, iPlaybackDeviceID) {
  // Each record sits at the index of its own kind, which lets MarkerTimelinePosition look it up
  // directly.
  for (std::size_t t = 0; t < fMarkerSyncInfo.size(); ++t)
    fMarkerSyncInfo[t] = {static_cast<TCuePositionType>(t), 0, 0, 0, fCallbackInfo.get()};
}

TBaseBassCueableSource::~TBaseBassCueableSource() {
  MarkDeleting();
  // The channel goes before the stream it reads (it may read on its decoder thread until then).
  if (fChannel != 0) AudioStreamFree(fChannel);
  fChannel = 0;
}

void TBaseBassCueableSource::PrepareChannel() {
  TBaseBassSource::PrepareChannel();
  fEOFSyncMixtime =
      AudioChannelSetSync(fChannel, astEnd | astMixtime, 0, EOFMixtimeSyncProc, fCallbackInfo.get());
  CheckSync(fEOFSyncMixtime);
  // Until the first item message has been handled, the remembered positions are all 0, so this
  // places the end sync and the marker-list syncs but no cue marker.
  PlaceTimelineSyncs();
  if (!fFileSizeFilename.isEmpty() && Instance()->GetOptions().Contains(goHandleGrowingFiles)) {
    // If the size can't be read here, no check is scheduled and growth is not watched at all.
    // Otherwise CheckFileSize schedules each following check itself.
    fFileSizeChecked = TryGetFileSize(fFileSizeFilename, fFileSize);
    // The size is checked once a second from now on.
    if (fFileSizeChecked && MessageQueue())
      Instance()->GetMessageDispatcher()->PostMessageDelayed(GetMessageHandle(), kFileSizeCheckMilliseconds,
                                                             MakeRef<TBaseMessage>(kCheckFileSize, 0));
  }
}

TAudioHandle TBaseBassCueableSource::PlaceTimelineSync(std::uint32_t iType, std::int64_t iParam,
                                                       TAudioSyncProc iProc, void* iUser) {
  return AudioChannelSetSync(fChannel, iType, iParam, iProc, iUser);
}

void TBaseBassCueableSource::RemoveTimelineSync(TAudioHandle iSync) {
  AudioChannelRemoveSync(fChannel, iSync);
}

void TBaseBassCueableSource::PlaceTimelineSyncs() {
  if (fEOFSync != 0) RemoveTimelineSync(fEOFSync);
  fEOFSync = PlaceTimelineSync(astEnd, 0, EOFSyncProc, fCallbackInfo.get());
  const TCuePositions positions = fLastCuePositions;
  // Forced, because the positions may be unchanged while the time line under them is a new one;
  // the usual comparison would skip them.
  PlaceMarkerSyncs(positions, true);
  PlaceCueDataSyncs();
}

// Only handles are cleared, since removing them later would address syncs that are already gone.
// LoopSync stays, because it lies on the channel itself. Positions and cue items stay too, so it
// takes the forced pass of PlaceTimelineSyncs to place the markers again.
void TBaseBassCueableSource::ForgetTimelineSyncs() {
  fEOFSync = 0;
  for (TMarkerSyncInfo& marker : fMarkerSyncInfo) marker.Sync = 0;
  for (TCueSync& cue : fCueSyncs) cue.Sync = 0;
}

// The message itself is not used, so SetCueOffset can pass null to run the same update. Nothing
// happens until the channel is reported ready or while there is no item.
void TBaseBassCueableSource::DoProcessItemMessage(const Ref<IBaseMessage>&) {
  if (!fCallbackInfo->Ready.load(std::memory_order_acquire) || !fItem) return;
  TCuePositions positions{};
  float tempo = 0, pitch = 0;
  {
    // The positions, tempo and pitch are copied under one read lock for a consistent set, and the
    // lock is released before the channel is touched.
    TReadGuard guard(*fItem);
    for (std::size_t t = 0; t < positions.size(); ++t)
      positions[t] = fItem->GetEffectiveCuePosition(static_cast<TCuePositionType>(t));
    tempo = fItem->GetTempo();
    pitch = fItem->GetPitch();
  }
  PlaceMarkerSyncs(positions, false);
  fCallbackInfo->HasLoopOut.store(positions[ptLoopOut] > 0, std::memory_order_relaxed);
  // A loop returns to Loop In when that is above 0, otherwise to Cue In: with Loop In 0 and Cue In
  // 2.5 it starts at 2.5 s.
  const double loopStart = positions[ptLoopIn] > 0 ? positions[ptLoopIn] : positions[ptCueIn];
  fCallbackInfo->LoopStart.store(AudioChannelSeconds2Bytes(fChannel, std::max(loopStart, 0.0)),
                                 std::memory_order_relaxed);
  UpdateFadeIn(positions);
  // Remembered only now, because PlaceMarkerSyncs and UpdateFadeIn compare the new values with the
  // previous ones.
  fLastCuePositions = positions;
  fLastCuePositionsValid = true;
  fLastCueOffset = fCueOffset;
  SetTempo(tempo);
  SetPitch(pitch);
}

void TBaseBassCueableSource::PlaceMarkerSyncs(const TCuePositions& iPositions, bool iForce) {
  const bool offsetMoved = fCueOffset != fLastCueOffset;
  for (TMarkerSyncInfo& marker : fMarkerSyncInfo) {
    const double position = iPositions[marker.Kind];
    // A sync is kept only if the item position is the same, the offset has not moved and an
    // earlier item pass is on record. A new offset shifts the byte position of every marker even
    // when its item position stays.
    if (!iForce && !offsetMoved && marker.Position == position && fLastCuePositionsValid) continue;
    PlaceMarkerSync(marker, position);
    MarkerSyncPlaced(marker.Kind);
  }
}

void TBaseBassCueableSource::PlaceMarkerSync(TMarkerSyncInfo& ioMarker, double iPosition) {
  if (ioMarker.Sync != 0) RemoveTimelineSync(ioMarker.Sync);
  if (ioMarker.LoopSync != 0) AudioChannelRemoveSync(fChannel, ioMarker.LoopSync);
  ioMarker.Sync = ioMarker.LoopSync = 0;
  // Stored before the early returns, so a marker that gets no sync also counts as handled and is
  // not tried again with every item message.
  ioMarker.Position = iPosition;
  // A marker at 0 or before is never reported.
  if (iPosition <= 0) return;
  const std::int64_t bytes = MarkerBytes(iPosition);
  // With a cue offset of 8 s, a marker at 5 s would lie 3 s before the channel's start; a negative
  // result leaves it without a sync.
  if (bytes < 0) return;
  ioMarker.Sync = PlaceTimelineSync(astPos, bytes, MarkerSyncProc, &ioMarker);
  // Placed for both kinds whether or not looping is on. The callback decides when it fires, so
  // switching asoLoop or adding a Loop Out needs no other syncs for this.
  if (ioMarker.Kind == ptLoopOut || ioMarker.Kind == ptCueOut)
    ioMarker.LoopSync =
        AudioChannelSetSync(fChannel, astPos | astMixtime, bytes, MarkerMixtimeSyncProc, &ioMarker);
}

// With a cue offset of 10 s, an item position of 12 s is 2 s into the channel.
std::int64_t TBaseBassCueableSource::MarkerBytes(double iPosition) {
  return AudioChannelSeconds2Bytes(fChannel, iPosition - fCueOffset);
}

std::int64_t TBaseBassCueableSource::MarkerTimelinePosition(TCuePositionType iKind) {
  TReadGuard guard(*this);
  const TMarkerSyncInfo& marker = fMarkerSyncInfo[iKind];
  return marker.Sync != 0 ? MarkerBytes(marker.Position) : -1;
}

void TBaseBassCueableSource::UpdateFadeIn(const TCuePositions& iPositions) {
  // Unchanged points leave the effect in place, so messages about other item changes don't
  // interrupt a running fade.
  if (fLastCuePositionsValid && iPositions[ptCueIn] == fLastCuePositions[ptCueIn] &&
      iPositions[ptFadeIn] == fLastCuePositions[ptFadeIn])
    return;
  // Removed before the new points are judged, so moving Fade In to or before Cue In ends the fade
  // altogether.
  if (fFadeInEnvelopeFX != 0) AudioChannelRemoveFX(fChannel, fFadeInEnvelopeFX);
  fFadeInEnvelopeFX = 0;
  const double fadeIn = iPositions[ptFadeIn];
  const double start = std::max(iPositions[ptCueIn], 0.0);
  if (fadeIn <= start) return;
  fFadeInEnvelopeFX = AudioChannelSetFX(fChannel, afxVolumeEnvelope, 0);
  if (fFadeInEnvelopeFX == 0) return;
  // With Cue In at 2 s and Fade In at 5 s the channel is silent up to 2 s, rises from there and
  // has full level from 5 s on.
  SetEnvelopeNodes(fFadeInEnvelopeFX, {{0, 0.0f}, {start, 0.0f}, {fadeIn, 1.0f}}, false);
  FlushBuffer();
}

void TBaseBassCueableSource::DoSetVolumeEnvelope(const Ref<IEnvelope>& iValue) {
  TTimeValueArray positions;
  TSingleArray values;
  if (iValue) iValue->GetSortedPoints(positions, values);
  // No envelope and an envelope without points are the same case: the effect is taken off, which
  // restores the plain level.
  if (positions.empty()) {
    if (fVolumeEnvelopeFX != 0) AudioChannelRemoveFX(fChannel, fVolumeEnvelopeFX);
    fVolumeEnvelopeFX = 0;
    return;
  }
  // An effect already on the channel is reused and only gets new nodes.
  if (fVolumeEnvelopeFX == 0) fVolumeEnvelopeFX = AudioChannelSetFX(fChannel, afxVolumeEnvelope, 0);
  if (fVolumeEnvelopeFX == 0) return;
  const double length = AudioChannelBytes2Seconds(fChannel, AudioChannelGetLength(fChannel, apmByte));
  // The curve is closed with full level at both ends, and points past the end are moved onto it.
  // For a 60 s channel with points at 10 s (-6 dB) and 70 s (0 dB), the nodes are 0 s at 1.0, 10 s
  // at about 0.5, 60 s at 1.0 and the closing 60 s at 1.0.
  std::vector<TAudioFXEnvelopeNode> nodes{{0, 1.0f}};
  for (std::size_t i = 0; i < positions.size(); ++i)
    nodes.push_back({std::min(positions[i], length), DecibelToLinear(values[i])});
  nodes.push_back({length, 1.0f});
  SetEnvelopeNodes(fVolumeEnvelopeFX, nodes, true);
}

void TBaseBassCueableSource::WithOptions(const TAudioSourceOptions& iValue) {
  TBaseBassSource::WithOptions(iValue);
  fCallbackInfo->AutoLoop.store(iValue.Contains(asoLoop), std::memory_order_relaxed);
}

TTimeValue TBaseBassCueableSource::DoGetDuration() {
  return AudioChannelBytes2Seconds(fChannel, AudioChannelGetLength(fChannel, apmByte));
}

TTimeValue TBaseBassCueableSource::ChannelPosition() {
  return AudioChannelBytes2Seconds(fChannel, AudioChannelGetPosition(fChannel, apmByte));
}

TTimeValue TBaseBassCueableSource::DoGetPosition() {
  // The channel keeps running through the short loop, so the fixed cue position is reported
  // instead of the moving one.
  if (fCueMode) return AudioChannelBytes2Seconds(fChannel, CueModePosition());
  return ChannelPosition();
}

void TBaseBassCueableSource::DoSetPosition(TTimeValue iValue) {
  // A seek would leave the loop, so it is ignored until cue mode ends.
  if (fCueMode) return;
  AudioChannelSetPosition(fChannel, AudioChannelSeconds2Bytes(fChannel, iValue), apmByte);
  AudioChannelUpdate(fChannel, 0);
}

// The old loop must go and fCueMode must be false first, or DoSetPosition would ignore the new
// position. The return position is stored before the sync is set, because the callback reads it
// from the decoding thread.
void TBaseBassCueableSource::CueModeOn(TTimeValue iPosition) {
  TUpdateGuard guard(*this);
  if (fCueModeSync != 0) AudioChannelRemoveSync(fChannel, fCueModeSync);
  fCueModeSync = 0;
  fCueMode = false;
  DoSetPosition(iPosition);
  fCueModePosition.store(AudioChannelSeconds2Bytes(fChannel, iPosition), std::memory_order_relaxed);
  // The loop is 0.1 s long: cueing at 30 s plays from 30 to 30.1 s and jumps back.
  fCueModeSync =
      AudioChannelSetSync(fChannel, astPos | astMixtime, AudioChannelSeconds2Bytes(fChannel, iPosition + 0.1),
                          CueModeSyncProc, this);
  DoStart();
  fCueMode = true;
}

// The channel is neither stopped nor moved; with the sync gone it is just no longer sent back.
void TBaseBassCueableSource::CueModeOff() {
  TUpdateGuard guard(*this);
  if (fCueModeSync != 0) AudioChannelRemoveSync(fChannel, fCueModeSync);
  fCueModeSync = 0;
  fCueMode = false;
}

void TBaseBassCueableSource::SetCueOffset(double iValue) {
  TUpdateGuard guard(*this);
  fCueOffset = iValue;
  // Places the markers anew because the offset now differs from fLastCueOffset. If the source is
  // not ready yet, that difference remains and the next item message acts on it. The marker list
  // is not covered by that pass and follows separately.
  DoProcessItemMessage(nullptr);
  PlaceCueDataSyncs();
}

void TBaseBassCueableSource::SetCueData(const Ref<ICueData>& iValue) {
  TUpdateGuard guard(*this);
  TBaseBassSource::SetCueData(iValue);
  PlaceCueDataSyncs();
}

void TBaseBassCueableSource::RemoveCueDataSyncs() {
  for (const TCueSync& cue : fCueSyncs)
    if (cue.Sync != 0) RemoveTimelineSync(cue.Sync);
  fCueSyncs.clear();
}

void TBaseBassCueableSource::PlaceCueDataSyncs() {
  RemoveCueDataSyncs();
  // Without a channel there is nothing to convert or place; PrepareChannel comes back here through
  // PlaceTimelineSyncs.
  if (fChannel == 0) return;
  for (int i = 0; i < fCueData->GetCount(); ++i) {
    const Ref<ICueDataItem> item = fCueData->GetItem(i);
    const std::int64_t bytes = AudioChannelSeconds2Bytes(fChannel, item->GetPosition() - fCueOffset);
    // A marker before the channel's start never fires.
    const TAudioHandle sync =
        bytes < 0 ? 0 : PlaceTimelineSync(astPos, bytes, CueSyncProc, fCallbackInfo.get());
    fCueSyncs.push_back({item, sync});
  }
}

// All marker-list syncs share one user value, so the handle alone identifies the item. Entries
// without a sync hold 0, hence the test for it, and a handle that has been replaced in the
// meantime finds no match and is dropped.
void TBaseBassCueableSource::CueSyncPassed(TAudioHandle iSync) {
  for (const TCueSync& cue : fCueSyncs)
    if (cue.Sync == iSync && iSync != 0) {
      HandleCuePoint(cue.Item);
      return;
    }
}

void TBaseBassCueableSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseBassSource::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == QStringLiteral("LIST_CHANGE") &&
      iMessage->GetSender() == fCueData->GetObjectID()) {
    // The syncs are tied to the items as they were, so any change of the list rebuilds them all.
    PlaceCueDataSyncs();
    FlushBuffer();
  } else if (iMessage->GetMessageType() == kCheckFileSize) {
    CheckFileSize();
  }
}

void TBaseBassCueableSource::CheckFileSize() {
  std::int64_t size = 0;
  // The first size that differs from the one read in PrepareChannel marks the file as growing;
  // after that the size is no longer read.
  if (!fIsGrowing && fFileSizeChecked && TryGetFileSize(fFileSizeFilename, size) && size != fFileSize)
    fIsGrowing = true;
  if (fIsGrowing && fItem)
    fItem->SetDuration(std::max({fItem->GetDuration(), DoGetDuration(), ChannelPosition()}));
  Instance()->GetMessageDispatcher()->PostMessageDelayed(GetMessageHandle(), kFileSizeCheckMilliseconds,
                                                         MakeRef<TBaseMessage>(kCheckFileSize, 0));
}
