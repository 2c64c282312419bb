#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// An immutable snapshot that control threads replace and audio threads read without locks or
// allocation: the read side of the layer's lists (syncs, DSP/FX stages). A reader holds a TReader
// while it looks at the snapshot; a replaced snapshot is freed on the control side, at once when no
// reader is inside, else by a later Publish or Collect. Control threads serialise among
// themselves (the owner's control mutex).
template <class T>
class TAudioSnapshotSlot {
public:
  TAudioSnapshotSlot() : fCurrent(new T) {}
  ~TAudioSnapshotSlot() {
    delete fCurrent.load(std::memory_order_relaxed);
    for (T* retired : fRetired) delete retired;
  }
  TAudioSnapshotSlot(const TAudioSnapshotSlot&) = delete;
  TAudioSnapshotSlot& operator=(const TAudioSnapshotSlot&) = delete;

  // [audio thread] A read section: the snapshot stays valid while the reader lives.
  class TReader {
  public:
    explicit TReader(const TAudioSnapshotSlot& iSlot) noexcept : fSlot(iSlot) {
      iSlot.fReaders.fetch_add(1, std::memory_order_seq_cst);
      fSnapshot = iSlot.fCurrent.load(std::memory_order_seq_cst);
    }
    ~TReader() { fSlot.fReaders.fetch_sub(1, std::memory_order_release); }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    const T& operator*() const noexcept { return *fSnapshot; }
    const T* operator->() const noexcept { return fSnapshot; }

  private:
    const TAudioSnapshotSlot& fSlot;
    const T* fSnapshot;
  };

  // Control side: the snapshot published last.
  const T& Current() const noexcept { return *fCurrent.load(std::memory_order_acquire); }
  // Control side: replaces the snapshot.
  void Publish(std::unique_ptr<T> iNext) {
    fRetired.push_back(fCurrent.exchange(iNext.release(), std::memory_order_seq_cst));
    Collect();
  }
  // Control side: waits until no reader is inside (read sections are short), then frees the
  // replaced snapshots. After it no reader looks at anything that was published before the current
  // snapshot, so what only an old snapshot named may go.
  void AwaitReaders() {
    while (fReaders.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    Collect();
  }
  // Control side: frees replaced snapshots that no reader can see any more.
  void Collect() {
    if (fRetired.empty() || fReaders.load(std::memory_order_seq_cst) != 0) return;
    for (T* retired : fRetired) delete retired;
    fRetired.clear();
  }

private:
  mutable std::atomic<int> fReaders{0};
  std::atomic<T*> fCurrent;
  std::vector<T*> fRetired;
};
