#pragma once

#include "platform/audio/mixer/IMixSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TSplitStream;

// Shares one source between several readers through a ring of the newest frames. A draining reader
// pulls the source into the ring when it wants more than there is; a slave reader only reads what
// the draining readers pulled, so it follows live input and never holds up the source or the other
// readers. A reader that falls more than the ring behind skips to the oldest frame kept.
//
// One thread pulls at a time (a try-lock: a reader that finds another pulling reads what there is);
// readers copy lock-free and detect frames overwritten while they copied.
class TSplitter : public std::enable_shared_from_this<TSplitter> {
public:
  // Create with std::make_shared: readers keep their splitter alive.
  TSplitter(std::shared_ptr<IMixSource> iSource, int iBufferFrames);

  const IMixSource& Source() const { return *fSource; }
  // A new reader, starting at the newest frame. iChannelMap picks source channels for the reader's
  // channels (empty: all of them); an index beyond the source's channels throws ERangeError.
  std::shared_ptr<TSplitStream> CreateStream(bool iSlave, std::vector<int> iChannelMap = {});
  // Frames in the ring (what a reader can be set back to).
  std::int64_t Available() const;
  std::int64_t Written() const { return fWritten.load(std::memory_order_acquire); }

private:
  friend class TSplitStream;
  void Pull(std::int64_t iUpTo);  // [audio thread]
  // Copies frames [iFrom, iFrom + iCount) through the map; returns the first frame that was still
  // intact afterwards (iFrom when nothing was overwritten while copying). [audio thread]
  std::int64_t Copy(std::int64_t iFrom, int iCount, const std::vector<int>& iMap, float* oFrames) const;

  std::shared_ptr<IMixSource> fSource;
  const int fChannels;
  const std::int64_t fCapacity;
  std::vector<float> fRing;
  std::mutex fPullLock;
  std::atomic<std::int64_t> fWritten{0};
  std::atomic<std::int64_t> fWriteEnd{0};  // fWritten plus the frames being written now
};

// One reader of a splitter.
class TSplitStream : public IMixSource {
public:
  TSplitStream(TSplitter& iSplitter, std::shared_ptr<TSplitter> iOwner, bool iSlave, std::vector<int> iMap);

  int SampleRate() const override { return fSplitter.fSource->SampleRate(); }
  int Channels() const override { return static_cast<int>(fMap.size()); }
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override;
  bool Stalled() const override { return !Ended(); }
  // The frame of the splitter's stream this reader reads next.
  std::int64_t Position() const override { return fPosition.load(std::memory_order_acquire); }

  const TSplitter& Splitter() const { return fSplitter; }
  // Frames this reader has not read yet.
  std::int64_t Available() const;
  // Continues iFrames behind the newest frame (at most as far back as the ring reaches).
  void ResetBehind(std::int64_t iFrames);
  // A slave reader only reads what others pulled; a draining one pulls the source itself. Any
  // thread: the next read follows it.
  void SetSlave(bool iSlave) { fSlave.store(iSlave, std::memory_order_release); }
  bool IsSlave() const { return fSlave.load(std::memory_order_acquire); }

private:
  TSplitter& fSplitter;
  std::shared_ptr<TSplitter> fOwner;  // keeps the splitter alive as long as any reader
  std::atomic<bool> fSlave;
  const std::vector<int> fMap;
  std::atomic<std::int64_t> fPosition;
};
