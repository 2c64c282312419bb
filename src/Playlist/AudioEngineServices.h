#pragma once

#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/IFileImportItem.h"
#include "Classes/Formats/ByteSet.h"

#include <array>

class IInstanceData;
class IFilePlaylistItem;
class IMultiPlaylist;
class IRecordDevice;

// What the playlist model needs of the audio engine. The engine's playback devices implement
// IPlaybackSourceBuilder (and IStreamSourceBuilder, IMultiSourceBuilder), and its module registers a metadata handler class under IMetadataHandler
// and an auto-cue engine under IAutoCueEngine. Until the engine is part of the program the helpers
// below raise "... is not available".

// The sources a playback device builds for an item: from a file, or from file data.
class IPlaybackSourceBuilder : public virtual IInterface {
public:
  static constexpr TGUID IID = "{7E3A9C52-0B6D-4E18-A4F7-5C2D81E6B093}"_guid;

  // Raises when the file cannot be opened.
  virtual Ref<IAudioSource> BuildFileSource(const Ref<IPlaylistItem>& iItem, const QString& iFilename) = 0;
  // Raises when the data cannot be decoded.
  virtual Ref<IAudioSource> BuildFileDataSource(const Ref<IPlaylistItem>& iItem,
                                                const Ref<IFileData>& iData) = 0;
};

// Keeps a playback device open while it lives: the device opens for its first holder and may close
// after its last. It has no methods; releasing the last reference releases the device.
class IDeviceLocker : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A642B0AB-18B7-423E-A28B-26308C3C3411}"_guid;
};

// A playback device that can be kept open ahead of its use (the engine's mixer devices): players
// hold a locker for every device they may play on, so a start does not wait for the device to open.
class ILockablePlaybackDevice : public virtual IInterface {
public:
  static constexpr TGUID IID = "{25B13B15-A946-4451-9DEF-88488E69C282}"_guid;

  // Never fails: a device that cannot be opened logs why and hands out a locker that holds nothing.
  virtual Ref<IDeviceLocker> GetLocker() = 0;
};

// A source that plays the entries of a multi-playlist, each at its offset, as one (the engine's
// multi source). Offsets are seconds on the multi-playlist's time axis.
class IMultiAudioSource : public virtual IAudioSource {
public:
  static constexpr TGUID IID = "{5B0E7D42-C1A9-4F36-8E27-D94A06B3C1F8}"_guid;

  // The latest entry offset before iBefore (at or after iFrom), and the earliest after iFrom
  // (before iBefore).
  virtual TTimeValue FindPreviousOffset(TTimeValue iFrom, TTimeValue iBefore) = 0;
  virtual TTimeValue FindNextOffset(TTimeValue iFrom, TTimeValue iBefore) = 0;
  virtual TTimeValue GetItemOffset(int iIndex) = 0;
  // Takes over changed entries of the multi-playlist the source was built from.
  virtual void SyncPlaylist(const Ref<IMultiPlaylist>& iPlaylist) = 0;
};

// The sources a playback device builds for items without audio of their own: a network stream and
// the input of a record device. Both slide the volume up over iFadeIn seconds at each start and keep
// iDelay as their start delay; on a lost connection they end at once for iTimeout -1, after
// iTimeout seconds above 0, and never for 0.
class IStreamSourceBuilder : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A8C34F19-6D2E-4B07-9E51-3F7B20D8C6A4}"_guid;

  virtual Ref<IAudioSource> BuildNetworkStreamSource(const Ref<IPlaylistItem>& iItem, const QString& iURL,
                                                     TTimeValue iDelay, TTimeValue iFadeIn, int iTimeout) = 0;
  // Raises when the input cannot be opened.
  virtual Ref<IAudioSource> BuildRecordDeviceSource(const Ref<IPlaylistItem>& iItem,
                                                    const Ref<IRecordDevice>& iDevice, TTimeValue iDelay,
                                                    TTimeValue iFadeIn, int iTimeout) = 0;
};

// The sources a playback device builds for containers: one source over the entries of a
// multi-playlist. With iFailsafe an entry whose audio cannot be opened plays as silence of its
// duration and the warning "Error opening item "%s": %s. Playing silence instead." is logged;
// without it the failure is raised and no source is built.
class IMultiSourceBuilder : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3E91B6D7-2F84-4C5A-B0D3-71C8A5E94F26}"_guid;

  // pdcMultiRegion: the device plays all regions of a multi-playlist itself.
  virtual TPlaybackDeviceCapabilities GetCapabilities() = 0;
  // The entries whose region is in iRegions.
  virtual Ref<IMultiAudioSource> BuildMultiSource(const Ref<IPlaylistItem>& iItem,
                                                  const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                                  bool iFailsafe) = 0;
  // All regions, on a device with pdcMultiRegion.
  virtual Ref<IMultiAudioSource> BuildMultiRegionSource(const Ref<IPlaylistItem>& iItem,
                                                        const Ref<IMultiPlaylist>& iItems, bool iFailsafe) = 0;
};

