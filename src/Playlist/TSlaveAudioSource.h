#pragma once

#include "Playlist/TSilenceAudioSource.h"

#include <set>
#include <vector>

using TAudioSourceArray = std::vector<Ref<IAudioSource>>;

// Real sources (its slaves) driven by the silence clock: what streams, live feeds and containers
// playing in several regions hand to the player. The wrapper has the item's duration, its cue
// positions and markers, fades and a sure end; every command of the player goes on to every slave,
// in slave order. It ends at its duration or once every slave has reported its end since the last
// start, whichever comes first, and always stops the slaves before it reports.
class TSlaveAudioSource : public TSilenceAudioSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TSlaveAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                    const QString& iPlaybackDeviceID, TTimeValue iDuration, TAudioSourceArray iSlaves);
  ~TSlaveAudioSource() override;

  // ascCueable, and ascDynamicTitle when the first slave has it.
  TAudioSourceCapabilities GetCapabilities() override;
  // Whether every slave can.
  bool CanChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  // The levels of every slave that has levels, one after another.
  void GetLevels(TLevelArray& oLevels) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoStart() override;
  void DoPause() override;
  void DoStop() override;
  void DoFadeOut(TTimeValue iDuration) override;
  void DoSetVolume(float iValue) override;
  // The slaves get the options without asoLoop.
  void WithOptions(const TAudioSourceOptions& iValue) override;
  void DoSetPosition(TTimeValue iValue) override;
  // The first slave's title; a range error without slaves.
  QString DoGetDynamicTitle() override;
  void DoEOF() override;
  void DoEndOfFade() override;

private:
  void StopSlaves();

  const TAudioSourceArray fSlaveSources;
  std::vector<Ref<ILevelInfo>> fSlaveSourcesLevelInfo;
  // The slaves (by object ID) that reported their end since the last start.
  std::set<std::int64_t> fEndedSlaves;
};
