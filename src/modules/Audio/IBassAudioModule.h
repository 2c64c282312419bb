#pragma once

#include "Classes/Formats/TEnumSet.h"
#include "Classes/Base/IInterface.h"

class IInstanceData;

class IPlaylistItem;
class IBassASIOPhysicalDevice;
class IBassFileEncoderSettings;
class IBassMixerPlaybackDevice;
class IBassNativePhysicalPlaybackDevice;
class IBassNativeRecordDevice;
class IBassWASAPIPhysicalPlaybackDevice;
class IStrings;
class IBassWASAPIPhysicalRecordDevice;

// Options of the audio engine (configuration category "bass", section "Options", one on/off key
// per member without its prefix).
#define TREVALON_TBassOption(V)                                                         \
  V(boPitching, "Pitch and tempo adjustment using BASS_FX.DLL")                         \
  V(boStreamPrescan, "Force high precision cueing for VBR files (BASS_STREAM_PRESCAN)") \
  V(boCacheRemoteFiles, "Cache remote files (faster opening, needs RAM)")               \
  V(boAsyncFileReading, "Use asynchronous file reading")
TREVALON_ENUM(TBassOption, "bo", TREVALON_TBassOption)
using TBassOptions = TEnumSet<TBassOption>;

// The audio engine's module as its sources and devices reach it (GetBassAudioModule); the module
// object is also the instance's IModule.
class IBassAudioModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{E2A41C7D-5F03-4B98-8C6E-19D7B3A05F22}"_guid;

  virtual TBassOptions GetOptions() = 0;
  virtual void SetOptions(const TBassOptions& iValue) = 0;
  virtual int GetDefaultRecordingPrebufferLength() = 0;
  virtual void SetDefaultRecordingPrebufferLength(int iValue) = 0;
  // The "NOAUDIO" output.
  virtual Ref<IBassMixerPlaybackDevice> GetNoPlaybackDevice() = 0;
  // Brings the "NOAUDIO" output and input up to the process clock now: on the wall clock they are
  // pulled only every update interval, and a recording that ends takes what they carried up to
  // this moment. The render runs on the calling thread (it takes no lock).
  virtual void CatchUpNoAudio() = 0;
  // Stream creation flags for an item (or none): prescan and asynchronous reading by the options,
  // prescan also for items with pioVBR.
  virtual std::uint32_t GetCreateFlags(const Ref<IPlaylistItem>& iItem) = 0;
  // The default recording format (section "DefaultFileFormat"): the module's own object, so a
  // change reaches every recorder that reads it later.
  virtual Ref<IBassFileEncoderSettings> GetDefaultFileEncoderSettings() = 0;
  // The period (ms) in which outputs are fed: "UpdatePeriod" of section "General" (10 without it);
  // an output whose buffer is not longer lowers it (UseBufferSize).
  virtual int GetUpdatePeriod() = 0;
  virtual void SetUpdatePeriod(int iValue) = 0;

  // The physical devices found at the start: the outputs counted from 1 (index i is the i-th output
  // not ignored, whatever its own number), the inputs, the endpoints and the multichannel drivers
  // from 0. An
  // index out of range raises ERangeError.
  virtual int GetPlaybackDeviceCount() = 0;
  virtual Ref<IBassNativePhysicalPlaybackDevice> GetPlaybackDevice(int iIndex) = 0;
  virtual int GetRecordDeviceCount() = 0;
  virtual Ref<IBassNativeRecordDevice> GetRecordDevice(int iIndex) = 0;
  virtual int GetWASAPIPhysicalPlaybackDeviceCount() = 0;
  virtual Ref<IBassWASAPIPhysicalPlaybackDevice> GetWASAPIPhysicalPlaybackDevice(int iIndex) = 0;
  virtual int GetWASAPIPhysicalRecordDeviceCount() = 0;
  virtual Ref<IBassWASAPIPhysicalRecordDevice> GetWASAPIPhysicalRecordDevice(int iIndex) = 0;
  virtual int GetASIODeviceCount() = 0;
  virtual Ref<IBassASIOPhysicalDevice> GetASIODevice(int iIndex) = 0;
  // A copy of the loaded format plug-ins (file names). The formats come from the audio library
  // layer's own decoders and no plug-in library loads, so the list is empty.
  virtual Ref<IStrings> GetPlugins() = 0;
};

// The audio module of the instance; "Module not found" when it has none.
Ref<IBassAudioModule> GetBassAudioModule(const Ref<IInstanceData>& iInstance);
