#pragma once

#include "platform/audio/TAudioRun.h"
#include "platform/audio/TAudioWakeWord.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The decoder thread of a channel that a mixer plays: it reads the channel's source ahead of the
// reader into a ring of runs, so file reading, downloads and FFmpeg never run on a mixing thread.
// The reader takes what is there; when nothing is, it reports a stall and tries again on its next
// block. The thread works in batches: it fills the ring, sleeps until the reader has taken it down
// to kRefillAt runs, and fills it again. A reader that waits for data (a mixdown's) is woken in
// batches too: once kRefillAt runs are there, at the end, or when the thread stops to wait. A
// reader that pulls faster than real time (a mixdown) may let the thread decode further ahead
// (SetExtraRuns): the runs beyond the ring are kept aside in shared memory (TExtraRunMemory) and go
// into the ring, in order, as it has room; while the thread decodes them it gives way to ordinary
// work (SetDecoderThreadWorkingAhead).
//
// A seek goes to the decoder thread, which decodes the first run at the new position into a
// landing slot; the reader plays on from the ring until that landing is ready and then switches,
// dropping what the ring still held of the old position. Control threads may wait for the landing
// (and learn whether the seek worked); audio threads never wait.
class TAudioReadAhead {
public:
  // The source layer, run on the decoder thread only.
  class ISource {
  public:
    // Called once on the decoder thread before anything else.
    virtual void StartSourceThread() = 0;
    // One run of up to iFrames frames (TAudioRun); after a stall the thread tries again shortly.
    virtual TAudioRun ProduceAheadRun(float* oFrames, int iFrames) = 0;
    // Moves the source; false when it cannot (the source then stays where it was).
    virtual bool SeekAhead(std::int64_t iFrame) = 0;
    // After the end: whether more frames may come now (a file that grew).
    virtual bool MayContinue() = 0;

  protected:
    ~ISource() = default;
  };

  static constexpr int kChunkFrames = 2048;
  // Half the ring (0.56 s at 44.1 kHz) is more than a pull of the no-audio output (500 ms) and a
  // refill of a mixing thread's quarter ring, so the thread wakes for every other one, not each.
  static constexpr int kChunks = 24;
  // The thread sleeps while the ring holds more than this many runs, and then fills it up.
  static constexpr int kRefillAt = kChunks / 2;

  // Starts the thread "AudioDecoder <iName>".
  TAudioReadAhead(ISource& iSource, int iChannels, const QString& iName);
  // Stops the thread after the read of the source it is in (a download it waits for included).
  ~TAudioReadAhead();
  TAudioReadAhead(const TAudioReadAhead&) = delete;
  TAudioReadAhead& operator=(const TAudioReadAhead&) = delete;

  // Asks the decoder thread to move to iFrame; returns the number to wait for (WaitForSeek). Any
  // thread, never waits.
  std::uint32_t RequestSeek(std::int64_t iFrame) noexcept;
  // Control threads: waits until the decoder thread handled seek iRequest (or a later one); false
  // when it could not move there.
  bool WaitForSeek(std::uint32_t iRequest);

  // Reader side: one thread at a time (the channel's read lock), an audio thread unless it waits.
  struct TLanding {
    bool Taken = false;  // a seek's landing was found
    bool Moved = false;  // it worked: the reader continues at Start
    std::int64_t Target = 0;
    std::int64_t Start = 0;
    std::uint64_t Seeks = 0;
  };
  // Switches to the newest seek's landing when one is ready.
  TLanding TakeLanding() noexcept;
  // A seek's landing is ready to be taken. Any thread.
  bool LandingWaits() const noexcept;
  // The next run: up to iFrames frames of the current chunk. With iStopAtJump nothing is taken
  // when the chunk does not continue at iExpected (and seek count iExpectedSeeks). With
  // iSeekLanding nothing is taken while a seek's landing waits (the result says Landing). iWait:
  // waits for the decoder thread instead of reporting a stall.
  TAudioRun Take(float* oFrames, int iFrames, std::int64_t iExpected, std::uint64_t iExpectedSeeks,
                 bool iStopAtJump, bool iSeekLanding, bool iWait);

