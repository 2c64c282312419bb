#pragma once

#include "platform/audio/mixer/IMixSource.h"
#include "platform/audio/mixer/MixingMatrix.h"
#include "platform/audio/mixer/TMixSync.h"
#include "platform/audio/mixer/TMixerInputSettings.h"
#include "platform/audio/mixer/TVolumeEnvelope.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Flags of a mixer.
enum TMixerFlag : std::uint32_t {
  mxfEnd = 0x10000,     // the mixer ends when no input plays any more
  mxfNonStop = 0x20000  // the mixer gives silence while no input plays, instead of stalling
};

// Flags of an input.
enum TMixerInputFlag : std::uint32_t {
  mifBuffer = 0x2000,     // keep what was mixed so that positions and levels follow what is heard
  mifMatrix = 0x10000,    // route through a matrix (SetMatrix), initially channel i to output i
  mifPause = 0x20000,     // added paused
  mifDownmix = 0x400000   // route through the standard downmix (or upmix) to the mixer's channels
};

// A mixer: pulls its inputs (resampled to its rate), mixes them through matrices, envelopes and
// volumes, and is itself a source that a device or a parent mixer pulls.
//
// Real-time design: the control side (any thread, serialised by a control lock that the render
// thread never takes) keeps the wanted configuration and publishes it as an immutable snapshot
// through one atomic pointer. Read takes the newest snapshot at the start of a call and hands the
// one it used before back through a small lock-free ring, so every snapshot (and every source,
// resampler, matrix and envelope that only it still held) is freed on the control side. Requests
// (positions, volume slides, envelope positions) travel inside the snapshot with sequence numbers,
// so a mixer that is not pulled for a while coalesces them instead of queueing without end.
class TMixer : public IMixSource {
public:
  TMixer(int iSampleRate, int iChannels, std::uint32_t iFlags);
  ~TMixer() override;
  TMixer(const TMixer&) = delete;
  TMixer& operator=(const TMixer&) = delete;

  // IMixSource
  int SampleRate() const override { return fSampleRate; }
  int Channels() const override { return fChannels; }
  // [audio thread] Renders up to iFrames frames; fewer when the mixer ends (mxfEnd) or stalls
  // (neither flag, and no input plays).
  int Read(float* oFrames, int iFrames) override;
  bool Ended() const override { return fEnded.load(std::memory_order_acquire); }
  // The last Read stopped short without ending (no input played and no mxfNonStop).
  bool Stalled() const override { return fStalled.load(std::memory_order_acquire); }
  // [audio thread] Mixer frames rendered since the last position set.
  std::int64_t Position() const override { return fRendered; }
  // [audio thread] A new mixer position, taken by the render side itself (also revives an ended
  // mixer): the mixer as a channel whose reader takes a seek.
  bool Seek(std::int64_t iPosition) override;

  std::uint32_t Flags() const { return fFlags; }

  // Control side. Inputs are named by their source; a source plays in one mixer at a time.
  // iStart: mixer frames from the mixer's current position before the input begins; iLength: mixer
  // frames it plays, -1 until its source ends. Returns false when the source already is an input.
  bool AddInput(std::shared_ptr<IMixSource> iSource, std::uint32_t iFlags, std::int64_t iStart = 0,
                std::int64_t iLength = -1);
  bool RemoveInput(const IMixSource& iSource);
  bool HasInput(const IMixSource& iSource) const;
  // Sets or clears mifPause on an input; either ends a wait for a trigger (StartInputWith).
  bool SetInputPaused(const IMixSource& iSource, bool iPaused);
  // Scheduled starts of an input that waits in the mixer (added with mifPause), so that it begins
  // on an exact frame inside a block. At: on mixer frame iFrame of the time line ControlPosition
  // counts, at once when the mixer has passed it (a start now, also one that takes over a start
  // that waits). With: on the frame where input iLeader reaches iPosition of its own source, as
  // a position sync of the leader would fire there; the input waits until then, for good when the
  // leader never gets there (another start or a pause ends the wait). False when the source is no
  // input (or the leader is none).
  bool StartInputAt(const IMixSource& iSource, std::int64_t iFrame);
  bool StartInputWith(const IMixSource& iSource, const IMixSource& iLeader, std::int64_t iPosition);
  // After: on the frame where input iLeader ends (its source ends or its length is played) or,
  // with iStopPosition of 0 or more, where it reaches that position of its source, where the leader
  // stops without an end event (a hand-over at a cue point before the source's end).
  bool StartInputAfter(const IMixSource& iSource, const IMixSource& iLeader, std::int64_t iStopPosition);
  bool InputPaused(const IMixSource& iSource) const;
  // Needs mifMatrix or mifDownmix; iMatrix has Channels() rows of the input's channel count.
  bool SetMatrix(const IMixSource& iSource, TMixMatrix iMatrix);
  TMixMatrix Matrix(const IMixSource& iSource) const;
  // The source was moved to iPosition (in source frames; a channel takes it as a request before its
  // next read): the input starts its resampling and its history anew there. The mixer does no I/O.
  bool SetInputPosition(const IMixSource& iSource, std::int64_t iPosition);
  // The position of an input's source: for an input with mifBuffer the one heard now (see
  // SetLatencyProvider), else the source's own (less what a resampler holds back); a position set
  // but not yet taken reads back as set.
  std::int64_t InputPosition(const IMixSource& iSource) const;
  // Peaks per source channel of the iFrames mixer frames heard last, into oPeaks (room for the
  // source's channels). Needs mifBuffer; false otherwise.
  bool InputLevels(const IMixSource& iSource, std::int64_t iFrames, float* oPeaks) const;
  bool InputEnded(const IMixSource& iSource) const;
  // An empty envelope removes it. Its position counts the input's mixer frames.
  bool SetEnvelope(const IMixSource& iSource, TVolumeEnvelope iEnvelope);
  bool SetEnvelopePosition(const IMixSource& iSource, std::int64_t iPosition);
  std::int64_t EnvelopePosition(const IMixSource& iSource) const;
  // Linear volume of an input, set at once or slid over iFrames mixer frames.
  bool SlideVolume(const IMixSource& iSource, float iTarget, std::int64_t iFrames);
  float Volume(const IMixSource& iSource) const;
  // Syncs on an input; returns the sync's id, 0 when the source is no input. Position syncs are in
  // source frames and fire when the mixer takes that frame of the source. iKeep (what iUser points
  // to) lives as long as the sync may still run.
  std::uint32_t SetSync(const IMixSource& iSource, TMixSyncKind iKind, std::int64_t iPosition, bool iOneTime,
                        TMixSyncProc iProc, void* iUser, std::shared_ptr<const void> iKeep = {});
  bool RemoveSync(const IMixSource& iSource, std::uint32_t iSync);
  // The mixer's own end sync (mxfEnd), run on the frame where it ends.
  std::uint32_t SetEndSync(TMixSyncProc iProc, void* iUser);

