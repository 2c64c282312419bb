#include "platform/audio/devices/TAudioOutput.h"

#include "platform/audio/devices/AudioRenderLoad.h"
#include "platform/audio/devices/TAudioThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>

TAudioOutput::TAudioOutput(Ref<IAudioBackend> iBackend, QString iEndpointID,
                           Ref<IAudioRenderSource> iSource, TAudioOutputSettings iSettings)
    : fBackend(std::move(iBackend)),
      fEndpointID(std::move(iEndpointID)),
      fSource(std::move(iSource)),
      fSettings(std::move(iSettings)),
      fFormat(fSettings.Format),
      fPeriodFrames(fSettings.PeriodFrames),
      fRenderTime(&AudioRenderCounter(fBackend->Name())) {}

namespace {

// Renders through iSource and adds the time it took to the sound system's mixing time.
void TimedRender(IAudioRenderSource& iSource, float* oFrames, int iFrameCount,
                 std::atomic<std::int64_t>& ioRenderTime) noexcept {
  const auto begin = std::chrono::steady_clock::now();
  iSource.Render(oFrames, iFrameCount);
  ioRenderTime.fetch_add(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count(),
      std::memory_order_relaxed);
}

}  // namespace

TAudioOutput::~TAudioOutput() { Stop(); }

void TAudioOutput::Open() {
  if (fStream || fOpened) return;
  fFailed = false;
  // The device holds half of the buffer (at least two periods), the ring the rest.
  const int deviceShare = std::max(2 * std::max(1, fSettings.PeriodFrames), fSettings.RenderAheadFrames / 2);
  fOpened = fBackend->OpenOutput(fEndpointID, fSettings.Format, fSettings.PeriodFrames, deviceShare, this);
  fFormat = fOpened->Format();
  fPeriodFrames = fOpened->PeriodFrames();
}

void TAudioOutput::Start() {
  if (fStream) return;
  Open();
  Ref<IAudioStream> stream = std::move(fOpened);
  fSource->Prepare(fFormat);
  fSource->SetRenderMayWait(!fSettings.RenderAhead && fBackend->IsVirtualClock());
  fStopping = false;
  fDirectFrames = 0;
  fUnderruns = 0;
  fUnderrunFrames = 0;
  fDeviceUnderruns = 0;
  fLastCallbackStart = 0;
  fLongestCallbackInterval = 0;
  fFlushTo = 0;
  fFlushed = 0;
  fState = osRunning;
  fSilentFrames = 0;
  if (fSettings.RenderAhead) {
    // What the device does not hold of the buffer. At least what the device holds: a sound server
    // may ask for its whole buffer in one callback (it consumes in blocks of its own), and a ring
    // that could not give it would play silence. At least two device periods, or every callback
    // would find it short.
    // Whole periods, so that a full ring holds at least what the device holds: a resumed stream
    // takes all of it at once.
    const int wanted = std::max({fSettings.RenderAheadFrames - stream->BufferFrames(), stream->BufferFrames(),
                                 2 * fPeriodFrames});
    const int capacity = (wanted + fPeriodFrames - 1) / fPeriodFrames * fPeriodFrames;
    fRing = std::make_unique<TFrameRing>(capacity, fFormat.Channels);
    // A quarter of the ring, at least a period: the ring keeps three quarters of its audio when the
    // mixing thread is woken.
    fRefillFrames = std::max(fPeriodFrames, capacity / 4);
    // Everything the device and the ring hold is silence by then: both hold at most the buffer
    // and a period.
    fSuspendAfterFrames = stream->CanSuspend() ? std::int64_t(fSettings.RenderAheadFrames) + fPeriodFrames : -1;
    fDelaySource = stream.Get();
    fMixBuffer.assign(static_cast<std::size_t>(fPeriodFrames) * fFormat.Channels, 0.0f);
    FillRing();
    fMixThread = std::make_unique<TAudioThread>(QStringLiteral("AudioMix %1").arg(fSettings.Name),
                                                atpRealtime, [this] { MixLoop(); });
  }
  fStream = stream;
  try {
    fStream->Start();
  } catch (...) {
    Stop();
    throw;
  }
}

