#pragma once

#include "Classes/Base/Ref.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>

class IPlayoutInstance;
class TMessageQueue;
class TSimpleThread;

// Loads every playlist's default playlist (LoadDefaultPlaylists) on the thread
// "DefaultPlaylistLoader", so that a window shows and answers while lists of 100,000 entries are
// read and taken over. Each playlist takes its whole list in one update: nothing plays or is
// logged from a part of it. iOnLoaded runs on the main thread with the indices of the playlists
// that could not be read; until it has run the load counts as outstanding message work
// (WaitUntilMessagesIdle waits for it). Made and destroyed on the main thread.
class TDefaultPlaylistLoader {
public:
  using TOnLoaded = std::function<void(const std::set<int>& iUnreadable)>;

  TDefaultPlaylistLoader(const Ref<IPlayoutInstance>& iPlayout, TOnLoaded iOnLoaded);
  // Waits for the load (Wait).
  ~TDefaultPlaylistLoader();
  TDefaultPlaylistLoader(const TDefaultPlaylistLoader&) = delete;
  TDefaultPlaylistLoader& operator=(const TDefaultPlaylistLoader&) = delete;

  // Waits until the load has ended and returns the playlists that could not be read; iOnLoaded
  // does not run after it (a window that closes during the load saves only what was loaded).
  std::set<int> Wait();

private:
  void Loaded();

  const TOnLoaded fOnLoaded;
  std::unique_ptr<TMessageQueue> fQueue;
  std::unique_ptr<TSimpleThread> fThread;
  std::mutex fMutex;
  std::set<int> fUnreadable;
};
