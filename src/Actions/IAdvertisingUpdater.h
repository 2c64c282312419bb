#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QStringList>

class IDBConnection;
class IPlaylist;

// The advertising scheduler's refresh of the advertising containers of a playlist, as the database
// playlist actions use it. The database model registers it in the factory; until then none is
// registered and the actions say it is not available.
class IAdvertisingUpdater : public virtual IInterface {
public:
  static constexpr TGUID IID = "{B9E24D70-1F6A-4C83-A5D2-6C0E39F18B47}"_guid;

  // Rebuilds every top-level advertising container of the playlist from its database (iDatabase
  // when the container names none); oMessages gets the problems, one line each.
  virtual void UpdateAdvertising(const Ref<IPlaylist>& iPlaylist, const Ref<IDBConnection>& iDatabase,
                                 int& oInspected, int& oChanged, QStringList& oMessages) = 0;
};
