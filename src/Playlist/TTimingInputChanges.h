#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Which entries of a playlist may have new timing inputs since its last timing pass: the items and
// metadata objects whose update brackets closed since then, and those whose brackets are still
// open (a change inside an open bracket may follow any pass). The objects report themselves
// synchronously from their outermost BeginUpdate and EndUpdate, each under its own lock (an item
// of a playlist that does not own it has a lock of its own), so the log has a lock of its own too;
// it never calls out while holding it. Objects are identities only: the log never reaches them.
class TTimingInputChanges {
public:
  void Opened(const void* iObject);
  void Closed(const void* iObject);
  // An object that leaves the playlist, perhaps inside a bracket it will close unwatched.
  void Forget(const void* iObject);
  // The next pass reads every entry again.
  void MarkAll();

  // The objects changed since the last call and those still open, sorted; whether every entry is to
  // be read again instead (then oChanged is empty).
  bool Take(std::vector<const void*>& oChanged);

private:
  // Past this many changes a pass reads every entry again instead of looking each one up.
  static constexpr std::size_t kMaxNamedChanges = 4096;

  std::mutex fMutex;
  std::vector<const void*> fOpen;
  std::vector<const void*> fChanged;
  bool fAll = false;
};