  // How many runs the thread may decode beyond the ring (0, the default: none). Lowering it keeps
  // what was decoded: only no more is. Any thread, never waits.
  void SetExtraRuns(int iRuns) noexcept;

  // How often the thread woke to refill the ring after it had filled it, and how often it woke a
  // reader that waited for data (diagnostics).
  std::uint64_t Refills() const noexcept { return fRefills.load(std::memory_order_relaxed); }
  std::uint64_t ReaderWakeUps() const noexcept { return fReaderWakeUps.load(std::memory_order_relaxed); }

private:
  struct TChunk {
    std::uint64_t Generation = 0;
    TAudioRun Run;
    float* Frames = nullptr;
  };
  enum TLandingState : int { alsEmpty, alsWriting, alsReady, alsReading };
  struct TLandingSlot {
    std::atomic<int> State{alsEmpty};
    TChunk Chunk;
    std::int64_t Target = 0;
    bool Moved = false;
  };
  // A run decoded beyond the ring.
  struct TExtraRun {
    std::uint64_t Generation = 0;
    TAudioRun Run;
    float* Frames = nullptr;  // TExtraRunMemory's
  };
  enum TProduced { apProduced, apFull, apStalled, apEnded };
  static constexpr int kRequestFrameBits = 40;

  void Run();
  void Land(std::uint32_t iRequest, std::int64_t iFrame);
  TProduced ProduceChunk();
  TProduced ProduceExtra();
  bool ExtraWanted() const noexcept;
  void DropExtraRuns();
  // Follows the reader's wish for extra runs: uses the shared memory, or leaves it once the runs
  // kept aside went into the ring.
  void UpdateExtraMemoryUse();
  void WorkAhead(bool iAhead);
  void NotifyWaiters();
  // Wakes a reader that waits for data when the runs published since the last time are worth it:
  // half a ring, or with iEvenFew (the end, the thread about to wait) any.
  void Announce(bool iEvenFew);
  const TChunk* CurrentChunk() noexcept;   // reader
  void ReleaseChunk() noexcept;            // reader
  void ReleaseRingTo(std::uint64_t iRead) noexcept;  // reader
  bool MoreAfterCurrent() const noexcept;  // reader

  ISource& fSource;
  const int fChannels;
  // The ring's chunks, then the two landing slots. Not cleared: nothing is read before the decoder
  // thread wrote it, and so the pages are first touched there, not on the thread that starts it.
  std::unique_ptr<float[]> fStorage;
  TChunk fRing[kChunks];
  TLandingSlot fLandings[2];

  alignas(64) std::atomic<std::uint64_t> fWritten{0};  // chunks published (decoder thread)
  alignas(64) std::atomic<std::uint64_t> fRead{0};     // chunks released (reader)
  // Chunks published that a waiting reader was told of (decoder thread).
  std::atomic<std::uint64_t> fAnnounced{0};
  // The latest request: its number (high 24 bits) and frame (low 40 bits).
  std::atomic<std::uint64_t> fRequest{0};
  std::atomic<std::uint32_t> fHandled{0};  // the request number handled last
  std::atomic<bool> fHandledMoved{true};   // and whether it worked
  TAudioWakeWord fWake;
  std::atomic<bool> fStopping{false};
  std::atomic<std::uint64_t> fRefills{0};
  std::atomic<std::uint64_t> fReaderWakeUps{0};
  std::atomic<int> fExtraRuns{0};

  // Decoder thread.
  std::uint64_t fProducing = 0;  // generation of the chunks it writes
  bool fProducedEnd = false;
  std::deque<TExtraRun> fExtra;
  // The thread counts as a user of the shared memory of extra runs (TExtraRunMemory).
  bool fUsesExtraMemory = false;
  // It runs below ordinary work, decoding beyond the ring.
  bool fWorkingAhead = false;

  // Reader.
  std::uint64_t fReading = 0;  // generation it plays
  int fOffset = 0;             // frames of the current chunk already taken
  int fLandingSlot = -1;       // the landing slot it reads, -1 while it reads the ring

  // Control threads that wait for a seek or for data.
  std::mutex fWaitLock;
  std::condition_variable fWaitChanged;

  std::thread fThread;
};
