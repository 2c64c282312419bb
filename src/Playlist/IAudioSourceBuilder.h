#pragma once

#include "Playlist/IAudioSource.h"

class IFileData;

// A playback device that builds the audio sources of items: what an item's BuildSource asks of
// its first device. Raises when the audio cannot be opened.
class IAudioSourceBuilder : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6B2F8D47-91C3-4E0A-B57E-D3A1C6F0829E}"_guid;

  // A file by its path or URL.
  virtual Ref<IAudioSource> BuildFileSource(const Ref<IPlaylistItem>& iItem, const QString& iURL) = 0;
  virtual Ref<IAudioSource> BuildFileDataSource(const Ref<IPlaylistItem>& iItem,
                                                const Ref<IFileData>& iData) = 0;
};
