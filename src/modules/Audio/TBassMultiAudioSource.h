#pragma once

#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassMixCueableSource.h"
#include "modules/Audio/TBassStreamMultiplexer.h"
#include "Playlist/AudioEngineServices.h"

#include <utility>
#include <vector>

class ILoggingTicket;

// A source that plays the entries of a multi-playlist, each at its offset, as one channel: a mixer
// of its own (the multiplexer's) plugged into the device's mixer. Seeks plug every entry in anew
// at the new time-line position; the end is the end of the last entry (or, with asoLoop, a new
// start at 0). Each entry is logged, and runs its actions, from its real start to its real stop.
class TBassMultiAudioSource : public TBassMixCueableSource, public virtual IMultiAudioSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Plays into iMixer (its channels whole: each entry goes to its own region of it when it has
  // several). Without iItem the source's item is a new silence item. Raises what the multiplexer
  // raises, and "BASS_Mixer_StreamCreate: %s".
  TBassMultiAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                        const QString& iPlaybackDeviceID, const Ref<IMultiPlaylist>& iItems,
                        const TByteSet& iRegions, const Ref<IBassMixer>& iMixer, bool iFailsafe);
  // Plays on speaker pair iSpeakers of an output (direct access): a stereo mixer of the output's
  // rate, made with iFlags, routed onto the pair of the output's mixer, which stays open while the
  // source lives.
  TBassMultiAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                        const QString& iPlaybackDeviceID, const Ref<IMultiPlaylist>& iItems,
                        const TByteSet& iRegions,
                        const Ref<IBassNativePhysicalPlaybackDevice>& iPhysicalDevice, int iSpeakers,
                        std::uint32_t iFlags, bool iFailsafe);
  ~TBassMultiAudioSource() override;

  TAudioSourceCapabilities GetCapabilities() override { return {ascCueable, ascLoop, ascDynamicTitle}; }
  bool CanChangeDevices(const TPlaybackDeviceArray&) override { return false; }
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;

  TTimeValue FindPreviousOffset(TTimeValue iFrom, TTimeValue iBefore) override;
  TTimeValue FindNextOffset(TTimeValue iFrom, TTimeValue iBefore) override;
  TTimeValue GetItemOffset(int iIndex) override;
  void SyncPlaylist(const Ref<IMultiPlaylist>& iPlaylist) override;

  TBassStreamMultiplexer& Multiplexer() { return *fMultiplexer; }

protected:
  void DoStart() override;
  void DoCancelScheduledStart() override;
  void DoPause() override;
  void DoStop() override;
  void DoReset() override { DoSetPosition(0); }
  void WithOptions(const TAudioSourceOptions& iValue) override;
  TTimeValue DoGetDuration() override;
  TTimeValue DoGetPosition() override;
  void DoSetPosition(TTimeValue iValue) override;
  QString DoGetDynamicTitle() override;
  void PrepareChannel() override;
  void ChannelEnded() override;
  bool RewindsWhenUnplugged() const override { return false; }

private:
  // Makes the source's mixer of iChannels and the multiplexer on it.
  void Build(int iChannels, const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions, bool iFailsafe);
  // Plugs the entries in anew at iPosition, pausing and resuming around it when playing.
  void Reposition(TTimeValue iPosition, const Ref<IMultiPlaylist>& iPlaylist);
  void ItemStarted(const Ref<IPlaylistItem>& iItem, std::uint8_t iRegion);
  void ItemStopped(const Ref<IPlaylistItem>& iItem);

  // Direct access: the output and its speaker pair.
  Ref<IBassNativePhysicalPlaybackDevice> fPhysicalDevice;
  int fSpeakers = 0;
  Ref<IBassMixer> fChannelMixer;
  Ref<TBassStreamMultiplexer> fMultiplexer;
  Ref<IPlaylistItem> fLastStartedItem;
  std::vector<std::pair<Ref<IPlaylistItem>, Ref<ILoggingTicket>>> fLoggingTickets;
};
