#include "platform/audio/devices/TPulseStream.h"

#include "platform/audio/devices/EAudioDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cstring>

namespace {
void PulseStreamOperationDone(pa_stream*, int, void* iMainloop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(iMainloop), 0);
}
}  // namespace

TPulseStream::TPulseStream(const QString& iServer, TAudioDirection iDirection,
                           const QString& iDevice, TAudioFormat iFormat, int iPeriodFrames,
                           int iBufferFrames, IAudioDeviceCallback* iCallback,
                           Ref<IAudioCaptureSink> iSink)
    : fDirection(iDirection),
      fFormat(iFormat),
      fPeriodFrames(std::max(1, iPeriodFrames)),
      fCallback(iCallback),
      fSink(std::move(iSink)),
      fPending(static_cast<std::size_t>(fPeriodFrames) * iFormat.Channels, 0.0f) {
  fConnection = std::make_unique<TPulseConnection>(
      iServer, iDirection == adOutput ? QStringLiteral("PulseOutput") : QStringLiteral("PulseCapture"));
  TPulseConnection::TLock lock(*fConnection);
  fConnection->RunAtRealtimePriority();

  pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(iFormat.SampleRate),
                      static_cast<std::uint8_t>(iFormat.Channels)};
  pa_channel_map map;
  pa_channel_map_init_extend(&map, sampleSpec.channels, PA_CHANNEL_MAP_DEFAULT);
  fStream = pa_stream_new(fConnection->Context(), "Trevalon", &sampleSpec, &map);
  if (!fStream)
    throw EAudioDevice(
        FormatText(Translate("PulseAudio: cannot create a stream: %s"), {fConnection->LastError()}));
  pa_stream_set_state_callback(fStream, StateChanged, this);

  const auto frameBytes = static_cast<std::uint32_t>(pa_frame_size(&sampleSpec));
  const auto periodBytes = frameBytes * static_cast<std::uint32_t>(fPeriodFrames);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  // The stream's own buffer in the server holds the whole buffer asked for (never less than two
  // periods): only what is there carries the output over a moment in which our threads are not
  // scheduled. Playback asks for early requests, so that the sink takes only a period beyond it:
  // the latency is the buffer and a period. The
  // server's latency adjustment would give about half of the buffer to the sink and keep only the
  // rest in the stream, and a sink may hold far less than it is given (the null sink held a few ms
  // of 240): the stream ran dry whenever our threads were held for longer than that rest. The
  // server starts playing, and after an underrun starts again, only once it holds all of it, so
  // that a stream never starts on an empty buffer. Capture keeps the adjustment: its fragments are
  // its periods.
  attr.tlength = static_cast<std::uint32_t>(
      pa_frame_size(&sampleSpec) * static_cast<std::size_t>(std::max(iBufferFrames, 2 * fPeriodFrames)));
  attr.prebuf = attr.tlength;
  // The server asks once a quarter of its part is free (at least a period): a request every 10 ms
  // woke the loop thread a hundred times a second, the largest part of an idle output's cost, and
  // three quarters of the part still carry the output over a hold of our threads.
  attr.minreq = std::max(periodBytes, attr.tlength / 4 / frameBytes * frameBytes);
  attr.fragsize = periodBytes;
  const auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING |
      (iDirection == adOutput ? PA_STREAM_EARLY_REQUESTS : PA_STREAM_ADJUST_LATENCY));
  const QByteArray device = iDevice.toUtf8();
  const char* deviceName = device.isEmpty() ? nullptr : device.constData();
  int result;
  if (iDirection == adOutput) {
    pa_stream_set_write_callback(fStream, WriteRequested, this);
    pa_stream_set_underflow_callback(fStream, Underflowed, this);
    result = pa_stream_connect_playback(fStream, deviceName, &attr, flags, nullptr, nullptr);
  } else {
    pa_stream_set_read_callback(fStream, ReadReady, this);
    result = pa_stream_connect_record(fStream, deviceName, &attr, flags);
  }
  pa_stream_state_t state = PA_STREAM_UNCONNECTED;
  if (result >= 0) {
    while ((state = pa_stream_get_state(fStream)) == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED)
      pa_threaded_mainloop_wait(fConnection->Mainloop());
  }
  if (state != PA_STREAM_READY) {
    const QString error = fConnection->LastError();
    pa_stream_set_state_callback(fStream, nullptr, nullptr);
    pa_stream_unref(fStream);
    fStream = nullptr;
    throw EAudioDevice(FormatText(Translate("PulseAudio: cannot open \"%s\": %s"), {iDevice, error}));
  }
  // The period stays the one asked for (the block the output mixes in); the server's requests are
  // larger.
  if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(fStream); granted && iDirection == adOutput)
    fBufferFrames = static_cast<int>(granted->tlength / pa_frame_size(&sampleSpec));
  fConnected = true;
}

