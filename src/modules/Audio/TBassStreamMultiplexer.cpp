/*
 * Lays playlist entries out on the time line of one mixer channel. Construction opens a channel
 * per wanted entry, reads the timing with SyncInfo and plugs the channels in with
 * ResetAllChannels, which is also the way to seek. PlugIn turns an entry's times into a delay, a
 * length and an envelope position. Audio syncs only post messages; DoProcessMessage later turns
 * these into start, stop and end reports. The Playing flag of each entry keeps those reports
 * paired, also across pause and resume.
 */
#include "modules/Audio/TBassStreamMultiplexer.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassAudioModule.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TEnvelope.h"
#include "Playlist/TFileDataStream.h"
#include "Playlist/TSilenceFileData.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>

namespace {

const QString kMultiplexerEOF = QStringLiteral("MULTIPLEXER_EOF");
const QString kMultiplexerStartSync = QStringLiteral("MULTIPLEXER_STARTSYNC");
const QString kMultiplexerStopSync = QStringLiteral("MULTIPLEXER_STOPSYNC");

QString LastErrorText() {
  return BassErrorToText(AudioErrorGetCode());
}

// Runs in the audio library's callback, so it only posts the channel handle; the entry is looked
// up later, on the message handling.
void StartSyncProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kMultiplexerStartSync, {iChannel});
}

void StopSyncProc(TAudioHandle, TAudioHandle iChannel, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kMultiplexerStopSync, {iChannel});
}

void EndSyncProc(TAudioHandle, TAudioHandle, std::uint32_t, void* iUser) {
  static_cast<const TBassCallbackInfo*>(iUser)->Post(kMultiplexerEOF);
}


}  // namespace

const TInstanceObjectClass& TBassStreamMultiplexer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassStreamMultiplexer, TUpdateObject>(
      QStringLiteral("TBassStreamMultiplexer"), {});
  return info;
}

TBassStreamMultiplexer::TBassStreamMultiplexer(const Ref<IInstanceData>& iInstance, const Ref<IBassMixer>& iMixer,
                                               const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                               bool iFailsafe, const Ref<IMutex>& iSharedLock)
    : TUpdateObject(iInstance),
      fMixer(iMixer),
      fMixerChannel(iMixer->GetChannel()),
      fRegions(iRegions),
      fSplitRegions(iMixer->GetRegionCount() > 1),
      fCallbackInfo(std::make_unique<TBassCallbackInfo>()) {
  if (iSharedLock) SetSharedLock(iSharedLock);
  // Set before Build registers any sync, since the sync procedures post through this object.
  fCallbackInfo->Dispatcher = iInstance->GetMessageDispatcher().Get();
  TUpdateGuard guard(*this);
  try {
    Build(iItems, iFailsafe);
  } catch (...) {
    // No destructor runs for a construction that fails: the entries opened so far go here.
    FreeChannels();
    throw;
  }
}

void TBassStreamMultiplexer::Build(const Ref<IMultiPlaylist>& iItems, bool iFailsafe) {
  {
    TReadGuard itemsGuard(*iItems);
    const int count = iItems->GetCount();
    if (count == 0) throw Exception(Translate("Playlist must not be empty."));
    // Sized once and never resized afterwards, so references and pointers to entries stay valid
    // for the life of the object.
    fInfo.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
      TItemInfo& info = fInfo[std::size_t(k)];
      info.Item = iItems->GetItem(k);
      const Ref<IMultiPlaylistItemMetadata> metadata = iItems->GetMultiMetadata(k);
      info.Offset = metadata->GetOffset();
      // The region is kept in one byte and indexes a byte set, so values outside it are clamped:
      // -1 becomes 0 and 300 becomes 255.
      info.Region = static_cast<std::uint8_t>(std::clamp(metadata->GetRegion(), 0, 255));
      // An entry of another region gets no channel and is never mixed, but it stays in the list
      // and still counts towards the total duration in SyncInfo.
      if (!fRegions.test(info.Region)) {
        info.Duration = info.Item->GetDuration();
        continue;
      }
      try {
        OpenEntry(info, iFailsafe);
      } catch (const Exception& e) {
        // Wraps the cause together with the item's summary, so that the message tells which entry
        // failed.
        throw Exception(FormatText(Translate("Cannot handle item \"%s\": %s"), {info.Item->GetSummary(), e.Message()}));
      }
    }
  }
  // The timing must be known before the channels are plugged in, because PlugIn computes delays
  // and lengths from CueIn and PlayUntil.
  SyncInfo(iItems);
  ResetAllChannels(0);
}

