/*
 * Turns elapsed clock time into frames and hands them to the callback or, as silence, to the sink.
 * Pump compares the clock's target with fPosition, delivers the difference in blocks and then
 * moves fPosition on. In wall-clock pace a thread of the stream's own calls it at intervals, and
 * the back end's Pump may call it too.
 */
#include "platform/audio/devices/TNoAudioStream.h"

#include "platform/audio/devices/TNoAudioBackend.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"

#include <algorithm>

// The period is at least 1, since a block of 0 frames would keep Deliver looping forever. fBuffer
// is sized from the clamped value, which relies on fPeriodFrames being declared before it.
TNoAudioStream::TNoAudioStream(TNoAudioBackend* iBackend, TAudioDirection iDirection,
                               TAudioFormat iFormat, int iPeriodFrames,
                               IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink)
    : fBackend(iBackend),
      fDirection(iDirection),
      fFormat(iFormat),
      fPeriodFrames(std::max(1, iPeriodFrames)),
      fCallback(iCallback),
      fSink(std::move(iSink)),
      fBuffer(static_cast<std::size_t>(fPeriodFrames) * iFormat.Channels, 0.0f) {}

TNoAudioStream::~TNoAudioStream() { Stop(); }

void TNoAudioStream::Start() {
  // A second start leaves the running position alone instead of setting it back to 0.
  if (fRunning.load(std::memory_order_acquire)) return;
  fStartTicks = Clock().Ticks();
  fPosition.store(0, std::memory_order_relaxed);
  fRunning.store(true, std::memory_order_release);
  fBackend->Register(this);
  if (fBackend->Settings().Pace == napWallClock) {
    fPullThread = std::make_unique<TSimpleThread>(false, QStringLiteral("NoAudioPullThread"),
                                                  [this] { PullLoop(); }, tpTimeCritical);
  }
}

void TNoAudioStream::Stop() {
  fRunning.store(false, std::memory_order_release);
  // The pull thread calls Pump directly and is no reader of the back end's list, so the wait in
  // Unregister would not cover it.
  fPullThread.reset();
  // Returns once no pump of the back end can still be rendering this stream.
  fBackend->Unregister(this);
}

std::int64_t TNoAudioStream::TargetPosition() const noexcept {
  // From the total elapsed time, not summed steps, so rounding never drifts.
  const std::int64_t elapsed = std::max<std::int64_t>(0, Clock().Ticks() - fStartTicks);
  // Ticks are milliseconds. At 44100 Hz, 1000 ms give 44100 frames, while adding up 1 ms steps of
  // 44 whole frames would give 44000.
  return elapsed * fFormat.SampleRate / 1000;
}

std::int64_t TNoAudioStream::DelayFrames() const noexcept {
  if (!fRunning.load(std::memory_order_acquire)) return 0;
  return -std::max<std::int64_t>(0, TargetPosition() - Position());
}

std::int64_t TNoAudioStream::Pump() noexcept {
  if (fPumping.test_and_set(std::memory_order_acquire)) return 0;
  std::int64_t due = 0;
  if (fRunning.load(std::memory_order_acquire)) {
    const std::int64_t position = fPosition.load(std::memory_order_relaxed);
    due = std::max<std::int64_t>(0, TargetPosition() - position);
    // After a 2 s stall at 44100 Hz, 88200 frames are due; a 500 ms buffer lets 22050 through and
    // the other 66150 stay due, because the position moves by what was delivered.
    if (fBackend->Settings().Pace == napWallClock)
      due = std::min(due, fFormat.FramesFor(fBackend->Settings().BufferMilliseconds / 1000.0));
    Deliver(due);
    fPosition.store(position + due, std::memory_order_release);
  }
  fPumping.clear(std::memory_order_release);
  return due;
}

void TNoAudioStream::Deliver(std::int64_t iFrames) noexcept {
  while (iFrames > 0) {
    // fBuffer holds one period, so 10000 frames at a period of 4410 go out as 4410, 4410 and 1180.
    const int block = static_cast<int>(std::min<std::int64_t>(iFrames, fPeriodFrames));
    if (fDirection == adOutput) {
      fCallback->DeviceRender(fBuffer.data(), block);
    } else {
      std::fill_n(fBuffer.data(), static_cast<std::size_t>(block) * fFormat.Channels, 0.0f);
      fSink->Push(fBuffer.data(), block);
    }
    iFrames -= block;
  }
}

void TNoAudioStream::PullLoop() {
  const auto interval = static_cast<std::uint32_t>(fBackend->Settings().UpdateIntervalMilliseconds);
  TSimpleThread* self = TSimpleThread::Current();
  while (!self->Terminated()) {
    Pump();
    // Waking early does no harm, as Pump works from the clock and not from the number of turns.
    self->WaitForEvent(interval);
  }
}
