#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Objects/TUpdateObject.h"

class IBassAudioModule;
class TBassMixCueableSource;

// A logical playback device that plays its sources into a range of channels of a parent's mixer,
// through a sub-mixer of its own that exists while the device is acquired (by lockers and by the
// mixers its sources hold). Its channels are divided into equal regions.
class TBassMixerPlaybackDevice : public TUpdateObject,
                                 public virtual IBassMixerPlaybackDevice,
                                 public virtual IPlaybackDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises "Assertion failure" when the channel count is not a multiple of the region count. Opens
  // nothing.
  TBassMixerPlaybackDevice(const Ref<IInstanceData>& iInstance, const Ref<IBassMixerProvider>& iParentDevice,
                           int iParentSubDevice, int iChannelOffset, int iChannelCount, int iRegionCount,
                           const QString& iDeviceClass, const QString& iID, const QString& iDisplayName,
                           const QString& iSummary);
  ~TBassMixerPlaybackDevice() override;

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return fDisplayName; }
  QString GetSummary() override { return fSummary; }
  QString GetDeviceClass() override { return fDeviceClass; }
  bool IsMuted() override;
  bool IsMultiRegion() const { return fRegionCount >= 2; }
  // A token that keeps the device acquired while it is held; a device that cannot be opened logs
  // "Error opening audio device %s: %s" and gives a token that holds nothing.
  Ref<IDeviceLocker> GetLocker() override;

  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  void SetTap(const Ref<TBassMixerTap>& iTap) override;
  TAudioHandle AcquirePlaybackDevice(int iSubDevice) override;
  void ReleasePlaybackDevice(int iSubDevice) override;
  // The meter of the sub-mixer while the device is acquired; none otherwise.
  Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) override;

  // TBassFxMixCueableSource with the module's boPitching, else TBassMixCueableSource.
  Ref<IAudioSource> BuildFileSource(const Ref<IPlaylistItem>& iItem, const QString& iURL) override;
  Ref<IAudioSource> BuildFileDataSource(const Ref<IPlaylistItem>& iItem,
                                        const Ref<IFileData>& iData) override;
  // A TBassMultiAudioSource into this device's mixer; the multi-region one (all regions) needs a
  // device of at least two regions ("Assertion failure" otherwise).
  Ref<IMultiAudioSource> BuildMultiSource(const Ref<IPlaylistItem>& iItem, const Ref<IMultiPlaylist>& iItems,
                                          const TByteSet& iRegions, bool iFailsafe) override;
  // A TBassMixStreamDataSource over the shared stream data of the URL.
  Ref<IAudioSource> BuildNetworkStreamSource(const Ref<IPlaylistItem>& iItem, const QString& iURL, TTimeValue iDelay,
                                             TTimeValue iFadeIn, int iTimeout) override;
  // A TBassMixStreamDataSource over a new TBassRecordStreamData of the record device; "The record
  // device is not compatible with this output device" for a device of another engine.
  Ref<IAudioSource> BuildRecordDeviceSource(const Ref<IPlaylistItem>& iItem, const Ref<IRecordDevice>& iDevice,
                                            TTimeValue iDelay, TTimeValue iFadeIn, int iTimeout) override;
  // pdcMultiRegion for a device of two regions or more.
  TPlaybackDeviceCapabilities GetCapabilities() override;
  Ref<IMultiAudioSource> BuildMultiRegionSource(const Ref<IPlaylistItem>& iItem, const Ref<IMultiPlaylist>& iItems,
                                                bool iFailsafe) override;

private:
  Ref<IDeviceLocker> CreateLocker();
  // Hands the mixer just made to the tap.
  void AttachTap();
  // The cueable source of the module's kind, playing into this device, not opened yet.
  Ref<TBassMixCueableSource> NewCueableSource(const Ref<IPlaylistItem>& iItem);

  const Ref<IBassMixerProvider> fParentDevice;
  const int fParentSubDevice;
  const int fChannelOffset;
  const int fChannelCount;
  const int fRegionCount;
  const QString fDeviceClass, fID, fDisplayName, fSummary;
  const Ref<IBassAudioModule> fModule;
  Ref<IBassMixer> fParentMixer;
  TAudioHandle fMixerChannel = 0;
  Ref<IBassMixer> fMixerInterface;
  int fMixerUseCount = 0;
  Ref<ILevelInfo> fLevelInfo;
  Ref<TBassMixerTap> fTap;
};
