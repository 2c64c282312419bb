#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Playlist/IInlineData.h"

#include <QString>

// The cover pictures embedded in local audio files, kept in a cache beside the configuration so a
// file is read once until it changes. Never raises; blocks while the file and the cache are read,
// so callers are worker threads. Any thread.
class IAlbumArtService : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5E0C7A93-2B41-4F6D-8C1A-93D7E25B0F48}"_guid;

  // True with the picture and its MIME type ("image/jpeg", "image/png" or what the tag says);
  // false when the name is not a local file or the file holds no cover.
  virtual bool ExtractArtwork(const QString& iFilename, QString& oMimeType, Ref<IInlineData>& oData) = 0;
};
