#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IBasePlaylistItem;

// The factory's way from a file to a playlist item, given by the playlist layer (which lies above
// the instance): the core module registers the class. The instance's repository items are made
// through it.
class IPlaylistItemFileSource : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3E9A6C12-7B45-4F08-9D2E-C81F05A7B364}"_guid;

  // A new item for the file (a text file a dummy item, a playlist file an embedded playlist,
  // anything else a file item filled by the import tasks); the item belongs to the caller.
  virtual Ref<IBasePlaylistItem> CreatePlaylistItemFromFile(const QString& iFilename, TFileImportTasks iTasks) = 0;
};