  // Mixer frames rendered since the last SetPosition (which also revives an ended mixer), as the
  // control side sees them.
  std::int64_t ControlPosition() const override;
  void SetPosition(std::int64_t iPosition);

  // What the output that pulls this mixer still holds of the mixed frames (its ring fill plus the
  // device delay); buffered positions and levels subtract it. Called on control threads; reset it
  // before that output goes away. Without one the latency is 0.
  void SetLatencyProvider(std::function<std::int64_t()> iProvider);
  // What the provider says now (0 without one). Control threads.
  std::int64_t LatencyFrames() const;
  // The mixer frame heard now: Position() minus the output latency.
  std::int64_t HeardPosition() const;

private:
  struct TSnapshot {
    std::vector<TMixerInputSettings> Inputs;
    std::vector<std::shared_ptr<TMixSync>> EndSyncs;
    TMixerRequest Position;
  };

  TMixerInputSettings* Find(const IMixSource& iSource);
  const TMixerInputSettings* Find(const IMixSource& iSource) const;
  // A one-time sync of the leader that starts the waiting input on the frame it fires.
  void AddTrigger(TMixerInputSettings& ioInput, TMixerInputSettings& ioLeader, TMixSyncKind iKind,
                  std::int64_t iPosition, TMixSyncProc iProc);
  // Ends the wait of an input for its trigger: the leader's syncs go.
  void DropTrigger(TMixerInputSettings& ioInput);
  std::shared_ptr<IMixSource> MakeReader(const std::shared_ptr<IMixSource>& iSource) const;
  std::int64_t WantedPosition() const;
  std::int64_t HeardControlPosition() const;
  void Publish();
  void CollectRetired();
  void TakeSnapshot();  // [audio thread]
  void RetireSnapshot(TSnapshot* iSnapshot);  // [audio thread]
  void FireEndSyncs();  // [audio thread]
  // Mixes the inputs that a trigger started inside this chunk after their turn in it.
  int MixLateStarts(std::int64_t iFirst, float* ioOut, int iFrames);  // [audio thread]

  const int fSampleRate;
  const int fChannels;
  const std::uint32_t fFlags;

  // Control side.
  mutable std::mutex fControlLock;
  TSnapshot fWanted;
  std::uint64_t fNextSeq = 1;
  std::uint32_t fNextSync = 1;
  std::function<std::int64_t()> fLatency;

  // Hand-over between the sides.
  std::atomic<TSnapshot*> fPending{nullptr};
  static constexpr int kRetiredSlots = 8;
  std::array<std::atomic<TSnapshot*>, kRetiredSlots> fRetired{};
  std::atomic<std::uint64_t> fAppliedPositionSeq{0};
  std::atomic<std::int64_t> fPublishedPosition{0};
  std::atomic<bool> fEnded{false};
  std::atomic<bool> fStalled{false};

  // Render side.
  TSnapshot* fCurrent = nullptr;
  std::int64_t fRendered = 0;
  std::uint64_t fChunk = 0;  // chunks mixed so far
  std::vector<float> fScratchFrames;
  std::vector<float> fScratchGains;
};
