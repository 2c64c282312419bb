/*
 * Plays a whole multi-playlist as one source: a decoding mixer of its own carries the entries, the
 * multiplexer plugs them in along the time line, and that mixer is plugged into the device's mixer
 * for output. Start, pause and stop go to the multiplexer as well as to the plugged channel, and
 * seeks, loops and playlist changes meet in Reposition. The multiplexer reports real starts and
 * stops of entries back here, where log tickets, action lists and the dynamic title follow from
 * them. It shares this source's mutex.
 */
#include "modules/Audio/TBassMultiAudioSource.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/TBassMixer.h"
#include "Playlist/IActionList.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>

const TInstanceObjectClass& TBassMultiAudioSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMultiAudioSource, TBassMixCueableSource>(
      QStringLiteral("TBassMultiAudioSource"), {});
  return info;
}

TBassMultiAudioSource::TBassMultiAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                             const QString& iPlaybackDeviceID, const Ref<IMultiPlaylist>& iItems,
                                             const TByteSet& iRegions, const Ref<IBassMixer>& iMixer,
                                             bool iFailsafe)
    // Without an item of its own (a mix that no container item stands for) the source plays as a
    // silence item, so that its handlers, players and logs always have an item to ask.
    : TBassMixCueableSource(iInstance, iItem ? iItem : CreateSilencePlaylistItem(iInstance), iPlaybackDeviceID,
                            iMixer) {
  Build(iMixer->GetChannelCount(), iItems, iRegions, iFailsafe);
}

TBassMultiAudioSource::TBassMultiAudioSource(const Ref<IInstanceData>& iInstance,
                                             const Ref<IPlaylistItem>& iItem,
                                             const QString& iPlaybackDeviceID,
                                             const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                             const Ref<IBassNativePhysicalPlaybackDevice>& iPhysicalDevice,
                                             int iSpeakers, std::uint32_t iFlags, bool iFailsafe)
    : TBassMixCueableSource(iInstance, iItem ? iItem : CreateSilencePlaylistItem(iInstance), iPlaybackDeviceID,
                            InterfaceCast<IBassMixerProvider>(iPhysicalDevice)->GetMixer(0)),
      fPhysicalDevice(iPhysicalDevice),
      fSpeakers(iSpeakers) {
  // Has to precede Build, which creates the mixer channel with these flags.
  fFlags = iFlags;
  Build(2, iItems, iRegions, iFailsafe);
}

// Shared by both constructors. The order matters: the channel is wrapped as a mixer, the
// multiplexer is built on that wrapper, its handlers are set, and only then is the routing into
// the device's mixer prepared.
void TBassMultiAudioSource::Build(int iChannels, const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                  bool iFailsafe) {
  TUpdateGuard guard(*this);
  fChannel =
      AudioMixerStreamCreate(fMixer->GetSamplerate(), iChannels, fFlags | asfDecode | asfFloat | mxfEnd);
  if (fChannel == 0)
    throw Exception(FormatText(QStringLiteral("BASS_Mixer_StreamCreate: %s"), {BassErrorToText(AudioErrorGetCode())}));
  // A speaker pair is one region; otherwise the regions of the device's mixer are taken over, so
  // that entries can be routed by region inside this one.
  fChannelMixer = MakeRef<TBassMixer>(Instance(), fChannel, fPhysicalDevice ? 1 : fMixer->GetRegionCount());
  fMultiplexer =
      MakeRef<TBassStreamMultiplexer>(Instance(), fChannelMixer, iItems, iRegions, iFailsafe, Mutex());
  // The handlers capture this without owning it, which is why the destructor sets them back to
  // null before the multiplexer is let go.
  fMultiplexer->SetOnItemStarted(
      [this](TBassStreamMultiplexer&, const Ref<IPlaylistItem>& iStarted, std::uint8_t iRegion) {
        ItemStarted(iStarted, iRegion);
      });
  fMultiplexer->SetOnItemStopped(
      [this](TBassStreamMultiplexer&, const Ref<IPlaylistItem>& iStopped) { ItemStopped(iStopped); });
  PrepareChannel();
}

TBassMultiAudioSource::~TBassMultiAudioSource() {
  MarkDeleting();
  if (fPluggedIn) Unplug();
  if (fMultiplexer) {
    // Runs while the handlers are still set, so that stops reported from here can still reach
    // ItemStopped.
    fMultiplexer->StopAll();
    fMultiplexer->SetOnItemStarted(nullptr);
    fMultiplexer->SetOnItemStopped(nullptr);
  }
  // The mixer goes first and lets go of the entries, so that freeing them releases their streams
  // (and the file data behind them) at once.
  if (fChannel != 0) AudioStreamFree(fChannel);
  fChannel = 0;
  fMultiplexer = nullptr;
  fLoggingTickets.clear();
  fChannelMixer = nullptr;
}

