#include "platform/audio/devices/TAlsaStream.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioThread.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include <poll.h>

namespace {
// How long the device thread waits for the device before it looks at its stop flag again.
constexpr int kAlsaWaitMilliseconds = 100;

bool AlsaSetParams(snd_pcm_t* iPcm, snd_pcm_format_t iFormat, const TAudioFormat& iAudioFormat,
                   int iPeriodFrames, int iBufferFrames) {
  // At least four periods of buffer: the period is the wake-up, the rest is slack for a late
  // thread. An output's PCM holds its share of the output's buffer: what is in a sound server's
  // stream behind the "default" PCM is all that carries it over a hold of the server's threads.
  const int frames = std::max(4 * iPeriodFrames, iBufferFrames);
  const auto latency = static_cast<unsigned>(double(frames) * 1'000'000 / iAudioFormat.SampleRate);
  return snd_pcm_set_params(iPcm, iFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                            static_cast<unsigned>(iAudioFormat.Channels),
                            static_cast<unsigned>(iAudioFormat.SampleRate), 1, latency) == 0;
}
}  // namespace

TAlsaStream::TAlsaStream(TAudioDirection iDirection, const QString& iDevice, TAudioFormat iFormat,
                         int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback,
                         Ref<IAudioCaptureSink> iSink)
    : fDirection(iDirection),
      fDevice(iDevice),
      fFormat(iFormat),
      fCallback(iCallback),
      fSink(std::move(iSink)) {
  const QByteArray name = (iDevice.isEmpty() ? QStringLiteral("default") : iDevice).toUtf8();
  int result = snd_pcm_open(&fPcm, name.constData(),
                            iDirection == adOutput ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE, 0);
  if (result < 0)
    throw EAudioDevice(FormatText(Translate("ALSA: cannot open \"%s\": %s"),
                                  {QString::fromUtf8(name), QString::fromUtf8(snd_strerror(result))}));
  const int period = std::max(16, iPeriodFrames);
  // Float where the device (or its plug layer) takes it; a card used exclusively may only do 16-bit.
  fFloat = AlsaSetParams(fPcm, SND_PCM_FORMAT_FLOAT_LE, fFormat, period, iBufferFrames);
  if (!fFloat && !AlsaSetParams(fPcm, SND_PCM_FORMAT_S16_LE, fFormat, period, iBufferFrames)) {
    snd_pcm_close(fPcm);
    fPcm = nullptr;
    throw EAudioDevice(FormatText(Translate("ALSA: \"%s\" does not take %d Hz, %d channels"),
                                  {QString::fromUtf8(name), fFormat.SampleRate, fFormat.Channels}));
  }
  snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
  snd_pcm_get_params(fPcm, &bufferSize, &periodSize);
  fPeriodFrames = periodSize > 0 ? static_cast<int>(periodSize) : period;
  fBufferFrames = static_cast<int>(bufferSize);
  fFrames.assign(static_cast<std::size_t>(fPeriodFrames) * fFormat.Channels, 0.0f);
  if (!fFloat) fIntegers.assign(fFrames.size(), 0);
  fPollDescriptors.resize(static_cast<std::size_t>(std::max(1, snd_pcm_poll_descriptors_count(fPcm))));
}

TAlsaStream::~TAlsaStream() {
  Stop();
  if (fPcm) snd_pcm_close(fPcm);
}

void TAlsaStream::Start() {
  if (fThread) return;
  fStopping = false;
  // What a stop left unwritten was dropped with the device's buffer.
  fWrite.Begin(0);
  snd_pcm_prepare(fPcm);
  if (fDirection == adInput) snd_pcm_start(fPcm);
  fThread = std::make_unique<TAudioThread>(
      (fDirection == adOutput ? QStringLiteral("AlsaOutput %1") : QStringLiteral("AlsaCapture %1"))
          .arg(fDevice),
      atpRealtime, [this] { Run(); });
}

void TAlsaStream::Stop() {
  if (!fThread) return;
  fStopping = true;
  fThread.reset();
  snd_pcm_drop(fPcm);
}

