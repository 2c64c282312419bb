#pragma once

#include "modules/Audio/BassTypes.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Objects/IUpdateObject.h"

// How the logical devices of an output are laid out: direct access gives one device per speaker
// pair ("BASS:%d:%d"), software mixing the whole output and its channel pairs ("BASS:%d",
// "BASS:%d:%d/%d"). Every output mixes in software here; direct access plays each speaker pair
// through a stereo sub-mixer of the same output.
#define TREVALON_TBassNativePlaybackDeviceMode(V) \
  V(bndmHardwareMixing, "Direct access (hardware mixing)") V(bndmSoftwareMixing, "Software mixing")
TREVALON_ENUM(TBassNativePlaybackDeviceMode, "bndm", TREVALON_TBassNativePlaybackDeviceMode)

// The sound system the outputs belong to, as their display names say it ("ALSA: <name>").
inline const QString kNativeAudioSystem = QStringLiteral("ALSA");

// One output of the sound system (an ALSA PCM) as the engine numbers it ("BASS:%d", from 1): its
// settings (configuration category "bass", section "Device %d"), its opening with a use count and
// the one mixer its logical devices play into. Setters only store: the running output keeps its
// settings until it is opened again.
class IBassNativePhysicalPlaybackDevice : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{7C2E9A41-58D3-4B06-9F1E-A3D40C6B2E85}"_guid;

  virtual int GetDeviceIndex() = 0;
  virtual QString GetDeviceName() = 0;
  // "%s, SampleRate=%d, BufferSize=%d, MixerBufferSize=%d, Mode=%s, Options=%s".
  virtual QString GetSummary() = 0;
  virtual TBassNativePlaybackDeviceMode GetMode() = 0;
  virtual void SetMode(TBassNativePlaybackDeviceMode iValue) = 0;
  virtual int GetSampleRate() = 0;
  virtual void SetSampleRate(int iValue) = 0;
  virtual int GetBufferSize() = 0;
  virtual void SetBufferSize(int iValue) = 0;
  virtual int GetMixerBufferSize() = 0;
  virtual void SetMixerBufferSize(int iValue) = 0;
  virtual TBassNativePlaybackDeviceOptions GetOptions() = 0;
  virtual void SetOptions(const TBassNativePlaybackDeviceOptions& iValue) = 0;
  // Opens the output for one more user (iExtraFlags count only for the first); EBassAudio
  // "BASS_Init(%d,%d): <reason>" when it cannot be opened, the use count unchanged. (Not named
  // Acquire/Release: Release is the reference count's.)
  virtual void AcquireOutput(std::uint32_t iExtraFlags) = 0;
  // Closes it for one user; the last one closes it unless "KeepOpen" is set.
  virtual void ReleaseOutput() = 0;
  // A token that holds one Acquire while it lives.
  virtual Ref<IDeviceLocker> CreateLocker(std::uint32_t iExtraFlags) = 0;
  // The output's mixer; "Assertion failure" while the output is closed.
  virtual TAudioHandle GetMixerChannel() = 0;
  // Makes iSize milliseconds the buffer of what is opened next, lowering the update period (the
  // period of every output) below it when it is not, with a warning.
  virtual void UseBufferSize(int iSize) = 0;
};

// A logical device on one speaker pair of an output ("BASS:%d:%d"): 0 the default (front) pair,
// 1 front, 2 rear, 3 centre/LFE, 4 and up the further pairs.
class IBassNativeDirectPlaybackDevice : public virtual IPlaybackDevice {
public:
  static constexpr TGUID IID = "{2F8B6D17-C4A9-4E3B-8D52-71E0A9F4C3B6}"_guid;

  virtual Ref<IBassNativePhysicalPlaybackDevice> GetPhysicalDevice() = 0;
  virtual int GetSpeakers() = 0;
};
