#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IBaseConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"

class IPlaylist;

// An outside importer: fetches the playlist of a slot, block and region by its own means (its
// settings come through SetConfig). Modules that talk to other systems register theirs under this
// interface; the playlist import manager creates one by class ID per request.
class IExtPlaylistImporter : public virtual IBaseConfigObject {
public:
  static constexpr TGUID IID = "{E67E284E-E2AD-469D-A1E1-98F1559B461F}"_guid;

  virtual Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iBlock, int iRegion,
                                     const TReferenceDatabase& iReferenceDatabase,
                                     TFileImportTasks iImportTasks) = 0;
};