TBassStreamMultiplexer::~TBassStreamMultiplexer() {
  MarkDeleting();
  fCallbackInfo->Ready.store(false, std::memory_order_release);
  // The mixer channel belongs to the mixer and may live on, so the sync that points to
  // fCallbackInfo is taken off it explicitly.
  if (fEndSync != 0) AudioChannelRemoveSync(fMixerChannel, fEndSync);
  FreeChannels();
}

void TBassStreamMultiplexer::FreeChannels() {
  for (TItemInfo& info : fInfo) {
    // Freeing the channel takes it out of the mixer, with its syncs.
    if (info.Channel != 0) AudioStreamFree(info.Channel);
    // A zero handle marks an entry without a channel, so calling this again frees nothing twice.
    info.Channel = 0;
  }
}

// Opens the entry's channel, then measures it. A file can fail in two ways, by a zero handle or by
// an exception from its file data; with iFailsafe both end in silence, without it both throw.
void TBassStreamMultiplexer::OpenEntry(TItemInfo& ioInfo, bool iFailsafe) {
  const Ref<IPlaylistItem>& item = ioInfo.Item;
  auto silence = [&] {
    ioInfo.Channel = BassStreamCreateFileData(
        afsNoBuffer, 0, MakeRef<TFileDataStream>(MakeRef<TSilenceFileData>(Instance(), item->GetDuration())),
        QString());
    if (ioInfo.Channel == 0) throw Exception(FormatText(QStringLiteral("BASS_StreamCreateFile: %s"), {LastErrorText()}));
  };
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item)) {
    // The cue points are searched before playback is prepared, so that SyncInfo already reads the
    // positions found.
    if (item->GetOptions().Contains(pioAutoAutoCue)) item->AutoSearchPositions({ptCueIn, ptFadeOut, ptCueOut});
    QString error;
    try {
      // Prescanning a file of variable bit rate costs time on opening but gives an exact length
      // and exact seeking, on which the cue positions depend.
      ioInfo.Channel = BassStreamCreateFileData(
          afsNoBuffer, item->GetOptions().Contains(pioVBR) ? std::uint32_t(asfPrescan) : 0u,
          MakeRef<TFileDataStream>(file->CreateFileData()), file->GetFilename());
      if (ioInfo.Channel == 0) error = LastErrorText();
    } catch (const Exception& e) {
      // File data that cannot be read counts as a file that cannot be opened.
      if (!iFailsafe) throw;
      error = e.Message();
    }
    if (ioInfo.Channel == 0) {
      if (!iFailsafe) throw Exception(FormatText(QStringLiteral("BASS_StreamCreateFile: %s"), {error}));
      Instance()->GetLogger()->SystemLog(
          lcWarning,
          FormatText(Translate("Error opening item \"%s\": %s. Playing silence instead."), {item->GetSummary(), error}),
          false);
      silence();
    }
  } else if (Supports<ISilencePlaylistItem>(item)) {
    silence();
  } else {
    throw Exception(Translate("Invalid item type"));
  }
  // The length is measured on the opened channel and written back to the item, so the later cue
  // and envelope calculations use the real duration and not a stored one.
  ioInfo.Duration = AudioChannelBytes2Seconds(ioInfo.Channel, AudioChannelGetLength(ioInfo.Channel, apmByte));
  item->SetDuration(ioInfo.Duration);
  // The amplification is set as the channel's own volume, apart from the mixer envelope: 0 dB
  // gives 1.0 and -6 dB about 0.5.
  AudioChannelSetAttribute(ioInfo.Channel, aaVolume, DecibelToLinear(item->GetAmplification()));
  TAudioChannelInfo channelInfo;
  AudioChannelGetInfo(ioInfo.Channel, channelInfo);
  ioInfo.ChannelCount = static_cast<int>(channelInfo.Channels);
}

