#pragma once

#include "modules/Audio/IBassMixer.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IAudioSource.h"

class TBassMixerTap;

// A playback device whose sources play into a mixer of the engine.
class IBassMixerPlaybackDevice : public virtual IPlaybackDevice,
                                 public virtual ILockablePlaybackDevice,
                                 public virtual IPlaybackSourceBuilder,
                                 public virtual IStreamSourceBuilder,
                                 public virtual IMultiSourceBuilder {
public:
  static constexpr TGUID IID = "{9D4E7B21-3C68-4A05-B1F2-6E8D0A37C5B9}"_guid;

  // A mixer to play into (sub-device 0); the device stays open while the mixer is held.
  virtual Ref<IBassMixer> GetMixer(int iSubDevice) = 0;
  // Copies what plays on the device into iTap whenever the device is open (null: no copy), in place
  // of the tap it had. The copy neither opens the device nor keeps it open.
  virtual void SetTap(const Ref<TBassMixerTap>& iTap) = 0;
};

// What owns the mixers logical devices play into: the no-audio mixer, the physical outputs.
class IBassMixerProvider : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3A7C9E05-B1D4-4F28-8E63-D2F05B19A7C4}"_guid;

  virtual Ref<IBassMixer> GetMixer(int iSubDevice) = 0;
  virtual bool IsMixerMuted(int iSubDevice) = 0;
};

// Counted access to a device's mixer: the mixer channel to play into, its release, its meter.
class IPlaybackDeviceAccess : public virtual IInterface {
public:
  static constexpr TGUID IID = "{F1B6D38A-2E97-4C50-A4D1-78C3E9B20F6D}"_guid;

  virtual TAudioHandle AcquirePlaybackDevice(int iSubDevice) = 0;
  virtual void ReleasePlaybackDevice(int iSubDevice) = 0;
  virtual Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) = 0;
};