void TAudioOutput::Stop() {
  if (fOpened) fOpened->Stop();
  fOpened.Reset();
  if (!fStream) return;
  fStream->Stop();
  fStopping = true;
  fWake.fetch_add(1, std::memory_order_release);
  fWake.notify_all();
  fMixThread.reset();
  fStream.Reset();
}

bool TAudioOutput::IsRealtime() const {
  if (fMixThread) return fMixThread->IsRealtime();
  return fStream && fStream->CallbackIsRealtime();
}

int TAudioOutput::BufferFrames() const {
  if (!fStream) return fSettings.RenderAheadFrames;
  return fStream->BufferFrames() + (fRing ? fRing->CapacityFrames() : fPeriodFrames);
}

std::int64_t TAudioOutput::MixedFrames() const noexcept {
  return fRing ? fRing->WrittenFrames() : fDirectFrames.load(std::memory_order_acquire);
}

int TAudioOutput::RingFillFrames() const noexcept { return fRing ? fRing->FillFrames() : 0; }

std::int64_t TAudioOutput::DeviceDelayFrames() const {
  return fStream ? fStream->DelayFrames() : 0;
}

std::int64_t TAudioOutput::HeardFrames() const {
  // Read the delay first: the fill and the mixed count only grow the result if they move meanwhile.
  const std::int64_t delay = DeviceDelayFrames();
  const std::int64_t fill = RingFillFrames();
  return std::max<std::int64_t>(0, MixedFrames() - FlushedFrames() - fill - delay);
}

void TAudioOutput::Flush() noexcept {
  if (fRing) fFlushTo.store(fRing->WrittenFrames(), std::memory_order_release);
}

void TAudioOutput::DeviceRender(float* oFrames, int iFrameCount) noexcept {
  const auto begin = std::chrono::steady_clock::now();
  const std::int64_t start =
      std::chrono::duration_cast<std::chrono::nanoseconds>(begin.time_since_epoch()).count();
  const std::int64_t interval = fLastCallbackStart != 0 ? start - fLastCallbackStart : 0;
  if (interval > fLongestCallbackInterval.load(std::memory_order_relaxed))
    fLongestCallbackInterval.store(interval, std::memory_order_relaxed);
  fLastCallbackStart = start;
  if (!fRing) {
    TimedRender(*fSource, oFrames, iFrameCount, *fRenderTime);
    fDirectFrames.fetch_add(iFrameCount, std::memory_order_release);
  } else {
    const std::int64_t stale = fFlushTo.load(std::memory_order_acquire) - fRing->ReadFrames();
    const int dropped =
        stale > 0 ? fRing->Skip(static_cast<int>(std::min<std::int64_t>(stale, fRing->CapacityFrames()))) : 0;
    fFlushed.fetch_add(dropped, std::memory_order_relaxed);
    const int got = fRing->Read(oFrames, iFrameCount);
    if (got < iFrameCount) {
      std::memset(oFrames + static_cast<std::size_t>(got) * fFormat.Channels, 0,
                  sizeof(float) * static_cast<std::size_t>(iFrameCount - got) * fFormat.Channels);
      if (dropped == 0) {
        fUnderruns.fetch_add(1, std::memory_order_relaxed);
        fUnderrunFrames.fetch_add(iFrameCount - got, std::memory_order_relaxed);
      }
    }
    // The mixing thread is woken once a refill is due, not after every period: a sound server
    // that asks for a period every 10 ms would otherwise wake two threads a period, also for an
    // output that plays silence.
    if (fRing->FillFrames() <= fWakeAtFill.load(std::memory_order_relaxed)) {
      fWake.fetch_add(1, std::memory_order_release);
      fWake.notify_one();
    }
  }
  fTimings.Add(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - begin)
                   .count());
}

void TAudioOutput::DeviceFailed() noexcept {
  if (fFailed.exchange(true, std::memory_order_acq_rel)) return;
  if (fSource) fSource->DeviceFailed();
  // The device takes nothing any more: the mixing thread must not wait for it.
  fWake.fetch_add(1, std::memory_order_release);
  fWake.notify_all();
}

