#pragma once

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IDBConnection;
class IPlaylist;
class IProgressIndicator;
class IStrings;

// A reader of another system's library file, registered in the class factory under this GUID. It
// never writes to the database: it reports each record as an item the library already holds and
// that the file changed ("modified") or as an item the library does not know ("new"); the caller
// saves them. One object per file; runs on the calling thread.
class IDBLibraryImporter : public virtual IInterface {
public:
  static constexpr TGUID IID = "{739C2C59-0585-44AA-A6D3-5F3CBDC37294}"_guid;

  // One "description=mask" line per entry of the open dialog's filter.
  virtual Ref<IStrings> GetFileFilter() = 0;
  // Reads the file: items that update items of the library into iPlaylistModified, the others
  // into iPlaylistNew, in the order the file gives them. iProgress may be empty.
  virtual void ImportFile(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                          const Ref<IPlaylist>& iPlaylistModified, const Ref<IPlaylist>& iPlaylistNew,
                          const Ref<IProgressIndicator>& iProgress) = 0;
  // The same import handing each item to a callback as it is read.
  virtual void ImportWithCallback(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                                  const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                                  const Ref<IProgressIndicator>& iProgress) = 0;
};
