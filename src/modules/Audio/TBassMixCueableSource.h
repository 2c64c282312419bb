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
  // A moment still ahead, or a point of another mixer source that plays in the same mixer and has
  // not reached it: a Start Next marker ahead, or the end of a playback that does not loop.
  bool CanStartAt(const TAudioStartTarget& iAt) override;
  bool CanChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  // A move to the mixer it plays in already changes nothing (a scheduled start stays).
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;

  // A source of the same mixer whose scheduled start waits for a point of this one (one at a
  // time): it is kept on the frame where the Start Next marker fires, or where this playback ends
  // (at Cue Out, where this source then stops, or at the end of its audio), while the marker
  // moves or this source plugs in anew, and waits paused while the point is not there. False when
  // it cannot start there now.
  bool AddFollower(TAudioHandle iFollower, TLeaderPoint iPoint);
  void RemoveFollower(TAudioHandle iFollower);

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
  void MarkerSyncPlaced(TCuePositionType iKind) override;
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
  // Whether its playback has yet to reach the point.
  bool IsBefore(TLeaderPoint iPoint);
  bool ArmFollower();
  void LeaveLeader();
  // Lets the plugged-in channel play from the frame heard now.
  void BeginNow();

  bool fCountedInMixer = false;
  // Whose point a scheduled start waits for, and whose scheduled start waits for a point of this
  // one.
  Ref<TBassMixCueableSource> fLeader;
  TAudioHandle fFollower = 0;
  TLeaderPoint fFollowerPoint = lptStartNext;
  // The moment a scheduled start without a leader waits for.
  TDateTime fScheduledMoment = 0;
};
