/*
 * Holds the control side of a mixer: changes to inputs, syncs and position are made in fWanted
 * under fControlLock, and Publish then hands a full copy to the render thread through fPending.
 * Requests that must take effect once, such as a new position or volume slide, carry a fresh
 * number from fNextSeq. Position getters compare that number with the one last applied and answer
 * with the requested value while it is still pending. Snapshots no longer in use come back through
 * fRetired and are freed here.
 */
#include "platform/audio/mixer/TMixer.h"

#include "platform/audio/mixer/TMixerInput.h"
#include "platform/audio/mixer/TResampler.h"

#include <algorithm>

namespace {

// [audio thread] The leader's sync that starts a waiting input on the frame it fires.
void MixerStartTrigger(std::uint32_t, TMixSyncContext& ioContext, void* iUser) {
  // iUser is the waiting input that AddTrigger stored in the sync; the sync's Keep holds it alive
  // as long as the sync exists.
  static_cast<TMixerInput*>(iUser)->Trigger(ioContext.MixerFrame(), ioContext.Chunk());
}

// [audio thread] The leader's sync at the position where it hands over: it stops there, and the
// waiting input starts on that frame.
void MixerHandOverTrigger(std::uint32_t iSync, TMixSyncContext& ioContext, void* iUser) {
  MixerStartTrigger(iSync, ioContext, iUser);
  // This stops the leader, not the input just started. It raises no end event, so the mskEnd
  // trigger that StartInputAfter sets as well does not fire because of it.
  ioContext.StopInput();
}

}  // namespace

// The frame scratch is sized for kMaxMixChannels and not for fChannels, since an input may have
// more channels than the mixer; AddInput enforces the same limit.
TMixer::TMixer(int iSampleRate, int iChannels, std::uint32_t iFlags)
    : fSampleRate(iSampleRate),
      fChannels(std::clamp(iChannels, 1, kMaxMixChannels)),
      fFlags(iFlags),
      fScratchFrames(static_cast<std::size_t>(kMixChunkFrames) * kMaxMixChannels),
      fScratchGains(kMixChunkFrames) {
  fCurrent = new TSnapshot;
}

// A snapshot can be retired, pending or current, and each place is emptied here. Rendering must
// have stopped before, because fCurrent is deleted without any synchronisation.
TMixer::~TMixer() {
  CollectRetired();
  delete fPending.exchange(nullptr);
  delete fCurrent;
}

// Sources are matched by address. The caller holds fControlLock and must not keep the pointer past
// it, as adding or removing inputs can move the settings.
TMixerInputSettings* TMixer::Find(const IMixSource& iSource) {
  for (auto& input : fWanted.Inputs)
    if (&input.Input->Source() == &iSource) return &input;
  return nullptr;
}

const TMixerInputSettings* TMixer::Find(const IMixSource& iSource) const {
  return const_cast<TMixer*>(this)->Find(iSource);
}

std::shared_ptr<IMixSource> TMixer::MakeReader(const std::shared_ptr<IMixSource>& iSource) const {
  if (iSource->SampleRate() == fSampleRate) return iSource;
  // Made (and warmed up) here on the control side; the aliasing constructor's owner keeps the
  // source alive with it.
  auto resampler = std::make_shared<TResampler>(*iSource, fSampleRate);
  return std::shared_ptr<IMixSource>(resampler, resampler.get());
}

// Needs fControlLock. A requested position counts at once, so a caller reads back what it has just
// set even if no block has been mixed since.
std::int64_t TMixer::WantedPosition() const {
  if (fWanted.Position.Seq != fAppliedPositionSeq.load(std::memory_order_acquire))
    return fWanted.Position.Value;
  return fPublishedPosition.load(std::memory_order_acquire);
}

