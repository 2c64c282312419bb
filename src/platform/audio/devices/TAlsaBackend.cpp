/*
 * Lists ALSA's PCMs, finds a suitable format for one and opens it as a stream. Enumeration reads
 * only the name hints and opens no device, so a listed PCM may still fail; probing opens it
 * briefly, reads its limits and closes it before reporting. Output and input both end in the same
 * stream class, which gets a callback for playback or a sink for capture, with null for the other.
 */
#include "platform/audio/devices/TAlsaBackend.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/SoundLibraryMessages.h"
#include "platform/audio/devices/TAlsaStream.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace {
// The hint string is allocated by ALSA and belongs to the caller, so it is copied and freed here;
// an absent hint gives an empty text.
QString AlsaHint(void* iHint, const char* iKey) {
  char* value = snd_device_name_get_hint(iHint, iKey);
  const QString text = value ? QString::fromUtf8(value) : QString();
  free(value);
  return text;
}
}  // namespace

TAlsaBackend::TAlsaBackend() {
  RouteSoundLibraryMessages();
}

QList<TAudioEndpoint> TAlsaBackend::Enumerate() {
  QList<TAudioEndpoint> endpoints;
  void** hints = nullptr;
  // A failure to read the hints counts as having no endpoints rather than as an error.
  if (snd_device_name_hint(-1, "pcm", &hints) < 0) return endpoints;
  for (void** hint = hints; *hint; ++hint) {
    const QString name = AlsaHint(*hint, "NAME");
    if (name.isEmpty() || name == QLatin1String("null")) continue;
    // The description's first line is the card, the second the device.
    const QString description = AlsaHint(*hint, "DESC").replace(QLatin1Char('\n'), QLatin1String(", "));
    const QString direction = AlsaHint(*hint, "IOID");  // empty: both ways
    const bool isDefault = name == QLatin1String("default");
    // A PCM that works both ways passes this test and the next, and so is listed twice under the
    // same name, once for each direction.
    if (direction.isEmpty() || direction == QLatin1String("Output"))
      endpoints.append({name, description, adOutput, TAudioFormat{}, false, isDefault});
    if (direction.isEmpty() || direction == QLatin1String("Input"))
      endpoints.append({name, description, adInput, TAudioFormat{}, false, isDefault});
  }
  snd_device_name_free_hint(hints);
  NumberAudioEndpoints(endpoints);
  return endpoints;
}

TAudioFormat TAlsaBackend::Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) {
  const QByteArray name = iEndpointID.toUtf8();
  snd_pcm_t* pcm = nullptr;
  // Without SND_PCM_NONBLOCK, opening a PCM that is in use could wait until it is released. Each
  // later step runs only while result is not negative, so the first error is kept for the message
  // and the clean-up below is reached on every path.
  int result = snd_pcm_open(&pcm, name.constData(),
                            iDirection == adOutput ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE,
                            SND_PCM_NONBLOCK);
  snd_pcm_hw_params_t* params = nullptr;
  if (result >= 0) result = snd_pcm_hw_params_malloc(&params);
  if (result >= 0) result = snd_pcm_hw_params_any(pcm, params);
  unsigned channels = 0, minRate = 0, maxRate = 0;
  if (result >= 0) result = snd_pcm_hw_params_get_channels_max(params, &channels);
  if (result >= 0) result = snd_pcm_hw_params_get_rate_min(params, &minRate, nullptr);
  if (result >= 0) result = snd_pcm_hw_params_get_rate_max(params, &maxRate, nullptr);
  snd_pcm_hw_params_free(params);
  if (pcm) snd_pcm_close(pcm);
  if (result < 0) {
    const QString text = FormatText(Translate("ALSA: cannot open \"%s\": %s"),
                                    {iEndpointID, QString::fromUtf8(snd_strerror(result))});
    // ALSA lists every PCM its configuration defines, also those whose plug-in, card or server is
    // not there; a busy or refusing device is there.
    if (result == -ENOENT || result == -ENODEV || result == -ENXIO || result == -ECONNREFUSED)
      throw EAudioDeviceMissing(text);
    throw EAudioDevice(text);
  }
  constexpr unsigned kLargestLayout = 8;
  // With a preferred rate of 44100, a PCM that takes only 48000 gives 48000, and one that takes
  // 8000 to 192000 gives 44100. A maximum of 6 channels is kept, while a plug device that reports
  // thousands falls back to 2.
  return TAudioFormat{static_cast<int>(std::clamp(static_cast<unsigned>(iPreferredRate), minRate, maxRate)),
                      channels >= 1 && channels <= kLargestLayout ? static_cast<int>(channels) : 2};
}

Ref<IAudioStream> TAlsaBackend::OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                           int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback) {
  return MakeRef<TAlsaStream>(adOutput, iEndpointID, iFormat, iPeriodFrames, iBufferFrames, iCallback, nullptr);
}

Ref<IAudioStream> TAlsaBackend::OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                          int iPeriodMilliseconds,
                                          const Ref<IAudioCaptureSink>& iSink) {
  // The sink learns the format before the stream exists, so no block can reach it unprepared.
  iSink->Prepare(iFormat);
  // Dividing by 1000.0 keeps the fraction: 20 milliseconds become 0.02 seconds, where an integer
  // division would give 0.
  return MakeRef<TAlsaStream>(adInput, iEndpointID, iFormat,
                              static_cast<int>(iFormat.FramesFor(iPeriodMilliseconds / 1000.0)), 0, nullptr, iSink);
}
