#pragma once

#include "modules/Audio/IBassMixer.h"
#include "modules/Audio/TBaseBassStreamDataSource.h"
#include "platform/audio/mixer/MixingMatrix.h"

// A stream-data source in a playback device's mixer: its client stream stays plugged in for the
// source's whole life; it counts as a source of the mixer only while it is audible.
class TBassMixStreamDataSource : public TBaseBassStreamDataSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassMixStreamDataSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                           const QString& iPlaybackDeviceID, const Ref<IBassStreamData>& iStreamData, int iTimeout,
                           double iDelay, double iFadeIn, const Ref<IBassMixer>& iMixer);
  ~TBassMixStreamDataSource() override;

  bool CanChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;

protected:
  void ActivateChannel() override { fMixer->SourceAdded(fChannel); }
  void DeactivateChannel() override { fMixer->SourceRemoved(fChannel); }

private:
  void PlugIn();

  Ref<IBassMixer> fMixer;
};