std::unique_ptr<TMessageQueue> TBassStreamMultiplexer::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  // The handle is stored before Ready is set, both with release order, so a thread that sees Ready
  // with acquire order also sees the handle.
  fCallbackInfo->MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  fCallbackInfo->Ready.store(true, std::memory_order_release);
  return queue;
}

// Only the stored numbers change here. Channels already in the mixer keep their old delay, length
// and envelope until ResetAllChannels plugs them in again.
void TBassStreamMultiplexer::SyncInfo(const Ref<IMultiPlaylist>& iPlaylist) {
  TUpdateGuard guard(*this);
  TReadGuard playlistGuard(*iPlaylist);
  fDuration = 0;
  for (TItemInfo& info : fInfo) {
    const int index = iPlaylist->IndexOf(Ref<IInterface>(info.Item));
    // An entry no longer found in the playlist keeps its last known offset.
    if (index >= 0) info.Offset = iPlaylist->GetMultiMetadata(index)->GetOffset();
    TReadGuard itemGuard(*info.Item);
    info.CueIn = info.Item->GetEffectiveCuePosition(ptCueIn);
    info.FadeOut = info.Item->GetEffectiveCuePosition(ptFadeOut);
    info.CueOut = info.Item->GetEffectiveCuePosition(ptCueOut);
    info.PlayUntil = info.Item->GetFadeEnd();
    // The latest end counts, not the last entry's. An entry at 0 that plays until 180 and one at
    // 170 that plays until 200 give max(180, 370) = 370 seconds.
    fDuration = std::max(fDuration, info.Offset + info.PlayUntil);
  }
}

void TBassStreamMultiplexer::ResetAllChannels(double iNewStartPos) {
  TUpdateGuard guard(*this);
  // PlugIn measures every entry against this value, so it is set before the entries go back in.
  fStartPosTV = iNewStartPos;
  for (const TItemInfo& info : fInfo)
    if (info.Channel != 0 && AudioMixerChannelGetMixer(info.Channel) != 0) AudioMixerChannelRemove(info.Channel);
  // The old end sync goes before the position is changed and the event reset; a new one is set
  // once the entries are in place.
  if (fEndSync != 0) AudioChannelRemoveSync(fMixerChannel, fEndSync);
  fEndSync = 0;
  // The mixer's time line starts anew at once (its reader, a device mixer, takes the seek when it
  // next pulls), so that the entries' start delays count from 0.
  AudioMixerStreamSetPosition(fMixerChannel, 0);
  fEnded.ResetEvent();
  for (TItemInfo& info : fInfo)
    if (info.Channel != 0) PlugIn(info);
  // Read after the entries are in, as the mixer position in bytes that stands for fStartPosTV.
  fStartChannelPos = AudioChannelGetPosition(fMixerChannel, apmByte);
  fEndSync = AudioChannelSetSync(fMixerChannel, astEnd, 0, EndSyncProc, fCallbackInfo.get());
  // The new start syncs will report the entries, so a PlaybackStarted that follows a seek must not
  // report them from the paused state.
  fPaused = false;
}