void TAudioOutput::DeviceUnderrun() noexcept {
  fDeviceUnderruns.fetch_add(1, std::memory_order_relaxed);
  fUnderruns.fetch_add(1, std::memory_order_relaxed);
}

void TAudioOutput::FillRing() noexcept {
  // Never further ahead of the listener than the buffer: what the device holds counts, a sound
  // server's sink included, so that a start is heard within the buffer and a period. At least two
  // periods stay in the ring, or every callback would find it short.
  const std::int64_t limit =
      std::max<std::int64_t>(2 * fPeriodFrames, fSettings.RenderAheadFrames - fDelaySource->DelayFrames());
  // Whole periods only: the source then always renders the same block size.
  while (!fStopping.load(std::memory_order_relaxed) && fRing->FreeFrames() >= fPeriodFrames &&
         fRing->FillFrames() + fPeriodFrames <= limit) {
    TimedRender(*fSource, fMixBuffer.data(), fPeriodFrames, *fRenderTime);
    fRing->Write(fMixBuffer.data(), fPeriodFrames);
    WatchSilence(fMixBuffer.data(), fPeriodFrames);
  }
  const int fill = fRing->FillFrames();
  fWakeAtFill.store(std::max(0, fill - std::min(fRefillFrames, fill - fPeriodFrames)), std::memory_order_relaxed);
}

void TAudioOutput::WatchSilence(const float* iFrames, int iFrameCount) noexcept {
  if (fSuspendAfterFrames < 0) return;
  const std::size_t samples = static_cast<std::size_t>(iFrameCount) * fFormat.Channels;
  if (std::any_of(iFrames, iFrames + samples, [](float iSample) { return iSample != 0.0f; }))
    fSilentFrames = 0;
  else
    fSilentFrames += iFrameCount;
  int running = osRunning;
  if (fSilentFrames >= fSuspendAfterFrames && fIdle.load(std::memory_order_acquire))
    fState.compare_exchange_strong(running, osSuspendWanted, std::memory_order_acq_rel);
}

bool TAudioOutput::DeviceSuspending() noexcept {
  int wanted = osSuspendWanted;
  if (!fState.compare_exchange_strong(wanted, osSuspended, std::memory_order_acq_rel)) return false;
  // The stream drops what it holds; the ring's silence goes too, so that a resume starts afresh.
  fFlushed.fetch_add(fRing->Skip(fRing->FillFrames()), std::memory_order_relaxed);
  return true;
}

void TAudioOutput::SetIdle(bool iIdle) {
  fIdle.store(iIdle, std::memory_order_release);
  if (iIdle || !fStream || !fRing) return;
  int state = osSuspendWanted;
  // Not suspended yet: the mixing thread goes on mixing what now starts.
  if (fState.compare_exchange_strong(state, osRunning, std::memory_order_acq_rel)) {
    fWake.fetch_add(1, std::memory_order_release);
    fWake.notify_all();
    return;
  }
  if (state != osSuspended) return;
  fState.store(osResuming, std::memory_order_release);
  fWake.fetch_add(1, std::memory_order_release);
  fWake.notify_all();
  for (int seen = osResuming; seen == osResuming; seen = fState.load(std::memory_order_acquire))
    fState.wait(seen, std::memory_order_acquire);
  fState.store(osRunning, std::memory_order_release);
  // The device callback is the ring's reader, and it does not run before this.
  fStream->Resume(fRing->FillFrames());
}

void TAudioOutput::MixLoop() {
  for (;;) {
    // The wake count is read before the stop flag: Stop sets the flag before it counts, so a count
    // read after Stop's finds the flag set, and one read before it ends the wait below.
    const std::uint32_t seen = fWake.load(std::memory_order_acquire);
    if (fStopping.load(std::memory_order_acquire)) return;
    const int state = fState.load(std::memory_order_acquire);
    if (state == osRunning) {
      FillRing();
    } else if (state == osResuming) {
      // The stream holds nothing: what is mixed now is what it plays first.
      fSilentFrames = 0;
      FillRing();
      fState.store(osRefilled, std::memory_order_release);
      fState.notify_all();
    }
    fWake.wait(seen, std::memory_order_acquire);
  }
}
