#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioDSPChain.h"
#include "platform/audio/TAudioRun.h"
#include "platform/audio/TAudioSyncList.h"
#include "platform/audio/TAudioVolumeSlide.h"

#include "Classes/Base/TInterfacedObject.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>

// A source of float frames with a position, syncs, a DSP/FX chain and a volume attribute: the
// channel abstraction that decoding channels, mixers, split streams and push streams share, and
// that a mixer pulls from.
//
// Two layers produce a channel's frames:
// - The source layer (ProduceRun) reads raw frames of the channel's own timeline in contiguous
//   runs and runs the mixtime position and end syncs on their exact frame; such a sync may move
//   the position (a loop) or stop the channel. It runs on the reader's thread, or, for a decoding
//   channel that a mixer plays, on the channel's own decoder thread ahead of the reader, so that
//   file reading and FFmpeg never run on a mixing thread.
// - The reader (Read, TryRead) takes those runs, posts the other position and end syncs to the
//   sync pump, and runs the DSP/FX chain and the volume attribute (its slide syncs on the exact
//   frame), followed by a last stage where there is one (tempo and pitch).
//
// Position and length are atomics: queries never wait and never hold up a reader. A seek from a
// control thread is done at once when no mixer reads the channel; otherwise it travels to the
// reader (and its decoder thread) as a request, and the position asked for reads back at once.
class TAudioChannel : public TInterfacedObject {
public:
  TAudioHandle Handle() const { return fHandle; }
  void SetHandle(TAudioHandle iHandle) { fHandle = iHandle; }
  const TAudioChannelInfo& Info() const { return fInfo; }
  int Rate() const { return static_cast<int>(fInfo.Frequency); }
  int ChannelCount() const { return static_cast<int>(fInfo.Channels); }

  // Produces up to iFrames interleaved frames; fewer at the end (0 once ended) or when the source
  // has nothing for now (a stall: a push stream waiting for data, a mixer without inputs). Read is
  // for control threads (GetData, level queries) and waits for a decoder thread's data.
  int Read(float* oFrames, int iFrames);
  // [audio thread] The same without waiting: -1 when another thread reads the channel right now.
  // With iStopAtJump the read ends before a frame that does not follow on the one before (a loop),
  // and a seek asked for is only taken by SettleWaitingSeek: a mixer sees each run of positions whole.
  int TryRead(float* oFrames, int iFrames, bool iStopAtJump);
  // [audio thread] Takes a seek that waits for the reader, unless another thread reads the channel
  // right now (then the next call takes it).
  void SettleWaitingSeek();

  // Frames from 0 to the end; -1 when unknown. Lock-free.
  virtual std::int64_t Length() = 0;
  // The same as the source's bytes tell it now, for the control side: a file that grew since it
  // was opened is longer than its decoder has seen. Not on audio threads (it may ask the file).
  virtual std::int64_t LengthNow() { return Length(); }
  // The frame of the next frame a read delivers (a seek asked for but not yet taken reads back as
  // asked). Inside a mixtime callback of this channel: the frame of the sync. Lock-free.
  std::int64_t Position() const;
  // [audio thread] Where the reader's next frame lies (a seek not yet taken does not count).
  std::int64_t ReaderPosition() const noexcept { return fReadPosition.load(std::memory_order_acquire); }
  // Runs delivered by the reader so far: every seek or loop that reached it starts one.
  std::uint64_t Jumps() const noexcept { return fJumps.load(std::memory_order_acquire); }
  // Moves to a frame; false with the thread's error set (aePosition) when it cannot.
  bool SetPosition(std::int64_t iFrame);
  // Output frames a read delivers until the position reaches iFrame (a tempo stage stretches).
  virtual std::int64_t OutputFramesTo(std::int64_t iFrame) const {
    return iFrame - fReadPosition.load(std::memory_order_acquire);
  }
  bool HasEnded() const noexcept { return fEnded.load(std::memory_order_acquire); }
  bool IsStalled() const noexcept { return fStalled.load(std::memory_order_acquire); }
  // Reads on an audio thread that found nothing although the channel had not ended.
  std::int64_t Stalls() const noexcept { return fStalls.load(std::memory_order_relaxed); }

  // A mixer, splitter or output starts or stops pulling the channel from an audio thread. While one
  // does, seeks from control threads become requests for the reader.
  virtual void AttachRealtimeReader() { fRealtimeReaders.fetch_add(1, std::memory_order_acq_rel); }
  void DetachRealtimeReader() { fRealtimeReaders.fetch_sub(1, std::memory_order_acq_rel); }

  virtual bool SetAttribute(TAudioAttribute iAttribute, float iValue);
  virtual bool GetAttribute(TAudioAttribute iAttribute, float& oValue);
  // The channel's tags of a kind; false when it has none of that kind.
  virtual bool GetTags(TAudioTagKind iKind, QByteArray& oTags);