// Places one entry relative to fStartPosTV. Take Offset 100, CueIn 2 and PlayUntil 60. A start at
// 90 lies before it: delay 12, length 58. A start at 120 lies inside it: the channel is sought to
// 20 and plays 40 without delay. A start at 160 lies past it, so it stays out of the mixer.
void TBassStreamMultiplexer::PlugIn(TItemInfo& ioInfo) {
  TMixMatrix matrix;
  std::uint32_t flags = 0;
  // A mixer with a single region receives every entry in region 0, whatever region the playlist
  // gives it.
  GetRegionMatrix(*fMixer, ioInfo.Channel, fSplitRegions ? ioInfo.Region : 0, matrix, flags);
  // The syncs went with the channel when it left the mixer.
  ioInfo.StartSync = ioInfo.StopSync = 0;
  const double start = fStartPosTV;
  // Delay, length and envelope positions are counted in bytes of the mixer's format, while seeking
  // within the entry uses bytes of its own channel. The two must not be exchanged when the formats
  // differ.
  auto mixerBytes = [&](double iSeconds) { return AudioChannelSeconds2Bytes(fMixerChannel, iSeconds); };
  double envelopePosition = 0;
  bool added = false;
  if (ioInfo.Offset + ioInfo.CueIn > start) {
    AudioChannelSetPosition(ioInfo.Channel, AudioChannelSeconds2Bytes(ioInfo.Channel, ioInfo.CueIn), apmByte);
    if (!AudioMixerStreamAddChannelEx(fMixerChannel, ioInfo.Channel, flags | mifPause,
                                      mixerBytes(ioInfo.Offset + ioInfo.CueIn - start),
                                      mixerBytes(ioInfo.PlayUntil - ioInfo.CueIn)))
      throw Exception(FormatText(QStringLiteral("BASS_Mixer_StreamAddChannelEx: %s"), {LastErrorText()}));
    envelopePosition = ioInfo.CueIn;
    added = true;
  } else if (ioInfo.Offset + ioInfo.PlayUntil > start) {
    const double within = start - ioInfo.Offset;
    AudioChannelSetPosition(ioInfo.Channel, AudioChannelSeconds2Bytes(ioInfo.Channel, within), apmByte);
    if (!AudioMixerStreamAddChannelEx(fMixerChannel, ioInfo.Channel, flags | mifPause, 0,
                                      mixerBytes(ioInfo.PlayUntil - within)))
      throw Exception(FormatText(QStringLiteral("BASS_Mixer_StreamAddChannel: %s"), {LastErrorText()}));
    envelopePosition = within;
    added = true;
  }
  // The channel stays open, so a later reset to an earlier position can plug it in again.
  if (!added) return;
  // Added paused, so that no frame is mixed before the envelope, the matrix and the syncs are set.
  ApplyEnvelope(ioInfo);
  // Envelope nodes are counted from the start of the item, not from where it begins to sound.
  // Without this step an entry that starts at 20 seconds would play with the volume meant for its
  // beginning.
  if (ioInfo.HasEnvelope &&
      !AudioMixerChannelSetEnvelopePos(ioInfo.Channel, ameVolume, mixerBytes(envelopePosition)))
    throw Exception(FormatText(QStringLiteral("BASS_Mixer_SetEnvelopePos: %s"), {LastErrorText()}));
  // A matrix can be set only on a channel that is already in the mixer, which is why it follows
  // the adding.
  if (flags & mifMatrix) AudioMixerChannelSetMatrix(ioInfo.Channel, matrix.data());
  // The sync sits on the position the channel was just sought to, so it reports the first frame
  // that is really mixed, after any delay.
  ioInfo.StartSync = AudioMixerChannelSetSync(ioInfo.Channel, astPos,
                                              AudioChannelGetPosition(ioInfo.Channel, apmByte), StartSyncProc,
                                              fCallbackInfo.get());
  // The entry's length ends it at its fade end (or its file ends before): its end in the mixer is
  // its stop, on the frame where it stops.
  ioInfo.StopSync = AudioMixerChannelSetSync(ioInfo.Channel, astEnd, 0, StopSyncProc, fCallbackInfo.get());
  // Clears the pause flag as the last step; from here on the entry can sound.
  AudioMixerChannelFlags(ioInfo.Channel, 0, mifPause);
}