bool TMixer::AddInput(std::shared_ptr<IMixSource> iSource, std::uint32_t iFlags, std::int64_t iStart,
                      std::int64_t iLength) {
  std::lock_guard lock(fControlLock);
  if (!iSource || Find(*iSource) || iSource->Channels() < 1 || iSource->Channels() > kMaxMixChannels)
    return false;
  TMixerInputSettings input;
  input.Reader = MakeReader(iSource);
  // The reader has to be made before this line, which moves iSource away; from here on the source
  // is reached through input.Input.
  input.Input = std::make_shared<TMixerInput>(std::move(iSource), fSampleRate, (iFlags & mifBuffer) != 0);
  const int inChannels = input.Input->Source().Channels();
  // mifDownmix wins when both flags are set. mifMatrix alone starts with channel i on channel i:
  // stereo into four channels gives 8 elements with ones at 0 and 3. Without either flag the input
  // has no matrix, and SetMatrix refuses it later.
  if (iFlags & (mifMatrix | mifDownmix)) {
    TMixMatrix matrix(static_cast<std::size_t>(inChannels) * fChannels, 0.0f);
    if (iFlags & mifDownmix)
      FillMixingMatrix(inChannels, fChannels, 0, matrix);
    else
      for (int c = 0; c < std::min(inChannels, fChannels); ++c) matrix[std::size_t(c) * inChannels + c] = 1.0f;
    input.IdentityMatrix = IsIdentityMatrix(matrix, inChannels, fChannels);
    input.Matrix = std::make_shared<const TMixMatrix>(std::move(matrix));
  }
  input.Paused = (iFlags & mifPause) != 0;
  input.Buffered = (iFlags & mifBuffer) != 0;
  // iStart is relative to the mixer position, while StartInputAt takes an absolute frame. At
  // position 48000 an iStart of 4800 gives 52800; a negative one starts at the current position.
  input.StartFrame = WantedPosition() + std::max<std::int64_t>(iStart, 0);
  input.Length = iLength;
  // A source seeked before it was plugged in is where it was seeked to, until it mixes.
  input.Position = {fNextSeq++, input.Input->Source().ControlPosition()};
  fWanted.Inputs.push_back(std::move(input));
  Publish();
  return true;
}

bool TMixer::RemoveInput(const IMixSource& iSource) {
  std::lock_guard lock(fControlLock);
  auto& inputs = fWanted.Inputs;
  const auto it = std::find_if(inputs.begin(), inputs.end(),
                               [&](const TMixerInputSettings& iInput) { return &iInput.Input->Source() == &iSource; });
  if (it == inputs.end()) return false;
  // Has to come before the erase: the leader's syncs hold this input through Keep and would
  // otherwise still trigger it after its removal.
  DropTrigger(*it);
  inputs.erase(it);
  // Inputs that waited for its trigger wait for good now (until started otherwise).
  for (TMixerInputSettings& input : inputs)
    if (input.TriggerLeader == &iSource) input.TriggerLeader = nullptr;
  Publish();
  return true;
}

bool TMixer::HasInput(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  return Find(iSource) != nullptr;
}

bool TMixer::SetInputPaused(const IMixSource& iSource, bool iPaused) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  input->Paused = iPaused;
  // Pausing and resuming both cancel a wait for a leader, so a resumed input no longer depends on
  // one.
  DropTrigger(*input);
  Publish();
  return true;
}

bool TMixer::StartInputAt(const IMixSource& iSource, std::int64_t iFrame) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  DropTrigger(*input);
  input->Paused = false;
  input->StartFrame = std::max<std::int64_t>(iFrame, 0);
  Publish();
  return true;
}

bool TMixer::StartInputWith(const IMixSource& iSource, const IMixSource& iLeader, std::int64_t iPosition) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  TMixerInputSettings* leader = Find(iLeader);
  if (!input || !leader || input == leader) return false;
  // Replaces an earlier wait instead of adding to it. It also clears TriggerLeader, which makes
  // AddTrigger draw a new TriggerSeq even for the same leader.
  DropTrigger(*input);
  AddTrigger(*input, *leader, mskPosition, iPosition, MixerStartTrigger);
  Publish();
  return true;
}