void TBassMultiAudioSource::PrepareChannel() {
  TBaseBassCueableSource::PrepareChannel();
  fMatrix.clear();
  fMatrixFlags = 0;
  // Direct access: the stereo mixer goes onto its speaker pair of the output (a mono output takes
  // its downmix).
  if (fPhysicalDevice) {
    const int offset = SpeakerPairOffset(fSpeakers);
    // The pair must fit whole: offset 2 needs at least 4 channels. A mono output fails even for
    // offset 0 (1 < 2) and takes the region matrix instead.
    if (fMixer->GetChannelCount() >= offset + 2) {
      fMatrix = SubMixerMatrix(fMixer->GetChannelCount(), offset, 2);
      fMatrixFlags = mifMatrix;
    } else {
      GetRegionMatrix(*fMixer, fChannel, 0, fMatrix, fMatrixFlags);
    }
  }
  // Otherwise the source's mixer has the device mixer's channels and regions, and the entries are
  // routed into their regions inside it: it plays into the device mixer channel for channel.
}

void TBassMultiAudioSource::ChangeDevices(const TPlaybackDeviceArray& iDevices) {
  TBaseAudioSource::ChangeDevices(iDevices);
}

void TBassMultiAudioSource::DoStart() {
  // Plugged in with no start waiting means it plays already. With a scheduled start the call goes
  // on, so that the start can happen now.
  if (fPluggedIn && !fStartScheduled) return;
  fMultiplexer->PlaybackStarted();
  TBassMixCueableSource::DoStart();
}

void TBassMultiAudioSource::DoCancelScheduledStart() {
  fMultiplexer->PlaybackPaused();
  TBassMixCueableSource::DoCancelScheduledStart();
}

// The time-line position survives a pause, since neither the entries nor the cue offset are reset;
// DoStop adds exactly that.
void TBassMultiAudioSource::DoPause() {
  fMultiplexer->PlaybackPaused();
  if (fPluggedIn) Unplug();
}

void TBassMultiAudioSource::DoStop() {
  if (IsDeleting()) return;
  DoPause();
  fMultiplexer->ResetAllChannels(0);
  SetCueOffset(0);
  fLastStartedItem = nullptr;
}

// The single path for seeks, loops and playlist changes. Playback is paused while the entries are
// laid out and resumed only if the source was plugged in, so a paused source stays paused at the
// new position. Negative positions count as 0.
void TBassMultiAudioSource::Reposition(TTimeValue iPosition, const Ref<IMultiPlaylist>& iPlaylist) {
  TUpdateGuard guard(*this);
  // The mix is laid out anew: a start that waits is cancelled (its owner starts it when due).
  CancelScheduledStart();
  const bool playing = fPluggedIn;
  if (playing) DoPause();
  fLastStartedItem = nullptr;
  // The new list goes in before the reset, which then places the entries from it; without a list
  // the present entries are placed again.
  if (iPlaylist) fMultiplexer->SyncInfo(iPlaylist);
  fMultiplexer->ResetAllChannels(std::max(0.0, iPosition));
  SetCueOffset(std::max(0.0, iPosition));
  if (playing) DoStart();
}

void TBassMultiAudioSource::DoSetPosition(TTimeValue iValue) {
  Reposition(iValue, nullptr);
}

void TBassMultiAudioSource::SyncPlaylist(const Ref<IMultiPlaylist>& iPlaylist) {
  TUpdateGuard guard(*this);
  // The position is read while the old list is still in force, then carried over to the new one.
  Reposition(DoGetPosition(), iPlaylist);
}

// The channel's own position does not start at 0 after each seek, so the multiplexer keeps the
// channel position that belongs to its start position. With a start position of 60 s, a channel at
// 12 s and a start mark at 10 s, the result is 60 + 12 - 10 = 62 s.
TTimeValue TBassMultiAudioSource::DoGetPosition() {
  TReadGuard guard(*this);
  return fMultiplexer->GetStartPosition() + ChannelPosition() -
         AudioChannelBytes2Seconds(fChannel, fMultiplexer->GetStartChannelPos());
}

TTimeValue TBassMultiAudioSource::DoGetDuration() {
  return fMultiplexer->GetDuration();
}