  TAudioSyncList& Syncs() { return fSyncs; }
  // Hands the channel's live syncs of a kind that no position belongs to (astDevFail) to the sync
  // pump, mixtime ones too. Lock-free and allocation-free. // [audio thread]
  void PostSyncs(std::uint32_t iKind, std::uint32_t iData) noexcept;
  // Syncs set on the channel as an input of a mixer: the mixer fires them in its own timeline, the
  // channel's reading never does.
  TAudioSyncList& MixerSyncs() { return fMixerSyncs; }
  TAudioDSPChain& Chain() { return fChain; }
  TAudioVolumeSlide& Volume() { return fVolume; }

protected:
  explicit TAudioChannel(const TAudioChannelInfo& iInfo) : fInfo(iInfo) {}

  // --- The source layer, on the thread that reads the source.
  // Raw frames at the source position; fewer than asked at the end or in a stall (SourceEnded
  // tells which).
  virtual int ReadSource(float* oFrames, int iFrames) = 0;
  virtual bool SourceEnded() const { return true; }
  // After the end: whether the source may have more now (a file that grew since it ended there).
  virtual bool SourceMayGrow() { return false; }
  // Moves the source to a frame.
  virtual bool SeekSource(std::int64_t iFrame) = 0;
  // One run of up to iFrames frames. With iStopAtJump nothing is read when the source's next frame
  // is not iExpected of seek count iExpectedSeeks (the result says Jump).
  TAudioRun ProduceRun(float* oFrames, int iFrames, std::int64_t iExpected, std::uint64_t iExpectedSeeks,
                       bool iStopAtJump);
  // Moves the source now and restarts its syncs there.
  bool SeekSourceNow(std::int64_t iFrame);
  std::int64_t SourcePosition() const noexcept { return fSourcePosition; }
  std::uint64_t SourceSeeks() const noexcept { return fSourceSeeks; }
  // Marks the calling thread as the one that reads this channel's source (a decoder thread).
  void EnterSourceThread() const;

  // --- The reader, under the read lock.
  // The next run for the reader: by default read from the source on this thread. iMaySettle: a
  // seek that waits may be taken on the way; iWait: the caller may wait for data (a control thread).
  virtual TAudioRun NextRun(float* oFrames, int iFrames, bool iStopAtJump, bool iMaySettle, bool iWait);
  // Takes a seek that waited for the reader (and anything else that waits for the reader).
  virtual void Settle();
  // Something waits for Settle. Lock-free.
  virtual bool SettleWaits() const { return fRequestedPosition.load(std::memory_order_acquire) >= 0; }
  // A seek asked for while audio threads read the channel (or from inside a callback): by default a
  // request that the reader takes (Settle). The position asked for is already set.
  virtual bool RequestSeek(std::int64_t iFrame);
  // A seek from a control thread while nothing else reads the channel (read lock held).
  virtual bool SeekNow(std::int64_t iFrame);
  // The seek to iFrame was taken or failed: the position asked for no longer stands.
  void ClearRequestedPosition(std::int64_t iFrame) {
    fRequestedPosition.compare_exchange_strong(iFrame, -1, std::memory_order_acq_rel);
  }
  // The reader's state after the source moved to iFrame.
  void RestartReader(std::int64_t iFrame, std::uint64_t iSeeks);
  // What Read and TryRead deliver: the reader's frames (ReadRuns), or a last stage over them.
  virtual int ReadOutput(float* oFrames, int iFrames, bool iStopAtJump, bool iWait) {
    return ReadRuns(oFrames, iFrames, iStopAtJump, iWait);
  }
  int ReadRuns(float* oFrames, int iFrames, bool iStopAtJump, bool iWait);
  // The last stage forgets what it holds (a seek from a control thread).
  virtual void ResetLastStage() {}
  std::uint64_t ReaderSeeks() const noexcept { return fReadSeeks; }
  bool HasRealtimeReaders() const noexcept { return fRealtimeReaders.load(std::memory_order_acquire) > 0; }

  TAudioChannelInfo fInfo;
  std::recursive_mutex fReadLock;

private:
  void FireSourceSyncs(std::uint32_t iKind, std::int64_t iFrame);
  void FireReaderSyncs(std::uint32_t iKind, std::int64_t iFirst, std::int64_t iEnd, std::uint32_t iData);
  // Takes a request from RequestSeek.
  void TakeRequestedSeek();

  TAudioHandle fHandle = 0;
  TAudioSyncList fSyncs;
  TAudioSyncList fMixerSyncs;
  TAudioDSPChain fChain;
  TAudioVolumeSlide fVolume;
  std::atomic<int> fRealtimeReaders{0};

  // Source layer.
  std::int64_t fSourcePosition = 0;
  std::uint64_t fSourceSeeks = 0;
  std::int64_t fSyncedAt = -1;     // frame whose mixtime position syncs already ran (until frames flow again)
  std::int64_t fFiringFrame = -1;  // frame whose mixtime syncs run now
  bool fSourceEnded = false;       // the end syncs ran
  static constexpr int kMaxIdleTurns = 8;

  // Reader.
  std::atomic<std::int64_t> fReadPosition{0};
  std::uint64_t fReadSeeks = 0;
  std::atomic<std::int64_t> fRequestedPosition{-1};
  std::atomic<std::uint64_t> fJumps{0};
  std::atomic<bool> fEnded{false};
  std::atomic<bool> fStalled{false};
  std::atomic<std::int64_t> fStalls{0};
};