bool TMixer::StartInputAfter(const IMixSource& iSource, const IMixSource& iLeader,
                             std::int64_t iStopPosition) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  TMixerInputSettings* leader = Find(iLeader);
  if (!input || !leader || input == leader) return false;
  DropTrigger(*input);
  // The end trigger is set even with a stop position, in case the leader ends before reaching it.
  // With a leader of 1000 frames, a stop at 800 hands over there, while one at 1200 leaves the
  // start to the leader's end. A negative iStopPosition waits for the end alone.
  AddTrigger(*input, *leader, mskEnd, 0, MixerStartTrigger);
  if (iStopPosition >= 0) AddTrigger(*input, *leader, mskPosition, iStopPosition, MixerHandOverTrigger);
  Publish();
  return true;
}

void TMixer::AddTrigger(TMixerInputSettings& ioInput, TMixerInputSettings& ioLeader, TMixSyncKind iKind,
                        std::int64_t iPosition, TMixSyncProc iProc) {
  auto sync = std::make_shared<TMixSync>();
  sync->Id = fNextSync++;
  sync->Kind = iKind;
  sync->Position = iPosition;
  sync->OneTime = true;
  sync->Proc = iProc;
  sync->User = ioInput.Input.get();
  // Holds the object behind the raw User pointer, and is also what DropTrigger compares to find
  // the syncs of this input.
  sync->Keep = ioInput.Input;
  ioLeader.Syncs.push_back(std::move(sync));
  // Every trigger of one wait shares its number: whichever fires first starts the input.
  if (ioInput.TriggerLeader != &ioLeader.Input->Source()) ioInput.TriggerSeq = fNextSeq++;
  ioInput.TriggerLeader = &ioLeader.Input->Source();
  // A waiting input is held back by its trigger and not by the pause flag, so InputPaused reports
  // false for it.
  ioInput.Paused = false;
}

void TMixer::DropTrigger(TMixerInputSettings& ioInput) {
  // TriggerSeq alone tells whether an input waits. TriggerLeader can be null during a wait, once
  // RemoveInput has taken the leader out; then no syncs are left to erase and only the wait is
  // cleared.
  if (ioInput.TriggerSeq == 0) return;
  // The leader's syncs that would start this input (they keep it alive).
  if (TMixerInputSettings* leader = ioInput.TriggerLeader ? Find(*ioInput.TriggerLeader) : nullptr)
    std::erase_if(leader->Syncs, [&](const auto& iSync) { return iSync->Keep == ioInput.Input; });
  ioInput.TriggerSeq = 0;
  ioInput.TriggerLeader = nullptr;
}

bool TMixer::InputPaused(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  return input && input->Paused;
}

bool TMixer::SetMatrix(const IMixSource& iSource, TMixMatrix iMatrix) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input || !input->Matrix ||
      iMatrix.size() != static_cast<std::size_t>(iSource.Channels()) * fChannels)
    return false;
  // Has to be worked out before the next line moves the elements out of iMatrix.
  input->IdentityMatrix = IsIdentityMatrix(iMatrix, iSource.Channels(), fChannels);
  // A new object instead of a change in place, because snapshots published earlier may still share
  // the old matrix with the render thread.
  input->Matrix = std::make_shared<const TMixMatrix>(std::move(iMatrix));
  Publish();
  return true;
}

TMixMatrix TMixer::Matrix(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  return input && input->Matrix ? *input->Matrix : TMixMatrix();
}

bool TMixer::SetInputPosition(const IMixSource& iSource, std::int64_t iPosition) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  // A new reader keeps resampler state from before the jump out of the new position; at equal
  // rates this is the source itself again.
  input->Reader = MakeReader(input->Input->SourceRef());
  input->Position = {fNextSeq++, std::max<std::int64_t>(iPosition, 0)};
  Publish();
  return true;
}

