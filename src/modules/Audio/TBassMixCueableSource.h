#pragma once

#include "modules/Audio/IBassMixer.h"
#include "modules/Audio/TBaseBassCueableSource.h"
#include "platform/audio/mixer/MixingMatrix.h"

class IFileData;

// A cueable source that decodes a file (or file data) and plays by being plugged into a playback
// device's mixer: plugging in starts it, unplugging pauses it, and it can move to another mixer
// while it plays. Its time-line syncs are the mixer's, so markers, ends and cue points fire on the
// frame the mixer takes them.
class TBassMixCueableSource : public TBaseBassCueableSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassMixCueableSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                        const QString& iPlaybackDeviceID, const Ref<IBassMixer>& iMixer);
  ~TBassMixCueableSource() override;

  bool GetIsPlaying() override;
  // A moment still ahead, or the Start Next of another mixer source that plays in the same mixer
  // with a Start Next marker ahead of it.
  bool CanStartAt(const TAudioStartTarget& iAt) override;
  bool CanChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  // A move to the mixer it plays in already changes nothing (a scheduled start stays).
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;

  // A source of the same mixer whose scheduled start waits for this one's Start Next (one at a
  // time): it is kept on the frame where the marker fires while the marker moves or this source
  // plugs in anew, and waits paused while the marker has no sync here. False when it cannot start
  // there now.
  bool AddStartNextFollower(TAudioHandle iFollower);
  void RemoveStartNextFollower(TAudioHandle iFollower);

  // Open the channel, once, right after construction (so that the hooks of the whole class run):
  // a local path (a URL, memory or database location raises "Invalid file location type"), or file
  // data. EBassAudio with the layer's error text when the file cannot be opened.
  void OpenURL(const QString& iURL);
  void OpenFileData(const Ref<IFileData>& iData);

protected:
  void DoStart() override;
  // Plugs the channel in paused and has the mixer start it on the target's frame.
  bool DoScheduleStart(const TAudioStartTarget& iAt) override;
  void DoCancelScheduledStart() override;
  void DoPause() override;
  void DoStop() override;
  TTimeValue ChannelPosition() override;
  void DoSetPosition(TTimeValue iValue) override;
  void PrepareChannel() override;
  void ChannelEnded() override;
  void StartNextSyncPlaced() override;
  TAudioHandle PlaceTimelineSync(std::uint32_t iType, std::int64_t iParam, TAudioSyncProc iProc,
                                 void* iUser) override;
  void RemoveTimelineSync(TAudioHandle iSync) override;

  // The channel the decoder made; a tempo source puts its stage on it here.
  virtual void ChannelCreated() {}

  // Into the mixer (counted as its source unless it waits, paused, for a scheduled start) and out
  // of it.
  void PlugIn(bool iWaiting = false);
  void Unplug();
  // Whether unplugging takes the channel back to the frame the mixer took last: a decoding
  // channel has decoded ahead of it.
  virtual bool RewindsWhenUnplugged() const { return true; }

  Ref<IBassMixer> fMixer;
  bool fPluggedIn = false;
  std::uint32_t fFlags = 0;
  std::uint32_t fMatrixFlags = 0;
  TMixMatrix fMatrix;

private:
  // Whether it plays in the mixer whose channel that is.
  bool PlaysIn(TAudioHandle iMixerChannel);
  bool ArmStartNextFollower();
  void LeaveLeader();

  bool fCountedInMixer = false;
  // Whose Start Next a scheduled start waits for, and whose scheduled start waits for this one's.
  Ref<TBassMixCueableSource> fLeader;
  TAudioHandle fStartNextFollower = 0;
  // The moment a scheduled start without a leader waits for.
  TDateTime fScheduledMoment = 0;
};