// Merges the item's own volume envelope with its fade-in and fade-out and hands the result to the
// mixer as linear nodes. Points are in dB, where 0 leaves the level alone and -999 is practically
// silence.
void TBassStreamMultiplexer::ApplyEnvelope(TItemInfo& ioInfo) {
  const Ref<IPlaylistItem>& item = ioInfo.Item;
  TTimeValueArray positions;
  TSingleArray values;
  double duration = 0;
  {
    TReadGuard guard(*item);
    duration = item->GetDuration();
    Ref<IEnvelope> envelope = item->GetVolumeEnvelope();
    const double cueIn = item->GetEffectiveCuePosition(ptCueIn);
    const double fadeIn = item->GetEffectiveCuePosition(ptFadeIn);
    const double fadeOut = item->GetEffectiveCuePosition(ptFadeOut);
    // With cue-in at 1 and fade-in at 3 the entry is silent up to second 1 and reaches full level
    // at second 3. Equal positions mean no fade, and nothing is merged.
    if (cueIn < fadeIn) {
      const Ref<TEnvelope> fade = MakeRef<TEnvelope>(Instance(), 0.0f, 0.0f);
      fade->AddPoint(0, -999, {});
      fade->AddPoint(cueIn, -999, {});
      fade->AddPoint(fadeIn, 0, {});
      envelope = envelope->Merge(fade, duration);
    }
    // A fade-out position of 0 or one behind the end adds no fade. Otherwise the level falls until
    // the fade end and stays silent up to the item's duration.
    if (fadeOut > 0 && fadeOut <= duration) {
      const Ref<TEnvelope> fade = MakeRef<TEnvelope>(Instance(), 0.0f, 0.0f);
      fade->AddPoint(fadeOut, 0, {});
      fade->AddPoint(item->GetFadeEnd(), -999, {});
      fade->AddPoint(duration, -999, {});
      envelope = envelope->Merge(fade, duration);
    }
    envelope->GetSortedPoints(positions, values);
  }
  if (positions.empty()) {
    // Passing no nodes removes the envelope, and the cleared flag tells PlugIn not to set an
    // envelope position.
    AudioMixerChannelSetEnvelope(ioInfo.Channel, ameVolume, nullptr, 0);
    ioInfo.HasEnvelope = false;
    return;
  }
  auto mixerBytes = [&](double iSeconds) {
    return std::max<std::int64_t>(0, AudioChannelSeconds2Bytes(fMixerChannel, iSeconds));
  };
  // Full level at the start and at the duration frames the points, so the envelope covers the
  // whole item even if its own points do not.
  std::vector<TAudioMixerNode> nodes{{0, 1.0f}};
  for (std::size_t i = 0; i < positions.size(); ++i)
    nodes.push_back({mixerBytes(positions[i]), DecibelToLinear(values[i])});
  nodes.push_back({mixerBytes(duration), 1.0f});
  // A point at position 0 replaces the default start node, and likewise one at the duration
  // replaces the default end node. Otherwise two nodes would share a position and the default
  // level could win over the wanted one. The size test keeps at least two nodes.
  if (nodes.size() > 2 && nodes[1].Position == 0) nodes.erase(nodes.begin());
  if (nodes.size() > 2 && nodes[nodes.size() - 2].Position == nodes.back().Position) nodes.pop_back();
  if (!AudioMixerChannelSetEnvelope(ioInfo.Channel, ameVolume, nodes.data(), static_cast<int>(nodes.size())))
    throw Exception(LastErrorText());
  ioInfo.HasEnvelope = true;
}