// The reader and writer of a file item's stored metadata: the side file (".tmd"), the custom tag and
// the file's own tags. The readers apply what they find to the item and remove the parts and cue
// positions found from the sets.
class IMetadataHandler : public virtual IFileImportMetadata {
public:
  static constexpr TGUID IID = "{4C8E2B17-93A5-4D60-8F1E-A27B5D3C6E09}"_guid;

  // Binds the handler to its item; the factory calls it once, right after creating the handler.
  virtual void SetItem(const Ref<IFilePlaylistItem>& iItem) = 0;
  virtual void WriteTMD() = 0;
  // Writes the program's own tag (the item's XML in a TXXX frame "Trevalon") into an MP3 file;
  // raises "Writing file tag not supported for this file type or location." for any other file.
  virtual void WriteCustomTag() = 0;
  // The text of a tag of the item's file.
  virtual QString GetTagData(const QString& iTag) = 0;
};

// Analyses an item's audio and sets the cue positions of the given types.
class IAutoCueEngine : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A61F0D38-5E2C-47B9-9D74-1B8E3F6C2A50}"_guid;

  virtual void PerformAutoCueSelective(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes) = 0;
};

// What one decoding pass over a file measured: its length, sample peak (dBFS), true peak (dBTP)
// and integrated loudness (LUFS), and for each level from -100 to 0 dB (index 0 .. 100) where the
// first and the last sample reaching it lie, in seconds (-1 when none does).
struct TLoudnessInfo {
  double Duration = 0;
  std::array<float, 3> Levels{};
  std::array<double, 101> FirstSampleValuePosition{};
  std::array<double, 101> LastSampleValuePosition{};
};

class IPlaylist;
class IProgressIndicator;

// Measures peaks and loudness of files and normalises items to the configured peak target
// (category "Trevalon", section "Normalization", "PeakTargetLevel"). Runs on the caller's thread;
// a null indicator is allowed.
class ILoudnessAnalyzer : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C4E1A7D2-58B3-4F09-9D6A-2E7B13F0A8C5}"_guid;

  // Raises "BASS_StreamCreateFile: Error %s" for data that does not decode, EAbort when cancelled.
  virtual void AnalyzeFile(const Ref<IFileData>& iFileData, TLoudnessInfo& oResult,
                           const Ref<IProgressIndicator>& iIndicator) = 0;
  // Measures the item when its peak was never measured, then sets its amplification so that the
  // peak reaches the target.
  virtual void NormalizeFile(const Ref<IPlaylistItem>& iItem, const Ref<IProgressIndicator>& iIndicator) = 0;
  // Every item in turn; a failure is reported per item and the batch goes on until cancelled.
  virtual void NormalizeFiles(const Ref<IPlaylist>& iItems, const Ref<IProgressIndicator>& iIndicator) = 0;
};

// One decoding pass over a file item's audio for every analysis the import asks for (levels,
// normalisation, auto cue); the peak chunks of the item's waveform go to the peak data service in
// the same pass when one is registered. Runs on the caller's thread; a null indicator is allowed.
class IFileAnalyzer : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5D0B7E93-A2C4-4F1E-8B63-E19A07C4D2F8}"_guid;

  // Fills ioAnalysis.Levels, sets the item's amplification and cue points as asked. Raises
  // "BASS_StreamCreateFile: Error %s" for data that does not decode, EAbort when cancelled.
  virtual void AnalyzeItem(const Ref<IFilePlaylistItem>& iItem, TAudioAnalysis& ioAnalysis,
                           const Ref<IProgressIndicator>& iIndicator) = 0;
};

// The device's source builder; "Audio playback is not available for device %s" for a device that
// builds none (or for no device at all).
Ref<IPlaybackSourceBuilder> SourceBuilderOf(const Ref<IPlaybackDevice>& iDevice);
// The same for streams ("Stream playback is not available for device %s") and multi-playlists
// ("Container playback is not available for device %s").
Ref<IStreamSourceBuilder> StreamSourceBuilderOf(const Ref<IPlaybackDevice>& iDevice);
Ref<IMultiSourceBuilder> MultiSourceBuilderOf(const Ref<IPlaybackDevice>& iDevice);
// The device's locker (ILockablePlaybackDevice); for a device that needs none, or for no device, a
// locker that holds nothing. Never fails.
Ref<IDeviceLocker> DeviceLockerOf(const Ref<IPlaybackDevice>& iDevice);
// A locker that holds nothing: what a device that cannot be opened hands out.
Ref<IDeviceLocker> NewEmptyDeviceLocker();
// The device's capabilities; empty for a device that builds no multi sources.
TPlaybackDeviceCapabilities PlaybackDeviceCapabilitiesOf(const Ref<IPlaybackDevice>& iDevice);
// A new handler of the first class registered under IMetadataHandler, bound to the item; without
// one a stand-in whose every operation raises "The metadata handler is not available".
Ref<IMetadataHandler> CreateMetadataHandler(const Ref<IInstanceData>& iInstance,
                                            const Ref<IFilePlaylistItem>& iItem);
// The first auto-cue engine registered; "Auto cue is not available" without one.
Ref<IAutoCueEngine> CreateAutoCueEngine(const Ref<IInstanceData>& iInstance);
// The first file analyser registered; none without one.
Ref<IFileAnalyzer> TryCreateFileAnalyzer(const Ref<IInstanceData>& iInstance);
