#pragma once

#include "Classes/Base/Ref.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class IPlayoutInstance;
class TMessageQueue;
class TSimpleThread;

// Loads every playlist's default playlist as LoadDefaultPlaylists does, with the files read on the
// thread "DefaultPlaylistReader", so that a window is painted and answers while lists of 100,000
// entries are read. What was read is taken over on the main thread, each playlist's whole list in
// one update (never a part of it, so automation plays from the complete list), so the player
// panels that paint under a playlist's lock never wait for the reading. iOnLoaded runs on the main
// thread after the take-over, with the indices of the playlists that could not be read; until then
// the load counts as outstanding message work (WaitUntilMessagesIdle waits for it). Made and
// destroyed on the main thread.
class TDefaultPlaylistLoader {
public:
  using TOnLoaded = std::function<void(const std::set<int>& iUnreadable)>;

  TDefaultPlaylistLoader(const Ref<IPlayoutInstance>& iPlayout, TOnLoaded iOnLoaded);
  // Finishes the load (Finish).
  ~TDefaultPlaylistLoader();
  TDefaultPlaylistLoader(const TDefaultPlaylistLoader&) = delete;
  TDefaultPlaylistLoader& operator=(const TDefaultPlaylistLoader&) = delete;

  // Until the lists were taken over.
  bool Loading() const { return !fTakenOver; }
  // Waits for the reading and takes over what was read, unless that happened already; returns the
  // playlists that could not be read. iOnLoaded does not run after it: a window that closes during
  // the load saves its playlists only with all they hold.
  std::set<int> Finish();

private:
  struct TRead;

  void TakeOver();

  const Ref<IPlayoutInstance> fPlayout;
  const TOnLoaded fOnLoaded;
  std::unique_ptr<TMessageQueue> fQueue;
  // Written by the reading thread until it ends, read on the main thread after that.
  std::vector<std::shared_ptr<TRead>> fRead;
  std::unique_ptr<TSimpleThread> fThread;
  bool fTakenOver = false;
  std::set<int> fUnreadable;
};
