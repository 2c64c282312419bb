#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TSimpleThread.h"

#include <memory>
#include <mutex>

class TBaseDBConnection;

// The local copies of the coming hours' playlists (sub-playlist 0) of a connection that keeps them,
// so that a playout computer goes on when the database cannot be reached. Its thread
// "PlaylistCacheThread" wakes at least every 10 s and, in a playout instance while the connection
// is connected, rewrites the files of the configured hours once the configured minutes have passed
// since its last run, and deletes the files of past hours. Times are the instance clock's. The
// connection owns it and ends it before it goes.
class TPlaylistCache {
public:
  static constexpr std::uint32_t kWakeInterval = 10000;

  explicit TPlaylistCache(TBaseDBConnection& iConnection);
  ~TPlaylistCache();

  // Whether a run is due at iNow.
  bool IsDue(TDateTime iNow);
  // One run as of iNow: the files from iNow's hour on, then the removal of older ones.
  void Run(TDateTime iNow);

private:
  void ThreadProc();
  bool Terminated() const;
  void DeleteOlderFiles(const QString& iFolder, TDateTime iFirstSlot);

  TBaseDBConnection& fConnection;
  std::mutex fRunMutex;
  bool fHasRun = false;
  TDateTime fLastRunEnd = 0;
  std::unique_ptr<TSimpleThread> fThread;
};