std::int64_t TMixer::InputPosition(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  if (!input) return -1;
  // A position not yet taken by the render thread is the position.
  const bool requested = input->Position.Seq != input->Input->AppliedPositionSeq();
  const TMixHistory* history = input->Input->History();
  if (!history) return requested ? input->Position.Value : input->Input->ControlPosition();
  // A negative latency puts heard past mixed. With mixed 1000, latency -500 and StartFrame 1200,
  // heard is 1500, and a 24000 Hz source in a 48000 Hz mixer is reported 300 * 24000 / 48000 = 150
  // frames past its start.
  const std::int64_t heard = HeardControlPosition(), mixed = WantedPosition();
  // Set going on a frame that the clock has passed but the pulls have not reached (an output whose
  // clock runs ahead of its pulls): it has played from that frame on, at its source's pace.
  if (!input->Paused && input->TriggerSeq == 0 && input->StartFrame >= mixed && heard > input->StartFrame)
    return (requested ? input->Position.Value : history->PositionAt(input->StartFrame)) +
           (heard - input->StartFrame) * input->Input->Source().SampleRate() / fSampleRate;
  // Comes after the case above, which uses the pending position as its base and adds the frames
  // played since.
  if (requested) return input->Position.Value;
  // For an ended input -1 keeps PositionAt from carrying the last run on beyond its final source
  // frame.
  return history->PositionAt(heard, input->Input->PublishedEnded() ? -1 : mixed);
}

bool TMixer::InputLevels(const IMixSource& iSource, std::int64_t iFrames, float* oPeaks) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  const TMixHistory* history = input ? input->Input->History() : nullptr;
  // An unknown input and one without a history both fail here, leaving oPeaks untouched.
  if (!history) return false;
  // Heard past what was mixed (a clock ahead of the pulls): the newest frames mixed.
  history->PeaksBefore(std::min(HeardControlPosition(), WantedPosition()), iFrames, oPeaks);
  return true;
}

bool TMixer::InputEnded(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  // While a new position is pending, the published end still belongs to the old one, so the input
  // does not count as ended.
  return input && input->Position.Seq == input->Input->AppliedPositionSeq() && input->Input->PublishedEnded();
}

bool TMixer::SetEnvelope(const IMixSource& iSource, TVolumeEnvelope iEnvelope) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  // An empty envelope removes the current one; afterwards SetEnvelopePosition fails and
  // EnvelopePosition returns -1.
  if (iEnvelope.IsEmpty())
    input->Envelope.reset();
  else
    input->Envelope = std::make_shared<const TVolumeEnvelope>(std::move(iEnvelope));
  Publish();
  return true;
}

bool TMixer::SetEnvelopePosition(const IMixSource& iSource, std::int64_t iPosition) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input || !input->Envelope) return false;
  input->EnvelopePosition = {fNextSeq++, std::max<std::int64_t>(iPosition, 0)};
  Publish();
  return true;
}

std::int64_t TMixer::EnvelopePosition(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  if (!input || !input->Envelope) return -1;
  if (input->EnvelopePosition.Seq != input->Input->AppliedEnvelopeSeq()) return input->EnvelopePosition.Value;
  return input->Input->PublishedEnvelopePosition();
}

bool TMixer::SlideVolume(const IMixSource& iSource, float iTarget, std::int64_t iFrames) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  // The fresh number makes this a new slide even when target and length repeat the previous ones.
  input->Volume = {fNextSeq++, iTarget, std::max<std::int64_t>(iFrames, 0)};
  Publish();
  return true;
}

float TMixer::Volume(const IMixSource& iSource) const {
  std::lock_guard lock(fControlLock);
  const TMixerInputSettings* input = Find(iSource);
  // This is the volume the input last published, not the requested target, so it can still be the
  // old value right after SlideVolume.
  return input ? input->Input->PublishedVolume() : 0.0f;
}