TPulseStream::~TPulseStream() {
  if (!fStream) return;
  {
    TPulseConnection::TLock lock(*fConnection);
    fActive = false;
    pa_stream_set_write_callback(fStream, nullptr, nullptr);
    pa_stream_set_underflow_callback(fStream, nullptr, nullptr);
    pa_stream_set_read_callback(fStream, nullptr, nullptr);
    pa_stream_set_state_callback(fStream, nullptr, nullptr);
    pa_stream_disconnect(fStream);
    pa_stream_unref(fStream);
    fStream = nullptr;
  }
  fConnection.reset();
}

void TPulseStream::Start() {
  fActive = true;
  SetCorked(false);
}

void TPulseStream::Stop() {
  // Callbacks run under the loop's lock: once we hold it, none runs, and none will act again.
  SetCorked(true);
}

void TPulseStream::SetCorked(bool iCorked) {
  TPulseConnection::TLock lock(*fConnection);
  if (iCorked) fActive = false;
  else fSuspended = false;
  // A stream whose server went away takes no more operations; it has nothing left to cork.
  if (pa_stream_get_state(fStream) != PA_STREAM_READY) {
    if (!iCorked)
      throw EAudioDevice(
          FormatText(Translate("PulseAudio: the stream is gone: %s"), {fConnection->LastError()}));
    return;
  }
  fConnection->Await(pa_stream_cork(fStream, iCorked ? 1 : 0, PulseStreamOperationDone,
                                    fConnection->Mainloop()),
                     "pa_stream_cork");
}

void TPulseStream::StateChanged(pa_stream* iStream, void* iSelf) {
  auto* self = static_cast<TPulseStream*>(iSelf);
  const pa_stream_state_t state = pa_stream_get_state(iStream);
  // Our own disconnect drops this callback first: an end seen here is the server's doing.
  if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) &&
      self->fConnected.load(std::memory_order_acquire) && !self->fFailed.exchange(true)) {
    self->fActive = false;
    if (self->fDirection == adOutput)
      self->fCallback->DeviceFailed();
    else
      self->fSink->DeviceFailed("PulseAudio: the connection to the server or the source was lost");
  }
  pa_threaded_mainloop_signal(self->fConnection->Mainloop(), 0);
}

void TPulseStream::UpdateDelay() noexcept {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(fStream, &latency, &negative) == 0)
    fDelayFrames.store(negative ? 0 : static_cast<std::int64_t>(latency * fFormat.SampleRate / 1'000'000),
                       std::memory_order_relaxed);
}

// The whole request is written: the server asks again only for what it plays after this, so a
// part left unwritten (a request larger than one of libpulse's blocks, 64 KiB: a buffer of more
// than about 370 ms) stays missing, and a stream short of its start threshold never starts.
void TPulseStream::WriteRequested(pa_stream*, std::size_t iBytes, void* iSelf) {
  auto* self = static_cast<TPulseStream*>(iSelf);
  // A suspended stream leaves the request open: Resume writes it with the audio of the start.
  if (self->fSuspended) return;
  self->WriteRequest(iBytes);
  if (self->fActive.load(std::memory_order_acquire) && self->fCallback->DeviceSuspending()) self->Suspend();
}