void TBassStreamMultiplexer::EntryStarted(TItemInfo& ioInfo) {
  // Start reports can come from a sync and from a resume; only the first one while the entry is
  // silent gets through. The flag changes before the handler runs, so a nested call does not
  // report twice.
  if (ioInfo.Playing) return;
  ioInfo.Playing = true;
  if (fOnItemStarted) fOnItemStarted(*this, ioInfo.Item, ioInfo.Region);
}

void TBassStreamMultiplexer::EntryStopped(TItemInfo& ioInfo) {
  // An entry that was never reported as started is not reported as stopped, so the sync at the
  // end, a pause and StopAll can overlap without double reports.
  if (!ioInfo.Playing) return;
  ioInfo.Playing = false;
  if (fOnItemStopped) fOnItemStopped(*this, ioInfo.Item);
}

// Entries outside the wanted regions all hold handle 0, so 0 must never match. A message for an
// unknown channel gives null and is dropped by the caller.
TBassStreamMultiplexer::TItemInfo* TBassStreamMultiplexer::FindChannel(TAudioHandle iChannel) {
  for (TItemInfo& info : fInfo)
    if (info.Channel == iChannel && iChannel != 0) return &info;
  return nullptr;
}

void TBassStreamMultiplexer::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kMultiplexerEOF) {
    // Set before the message goes out, so an observer that asks GetEnded in response already gets
    // true.
    fEnded.SetEvent();
    SendMessage(kStreamMultiplexerEOF);
  } else if (type == kMultiplexerStartSync) {
    if (TItemInfo* info = FindChannel(iMessage->GetData(0).toUInt())) EntryStarted(*info);
  } else if (type == kMultiplexerStopSync) {
    if (TItemInfo* info = FindChannel(iMessage->GetData(0).toUInt())) EntryStopped(*info);
  }
}

void TBassStreamMultiplexer::PlaybackPaused() {
  TUpdateGuard guard(*this);
  for (TItemInfo& info : fInfo) {
    // Remembered before EntryStopped clears Playing; PlaybackStarted reports exactly these entries
    // again.
    info.PlayingWhenPaused = info.Playing;
    EntryStopped(info);
  }
  fPaused = true;
}

void TBassStreamMultiplexer::PlaybackStarted() {
  TUpdateGuard guard(*this);
  // Without a preceding pause, or after a reset, there is nothing to repeat.
  if (!fPaused) return;
  for (TItemInfo& info : fInfo)
    if (info.PlayingWhenPaused) EntryStarted(info);
  fPaused = false;
}

void TBassStreamMultiplexer::StopAll() {
  TUpdateGuard guard(*this);
  // Unlike a pause this does not record which entries were playing, and the channels themselves
  // stay in the mixer.
  for (TItemInfo& info : fInfo) EntryStopped(info);
}

TBassStreamMultiplexer::TItemInfo TBassStreamMultiplexer::GetItemInfo(int iIndex) {
  TReadGuard guard(*this);
  // Returns a copy, so the caller can read it after the lock is gone. An index out of range
  // throws; a negative one turns into a huge unsigned value and throws as well.
  return fInfo.at(std::size_t(iIndex));
}

int TBassStreamMultiplexer::GetItemCount() {
  // Needs no lock, as the number of entries is fixed during construction.
  return static_cast<int>(fInfo.size());
}

double TBassStreamMultiplexer::GetDuration() {
  return ReadLocked(fDuration);
}

double TBassStreamMultiplexer::GetStartPosition() {
  return ReadLocked(fStartPosTV);
}

std::int64_t TBassStreamMultiplexer::GetStartChannelPos() {
  return ReadLocked(fStartChannelPos);
}

bool TBassStreamMultiplexer::GetEnded() {
  TReadGuard guard(*this);
  return fEnded.IsSet();
}

bool TBassStreamMultiplexer::WaitForEnd(std::uint32_t iMilliseconds) {
  return fEnded.WaitFor(iMilliseconds);
}