std::uint32_t TMixer::SetSync(const IMixSource& iSource, TMixSyncKind iKind, std::int64_t iPosition,
                              bool iOneTime, TMixSyncProc iProc, void* iUser, std::shared_ptr<const void> iKeep) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input || !iProc) return 0;
  auto sync = std::make_shared<TMixSync>();
  sync->Id = fNextSync++;
  sync->Kind = iKind;
  sync->Position = iPosition;
  sync->OneTime = iOneTime;
  sync->Proc = iProc;
  sync->User = iUser;
  sync->Keep = std::move(iKeep);
  input->Syncs.push_back(std::move(sync));
  Publish();
  // The local pointer was moved into the list, so the id is read from there; the lock still held
  // guarantees that the last entry is the one just added.
  return input->Syncs.back()->Id;
}

bool TMixer::RemoveSync(const IMixSource& iSource, std::uint32_t iSync) {
  std::lock_guard lock(fControlLock);
  TMixerInputSettings* input = Find(iSource);
  if (!input) return false;
  // The snapshot in use has its own reference to the sync, which can therefore still fire until
  // the render thread takes the next snapshot.
  const auto removed = std::erase_if(input->Syncs, [&](const auto& iEntry) { return iEntry->Id == iSync; });
  if (removed) Publish();
  return removed > 0;
}

std::uint32_t TMixer::SetEndSync(TMixSyncProc iProc, void* iUser) {
  std::lock_guard lock(fControlLock);
  auto sync = std::make_shared<TMixSync>();
  sync->Id = fNextSync++;
  sync->Kind = mskEnd;
  sync->Proc = iProc;
  // No Keep is set here, so the caller must keep iUser valid for as long as the sync can fire.
  sync->User = iUser;
  fWanted.EndSyncs.push_back(std::move(sync));
  Publish();
  return fWanted.EndSyncs.back()->Id;
}

std::int64_t TMixer::ControlPosition() const {
  std::lock_guard lock(fControlLock);
  return WantedPosition();
}

void TMixer::SetLatencyProvider(std::function<std::int64_t()> iProvider) {
  std::lock_guard lock(fControlLock);
  fLatency = std::move(iProvider);
}

std::int64_t TMixer::LatencyFrames() const {
  std::lock_guard lock(fControlLock);
  // The provider runs with fControlLock held, here and in HeardControlPosition, so it must not
  // wait for a thread that needs this lock.
  return fLatency ? fLatency() : 0;
}

// Needs fControlLock. At position 48000 a latency of 4800 gives 43200; at position 2000 the result
// stops at 0, as nothing is heard yet.
std::int64_t TMixer::HeardControlPosition() const {
  const std::int64_t latency = fLatency ? fLatency() : 0;
  return std::max<std::int64_t>(0, WantedPosition() - latency);
}

std::int64_t TMixer::HeardPosition() const {
  std::lock_guard lock(fControlLock);
  return HeardControlPosition();
}

void TMixer::SetPosition(std::int64_t iPosition) {
  std::lock_guard lock(fControlLock);
  // Start frames of the inputs are absolute and stay as they are when the mixer position moves.
  fWanted.Position = {fNextSeq++, std::max<std::int64_t>(iPosition, 0)};
  Publish();
}

// Needs fControlLock. Each snapshot holds the whole wanted state, so replacing one that was not
// taken loses nothing: after two quick changes the second snapshot contains both.
void TMixer::Publish() {
  CollectRetired();
  // A snapshot the render thread never took is ours to free.
  delete fPending.exchange(new TSnapshot(fWanted), std::memory_order_acq_rel);
}

// Freeing a snapshot can drop the last reference to an input, a matrix or a sync's user data, so
// it is done on the control side and not while mixing.
void TMixer::CollectRetired() {
  for (auto& slot : fRetired) delete slot.exchange(nullptr, std::memory_order_acq_rel);
}
