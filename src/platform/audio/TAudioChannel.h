#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioDSPChain.h"
#include "platform/audio/TAudioSyncList.h"
#include "platform/audio/TAudioVolumeSlide.h"

#include "Classes/Base/TInterfacedObject.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>

// A source of float frames with a position, syncs, a DSP/FX chain and a volume attribute: the
// channel abstraction that decoding channels, tempo channels and (later) mixers and push streams
// share, and that a mixer pulls from. Mixers, splitters and push streams are channels too.
//
// How a block is produced (Read/TryRead): the subclass's ReadSource delivers raw frames; the block
// is cut at every position sync and at the end of a volume slide, so that syncs fire at their exact
// frame; each piece runs through the DSP/FX chain (highest priority first) and the volume attribute.
// Mixtime syncs run right there, on the reading thread, and may move the position (a loop); other
// syncs go to the sync pump (TAudioSyncPump). Positions count frames of the channel's own timeline.
//
// Locks: the decode lock (recursive, so a mixtime sync may seek its own channel) is held while a
// block is produced and while the position moves. A mixer uses TryRead and skips a channel that a
// seek holds; sync lists, chain and volume have spin locks of their own for control threads.
class TAudioChannel : public TInterfacedObject {
public:
  TAudioHandle Handle() const { return fHandle; }
  void SetHandle(TAudioHandle iHandle) { fHandle = iHandle; }
  const TAudioChannelInfo& Info() const { return fInfo; }
  int Rate() const { return static_cast<int>(fInfo.Frequency); }
  int ChannelCount() const { return static_cast<int>(fInfo.Channels); }

  // Produces up to iFrames interleaved frames; fewer at the end (0 once ended) or when the source
  // has nothing for now (a stall: a push stream waiting for data, a mixer without inputs).
  int Read(float* oFrames, int iFrames);
  // The same for mixers: -1 without waiting when another thread holds the channel (a seek).
  int TryRead(float* oFrames, int iFrames); // [audio thread]

  // Frames from 0 to the end; -1 when unknown.
  virtual std::int64_t Length() = 0;
  std::int64_t Position();
  // Moves to a frame; false with the thread's error set (aePosition) when it cannot.
  bool SetPosition(std::int64_t iFrame);
  // Atomic reads, so a mixer may ask on its render thread while a seek holds the decode lock.
  bool HasEnded() const noexcept { return fEnded.load(std::memory_order_acquire); }
  bool IsStalled() const noexcept { return fStalled.load(std::memory_order_acquire); }

  virtual bool SetAttribute(TAudioAttribute iAttribute, float iValue);
  virtual bool GetAttribute(TAudioAttribute iAttribute, float& oValue);
  // The channel's tags of a kind; false when it has none of that kind.
  virtual bool GetTags(TAudioTagKind iKind, QByteArray& oTags);

  TAudioSyncList& Syncs() { return fSyncs; }
  // Syncs set on the channel as an input of a mixer: the mixer fires them in its own timeline, the
  // channel's reading never does.
  TAudioSyncList& MixerSyncs() { return fMixerSyncs; }
  TAudioDSPChain& Chain() { return fChain; }
  TAudioVolumeSlide& Volume() { return fVolume; }

protected:
  explicit TAudioChannel(const TAudioChannelInfo& iInfo) : fInfo(iInfo) {}

  // Raw frames at the current position; fewer than asked at the end or in a stall (SourceEnded
  // tells which). Decode lock held.
  virtual int ReadSource(float* oFrames, int iFrames) = 0;
  // Consulted after a short ReadSource: false when the source only has nothing for now.
  virtual bool SourceEnded() const { return true; }
  // Moves the source to a frame. Decode lock held.
  virtual bool SeekSource(std::int64_t iFrame) = 0;
  // What Read and TryRead deliver: the channel's processed frames (ReadLocked), or a last stage's
  // output over them (tempo and pitch). Decode lock held.
  virtual int ReadOutput(float* oFrames, int iFrames) { return ReadLocked(oFrames, iFrames); }
  int ReadLocked(float* oFrames, int iFrames);

  TAudioChannelInfo fInfo;
  std::recursive_mutex fDecodeLock;

private:
  void FireSyncs(std::uint32_t iKind, std::int64_t iFrame, std::uint32_t iData);

  TAudioHandle fHandle = 0;
  TAudioSyncList fSyncs;
  TAudioSyncList fMixerSyncs;
  TAudioDSPChain fChain;
  TAudioVolumeSlide fVolume;
  std::int64_t fPosition = 0;
  std::int64_t fSyncedAt = -1; // frame whose position syncs already fired (until frames flow again)
  std::uint64_t fSeeks = 0;    // counts position changes, so a block notices a sync's seek
  std::int64_t fFiringFrame = -1; // frame whose syncs are running now
  static constexpr int kMaxIdleTurns = 8;
  std::atomic<bool> fEnded{false};
  std::atomic<bool> fStalled{false};
};