void TBassMultiAudioSource::WithOptions(const TAudioSourceOptions& iValue) {
  // The base call comes first, so that whatever it stores in AutoLoop is overridden below.
  TBassMixCueableSource::WithOptions(iValue);
  // Looping starts the whole mix again at its end (ChannelEnded), not the channel by itself.
  fCallbackInfo->AutoLoop.store(false, std::memory_order_relaxed);
}

void TBassMultiAudioSource::ChannelEnded() {
  if (fOptions.Contains(asoLoop)) {
    // Returns without the base handling, so a looping mix is not treated as ended; the seek
    // resumes playback because the source is still plugged in.
    DoSetPosition(0);
    return;
  }
  TBassMixCueableSource::ChannelEnded();
}

QString TBassMultiAudioSource::DoGetDynamicTitle() {
  if (!fLastStartedItem) return {};
  // The display title as the text templates form it: "title - artist", or the title alone.
  const QString artist = fLastStartedItem->GetArtist();
  const QString title = fLastStartedItem->GetTitle();
  return artist.isEmpty() ? title : QStringLiteral("%1 - %2").arg(title, artist);
}

TTimeValue TBassMultiAudioSource::GetItemOffset(int iIndex) {
  TReadGuard guard(*this);
  return fMultiplexer->GetItemInfo(iIndex).Offset;
}

// Looks back from the current position, not from the first argument. With entries starting at 100
// and 200, a position of 150 and iBefore 5, the result is 95. The comparison is strict, so a call
// made exactly at 100 goes on to the entry before, or to 0 when there is none.
TTimeValue TBassMultiAudioSource::FindPreviousOffset(TTimeValue, TTimeValue iBefore) {
  TUpdateGuard guard(*this);
  const double position = DoGetPosition();
  double found = 0;
  for (int i = 0; i < fMultiplexer->GetItemCount(); ++i) {
    const TBassStreamMultiplexer::TItemInfo info = fMultiplexer->GetItemInfo(i);
    const double start = info.Offset + info.CueIn;
    if (start > 0 && start < position) found = std::max(found, start);
  }
  return std::max(0.0, found - iBefore);
}

// The counterpart of FindPreviousOffset: with starts at 100 and 200, a position of 150 and iBefore
// 5 it gives 195. When no entry starts later, the mix's duration takes the place of a start, so a
// duration of 300 gives 295.
TTimeValue TBassMultiAudioSource::FindNextOffset(TTimeValue, TTimeValue iBefore) {
  TUpdateGuard guard(*this);
  const double position = DoGetPosition();
  const double duration = fMultiplexer->GetDuration();
  double found = duration;
  for (int i = 0; i < fMultiplexer->GetItemCount(); ++i) {
    const TBassStreamMultiplexer::TItemInfo info = fMultiplexer->GetItemInfo(i);
    const double start = info.Offset + info.CueIn;
    if (start > position && start < duration) found = std::min(found, start);
  }
  return std::max(0.0, found - iBefore);
}

void TBassMultiAudioSource::ItemStarted(const Ref<IPlaylistItem>& iItem, std::uint8_t iRegion) {
  fLastStartedItem = iItem;
  // Logging can be switched off for one entry by its own options, or for the whole mix by those of
  // the source's item.
  if (fOptions.Contains(asoLogging) && !iItem->GetOptions().Contains(pioNoLogging) &&
      !ItemOptions().Contains(pioNoLogging)) {
    const Ref<ILoggingTicket> ticket = Instance()->GetLogger()->StartLog(iItem, iRegion, fPlaybackDeviceID);
    const auto found = std::find_if(fLoggingTickets.begin(), fLoggingTickets.end(),
                                    [&](const auto& iEntry) { return iEntry.first == iItem; });
    // One ticket is kept per item: an item that starts again replaces its ticket rather than
    // adding a second, so ItemStopped finds at most one.
    if (found != fLoggingTickets.end())
      found->second = ticket;
    else
      fLoggingTickets.emplace_back(iItem, ticket);
  }
  if (fOptions.Contains(asoWorkActionLists)) iItem->GetStartActions()->ExecuteAsync(0, 0);
}

// Tickets are dropped without asking for asoLogging, so that an entry logged at its start is
// closed even if the option was cleared in between.
void TBassMultiAudioSource::ItemStopped(const Ref<IPlaylistItem>& iItem) {
  // Dropping the ticket ends the item's log entry.
  std::erase_if(fLoggingTickets, [&](const auto& iEntry) { return iEntry.first == iItem; });
  if (fOptions.Contains(asoWorkActionLists)) iItem->GetStopActions()->ExecuteAsync(0, 0);
}
