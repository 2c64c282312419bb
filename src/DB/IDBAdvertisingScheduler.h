#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <memory>

class IDBConnection;
class IInstanceData;
class IPlaylist;
class TDBGeneratorLog;

// Builds the commercial breaks of a database's hours for the playlist generator. Owned by its
// creator and used by one thread.
class IDBAdvertisingScheduler {
public:
  virtual ~IDBAdvertisingScheduler() = default;
  // The content of break iBlock (from 1) of the hour that starts at iSlot: a new playlist.
  virtual Ref<IPlaylist> GetAdBlock(int iBlock, TDateTime iSlot) = 0;
};

// The scheduler of the database (TDBAdvertisingScheduler); its log lines go to iLog.
std::unique_ptr<IDBAdvertisingScheduler> CreateDBAdvertisingScheduler(const Ref<IInstanceData>& iInstance,
                                                                      const Ref<IDBConnection>& iDatabase,
                                                                      TDBGeneratorLog& iLog);
