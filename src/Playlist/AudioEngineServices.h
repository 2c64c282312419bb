#pragma once

#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/IFileImportItem.h"

class IInstanceData;
class IFilePlaylistItem;

// What the playlist model needs of the audio engine. The engine's playback devices implement
// IPlaybackSourceBuilder, and its module registers a metadata handler class under IMetadataHandler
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

// The reader and writer of a file item's stored metadata: the side file (".tmd"), the custom tag and
// the file's own tags. The readers apply what they find to the item and remove the parts and cue
// positions found from the sets.
class IMetadataHandler : public virtual IFileImportMetadata {
public:
  static constexpr TGUID IID = "{4C8E2B17-93A5-4D60-8F1E-A27B5D3C6E09}"_guid;

  // Binds the handler to its item; the factory calls it once, right after creating the handler.
  virtual void SetItem(const Ref<IFilePlaylistItem>& iItem) = 0;
  virtual void WriteTMD() = 0;
  // The text of a tag of the item's file.
  virtual QString GetTagData(const QString& iTag) = 0;
};

// Analyses an item's audio and sets the cue positions of the given types.
class IAutoCueEngine : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A61F0D38-5E2C-47B9-9D74-1B8E3F6C2A50}"_guid;

  virtual void PerformAutoCueSelective(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes) = 0;
};

// The device's source builder; "Audio playback is not available for device %s" for a device that
// builds none (or for no device at all).
Ref<IPlaybackSourceBuilder> SourceBuilderOf(const Ref<IPlaybackDevice>& iDevice);
// A new handler of the first class registered under IMetadataHandler, bound to the item; without
// one a stand-in whose every operation raises "The metadata handler is not available".
Ref<IMetadataHandler> CreateMetadataHandler(const Ref<IInstanceData>& iInstance,
                                            const Ref<IFilePlaylistItem>& iItem);
// The first auto-cue engine registered; "Auto cue is not available" without one.
Ref<IAutoCueEngine> CreateAutoCueEngine(const Ref<IInstanceData>& iInstance);