void TAlsaStream::Run() {
  while (!fStopping.load(std::memory_order_acquire)) {
    const int ready = WaitReady();
    if (ready == 0) continue;
    const int error = ready < 0 ? ready : Transfer();
    if (error == 0) continue;
    // An xrun or a suspend: count it and carry on with a prepared device. A device that cannot
    // be prepared again is gone (unplugged, its server stopped).
    fXruns.fetch_add(1, std::memory_order_relaxed);
    if (fDirection == adOutput && error == -EPIPE) fCallback->DeviceUnderrun();
    if (snd_pcm_recover(fPcm, error, 1) < 0 && snd_pcm_prepare(fPcm) < 0) {
      if (fDirection == adOutput)
        fCallback->DeviceFailed();
      else
        fSink->DeviceFailed("ALSA: the capture device is no longer available");
      return;
    }
    if (fDirection == adInput) snd_pcm_start(fPcm);
  }
}

// As snd_pcm_wait, but without its loop: a plug-in whose descriptors stay ready while the device is
// not (the PulseAudio plug-in once its server died) made snd_pcm_wait spin, and on this real-time
// thread the spin starved the plug-in's own thread, which was to report the loss, and every other
// thread of the core. Such a wake-up sleeps a millisecond instead.
int TAlsaStream::WaitReady() {
  const snd_pcm_sframes_t available = snd_pcm_avail_update(fPcm);
  if (available < 0) return static_cast<int>(available);
  if (available >= fPeriodFrames) return 1;
  const int count =
      snd_pcm_poll_descriptors(fPcm, fPollDescriptors.data(), static_cast<unsigned>(fPollDescriptors.size()));
  if (count < 0) return count;
  const int polled = ::poll(fPollDescriptors.data(), static_cast<nfds_t>(count), kAlsaWaitMilliseconds);
  if (polled < 0) return errno == EINTR ? 0 : -errno;
  if (polled == 0) return 0;
  unsigned short events = 0;
  if (const int error = snd_pcm_poll_descriptors_revents(fPcm, fPollDescriptors.data(),
                                                         static_cast<unsigned>(count), &events);
      error < 0)
    return error;
  if (events & (POLLERR | POLLNVAL)) {
    switch (snd_pcm_state(fPcm)) {
      case SND_PCM_STATE_XRUN:
        return -EPIPE;
      case SND_PCM_STATE_SUSPENDED:
        return -ESTRPIPE;
      case SND_PCM_STATE_DISCONNECTED:
        return -ENODEV;
      default:
        return -EIO;
    }
  }
  if (events & (POLLIN | POLLOUT)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

int TAlsaStream::Transfer() {
  const int channels = fFormat.Channels;
  const std::size_t samples = static_cast<std::size_t>(fPeriodFrames) * channels;
  int error = 0;
  if (fDirection == adOutput) {
    if (fWrite.Done()) {
      fCallback->DeviceRender(fFrames.data(), fPeriodFrames);
      if (!fFloat)
        for (std::size_t i = 0; i < samples; ++i)
          fIntegers[i] = static_cast<std::int16_t>(std::lrint(std::clamp(fFrames[i], -1.0f, 1.0f) * 32767.0f));
      fWrite.Begin(fPeriodFrames);
    }
    error = fWrite.WriteRest([this, channels](int iFirst, int iCount) -> long {
      const std::size_t offset = static_cast<std::size_t>(iFirst) * channels;
      return fFloat ? snd_pcm_writei(fPcm, fFrames.data() + offset, static_cast<snd_pcm_uframes_t>(iCount))
                    : snd_pcm_writei(fPcm, fIntegers.data() + offset, static_cast<snd_pcm_uframes_t>(iCount));
    });
  } else {
    const snd_pcm_sframes_t moved = fFloat ? snd_pcm_readi(fPcm, fFrames.data(), fPeriodFrames)
                                           : snd_pcm_readi(fPcm, fIntegers.data(), fPeriodFrames);
    if (moved > 0) {
      if (!fFloat)
        for (std::size_t i = 0; i < static_cast<std::size_t>(moved) * channels; ++i)
          fFrames[i] = static_cast<float>(fIntegers[i]) / 32768.0f;
      fSink->Push(fFrames.data(), static_cast<int>(moved));
    }
    error = moved >= 0 ? 0 : static_cast<int>(moved);
  }
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(fPcm, &delay) == 0)
    fDelayFrames.store(std::max<snd_pcm_sframes_t>(0, delay), std::memory_order_relaxed);
  return error;
}
