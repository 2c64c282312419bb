#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

// The instance's library databases as the layers below the database model reach them. Playlists
// travel as IInterface here (they are IPlaylist objects of the playlist layer above). The database
// model implements these; until it is part of the program the instance hands out no list.

// One configured database.
class IDatabase : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8C41F2D7-5E09-4A63-B1C8-27D94E0F3A65}"_guid;

  virtual QString GetUniqueID() = 0;
  // Whether the database is enabled in the configuration.
  virtual bool GetEnabled() = 0;
  // A new playlist (IPlaylist) for the hour that starts at iSlot; raises on database errors.
  virtual Ref<IInterface> GetPlaylist(TDateTime iSlot, int iSubPlaylist) = 0;
};

// A database that is a connection to a library database.
class IDBConnection : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{F0B36A19-7D42-4E85-9C2E-5A8D10E7B4C3}"_guid;

  // Writes the playlist (IPlaylist) back for the hour that starts at iSlot; raises on failure.
  virtual void SavePlaylist(TDateTime iSlot, int iSubPlaylist, const Ref<IInterface>& iPlaylist) = 0;
};

// The databases in configuration order; reads under the list's read lock.
class IDatabaseList : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{64D0E8B2-A91F-4C37-8B5D-0E2F7C19A6D4}"_guid;

  virtual int GetCount() = 0;
  // ERangeError for an index out of range.
  virtual Ref<IDatabase> GetItem(int iIndex) = 0;
  // The first database whose unique ID is exactly iID; none when there is none.
  virtual Ref<IDatabase> FindByUniqueID(const QString& iID) = 0;
};
