#pragma once

#include "DB/GUI/IDatabasePlaylist.h"
#include "DB/IPlaylistVersionInfo.h"

#include "Classes/Formats/IStrings.h"

// The slot playlist the database window edits: Content is shown and edited, OrigContent is an
// independent copy of the stored version Content started from (the base of merges), VersionInfo
// that stored version, Hash the hash of Content when it was loaded or saved. Loaded is false after
// a load failed: Content is then empty and must not be saved into the slot.
struct TPlaylistInfo {
  Ref<IDatabasePlaylist> Content;
  Ref<IDatabasePlaylist> OrigContent;
  Ref<IPlaylistVersionInfo> VersionInfo;
  QString Hash;
  bool HashDiffers = false;
  Ref<IStrings> Attributes;
  bool AttributesChanged = false;
  bool Loaded = false;

  bool IsModified() const { return HashDiffers || AttributesChanged; }
};
