#pragma once

#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"

// The logical device of one speaker pair of an output in direct access ("BASS:%d:%d"): its sources
// play into a stereo sub-mixer on that pair of the output's mixer (the default pair is the front
// one), and a multi source plays its own stereo mixer onto the pair (CreateNative).
class TBassNativeDirectPlaybackDevice : public TBassMixerPlaybackDevice,
                                        public virtual IBassNativeDirectPlaybackDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iSpeakerCount: the output's; iSpeakers: the pair. Opens nothing.
  TBassNativeDirectPlaybackDevice(const Ref<IInstanceData>& iInstance, int iSpeakerCount, int iSpeakers,
                                  const Ref<IBassNativePhysicalPlaybackDevice>& iPhysicalDevice);

  Ref<IBassNativePhysicalPlaybackDevice> GetPhysicalDevice() override { return fPhysicalDevice; }
  int GetSpeakers() override { return fSpeakers; }

  Ref<IMultiAudioSource> BuildMultiSource(const Ref<IPlaylistItem>& iItem, const Ref<IMultiPlaylist>& iItems,
                                          const TByteSet& iRegions, bool iFailsafe) override;
  // "Not supported.": a speaker pair has one region.
  Ref<IMultiAudioSource> BuildMultiRegionSource(const Ref<IPlaylistItem>& iItem,
                                                const Ref<IMultiPlaylist>& iItems, bool iFailsafe) override;

private:
  const Ref<IBassNativePhysicalPlaybackDevice> fPhysicalDevice;
  const int fSpeakers;
};
