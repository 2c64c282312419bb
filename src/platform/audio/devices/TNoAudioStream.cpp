#include "platform/audio/devices/TNoAudioStream.h"

#include "platform/audio/devices/TNoAudioBackend.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"

#include <algorithm>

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
  {
    std::lock_guard lock(fPumpMutex);
    if (fRunning) return;
    fRunning = true;
    fStartTicks = Clock().Ticks();
    fPosition = 0;
  }
  fBackend->Register(this);
  if (fBackend->Settings().Pace == napWallClock) {
    fPullThread = std::make_unique<TSimpleThread>(false, QStringLiteral("NoAudioPullThread"),
                                                  [this] { PullLoop(); }, tpTimeCritical);
  }
}

void TNoAudioStream::Stop() {
  fPullThread.reset();
  fBackend->Unregister(this);
  std::lock_guard lock(fPumpMutex);
  fRunning = false;
}

std::int64_t TNoAudioStream::Position() const {
  std::lock_guard lock(fPumpMutex);
  return fPosition;
}

std::int64_t TNoAudioStream::TargetPosition() const {
  // From the total elapsed time, not summed steps, so rounding never drifts.
  const std::int64_t elapsed = std::max<std::int64_t>(0, Clock().Ticks() - fStartTicks);
  return elapsed * fFormat.SampleRate / 1000;
}

std::int64_t TNoAudioStream::Pump() {
  std::lock_guard lock(fPumpMutex);
  if (!fRunning) return 0;
  std::int64_t due = TargetPosition() - fPosition;
  if (due <= 0) return 0;
  if (fBackend->Settings().Pace == napWallClock)
    due = std::min(due, fFormat.FramesFor(fBackend->Settings().BufferMilliseconds / 1000.0));
  Deliver(due);
  fPosition += due;
  return due;
}

void TNoAudioStream::Deliver(std::int64_t iFrames) {
  while (iFrames > 0) {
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
    self->WaitForEvent(interval);
  }
}