void TPulseStream::WriteRequest(std::size_t iBytes) noexcept {
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(fFormat.Channels);
  for (std::size_t left = iBytes - iBytes % frameBytes; left >= frameBytes;) {
    void* data = nullptr;
    std::size_t bytes = left;
    if (pa_stream_begin_write(fStream, &data, &bytes) < 0 || !data || bytes < frameBytes) break;
    const auto frames = static_cast<int>(bytes / frameBytes);
    auto* samples = static_cast<float*>(data);
    if (fActive.load(std::memory_order_acquire))
      fCallback->DeviceRender(samples, frames);
    else
      std::memset(samples, 0, frames * frameBytes);
    if (pa_stream_write(fStream, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
    left -= frames * frameBytes;
  }
  UpdateDelay();
}

// The output said that all it gave was silence: the server stops playing the stream and drops
// it, so that an idle output costs no request a few times a second; the sink plays on without it.
// Both operations only queue a command to the server.
void TPulseStream::Suspend() noexcept {
  fSuspended = true;
  if (pa_operation* corked = pa_stream_cork(fStream, 1, nullptr, nullptr)) pa_operation_unref(corked);
  if (pa_operation* flushed = pa_stream_flush(fStream, nullptr, nullptr)) pa_operation_unref(flushed);
  fDelayFrames.store(0, std::memory_order_relaxed);
}

void TPulseStream::Resume(int iReadyFrames) {
  TPulseConnection::TLock lock(*fConnection);
  if (!fSuspended || pa_stream_get_state(fStream) != PA_STREAM_READY) return;
  fSuspended = false;
  // The request the server made after the flush (with writes it dropped, it may ask for more than
  // its part): what the output has mixed goes now, at least the part, with which the server
  // starts; libpulse hands the rest to the next write callback.
  const std::size_t open = pa_stream_writable_size(fStream);
  if (open != static_cast<std::size_t>(-1))
    WriteRequest(std::min(open, static_cast<std::size_t>(std::max(0, iReadyFrames)) * sizeof(float) *
                                    static_cast<std::size_t>(fFormat.Channels)));
  if (pa_operation* uncorked = pa_stream_cork(fStream, 0, nullptr, nullptr)) pa_operation_unref(uncorked);
}

// The server played its buffer empty before our writes reached it (its threads, or the loop
// thread here, were not scheduled in time): the sink plays silence until the buffer is full again.
void TPulseStream::Underflowed(pa_stream*, void* iSelf) {
  auto* self = static_cast<TPulseStream*>(iSelf);
  if (self->fActive.load(std::memory_order_acquire) && !self->fSuspended) self->fCallback->DeviceUnderrun();
}

void TPulseStream::ReadReady(pa_stream* iStream, std::size_t, void* iSelf) {
  auto* self = static_cast<TPulseStream*>(iSelf);
  const int channels = self->fFormat.Channels;
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels);
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (pa_stream_readable_size(iStream) > 0 && pa_stream_peek(iStream, &data, &bytes) == 0) {
    if (bytes == 0) break;
    // A hole (no data) carries nothing to push; the server's fragment is dropped either way.
    if (data && self->fActive.load(std::memory_order_acquire)) {
      const auto* samples = static_cast<const float*>(data);
      int frames = static_cast<int>(bytes / frameBytes);
      while (frames > 0) {
        const int take = std::min(frames, self->fPeriodFrames - self->fPendingFrames);
        std::memcpy(&self->fPending[static_cast<std::size_t>(self->fPendingFrames) * channels],
                    samples, take * frameBytes);
        self->fPendingFrames += take;
        samples += static_cast<std::size_t>(take) * channels;
        frames -= take;
        if (self->fPendingFrames == self->fPeriodFrames) {
          self->fSink->Push(self->fPending.data(), self->fPeriodFrames);
          self->fPendingFrames = 0;
        }
      }
    }
    pa_stream_drop(iStream);
  }
  self->UpdateDelay();
}
