#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

// The memory of runs that decoder threads decode beyond their rings (TAudioReadAhead), shared by
// all of them: the next item of a mixdown takes the buffers the one before gave back, instead of
// the allocator faulting in (and zeroing) new pages for every item. The buffers are cut from slabs
// of several megabytes mapped at once, in huge pages where the system has them: from the heap,
// tens of megabytes of 16 KB runs grew a thread's arena one system call and four page faults at a
// time, each growth flushing the address translations of every core the program runs on.
// Everything is unmapped once no decoder thread may decode beyond its ring. Decoder threads only:
// they may wait for the lock.
class TExtraRunMemory {
public:
  static TExtraRunMemory& Instance();

  // A decoder thread starts or stops decoding beyond its ring. Only a user takes buffers, and it
  // gives them all back before it stops being one.
  void AddUser();
  void RemoveUser();
  // A buffer of iFloats floats (its contents undefined); nullptr when the system has no memory to
  // give. And one given back.
  float* Take(std::size_t iFloats);
  void Give(float* iBuffer, std::size_t iFloats);

private:
  struct TSlab {
    void* Start;
    std::size_t Bytes;
  };
  std::mutex fLock;
  int fUsers = 0;
  std::vector<std::pair<std::size_t, float*>> fFree;
  std::vector<TSlab> fSlabs;
  // What is left of the newest slab.
  char* fUncut = nullptr;
  std::size_t fUncutBytes = 0;
};
