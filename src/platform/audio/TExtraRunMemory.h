#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The memory of runs that decoder threads decode beyond their rings (TAudioReadAhead), shared by
// all of them: the next item of a mixdown takes the buffers the one before gave back, instead of
// the allocator faulting in (and zeroing) new pages for every item. Everything is freed once no
// decoder thread may decode beyond its ring. Decoder threads only: they may wait for the lock.
class TExtraRunMemory {
public:
  static TExtraRunMemory& Instance();

  // A decoder thread starts or stops decoding beyond its ring.
  void AddUser();
  void RemoveUser();
  // A buffer of iFloats floats (its contents undefined), and one given back.
  std::unique_ptr<float[]> Take(std::size_t iFloats);
  void Give(std::unique_ptr<float[]> iBuffer, std::size_t iFloats);

private:
  std::mutex fLock;
  int fUsers = 0;
  std::vector<std::pair<std::size_t, std::unique_ptr<float[]>>> fFree;
};
