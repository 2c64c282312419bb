#include "platform/audio/devices/TAlsaBackend.h"

#include "platform/audio/devices/TAlsaStream.h"

#include <alsa/asoundlib.h>

namespace {
QString AlsaHint(void* iHint, const char* iKey) {
  char* value = snd_device_name_get_hint(iHint, iKey);
  const QString text = value ? QString::fromUtf8(value) : QString();
  free(value);
  return text;
}
}  // namespace

QList<TAudioEndpoint> TAlsaBackend::Enumerate() {
  QList<TAudioEndpoint> endpoints;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0) return endpoints;
  for (void** hint = hints; *hint; ++hint) {
    const QString name = AlsaHint(*hint, "NAME");
    if (name.isEmpty() || name == QLatin1String("null")) continue;
    // The description's first line is the card, the second the device.
    const QString description = AlsaHint(*hint, "DESC").replace(QLatin1Char('\n'), QLatin1String(", "));
    const QString direction = AlsaHint(*hint, "IOID");  // empty: both ways
    const bool isDefault = name == QLatin1String("default");
    if (direction.isEmpty() || direction == QLatin1String("Output"))
      endpoints.append({name, description, adOutput, TAudioFormat{}, false, isDefault});
    if (direction.isEmpty() || direction == QLatin1String("Input"))
      endpoints.append({name, description, adInput, TAudioFormat{}, false, isDefault});
  }
  snd_device_name_free_hint(hints);
  NumberAudioEndpoints(endpoints);
  return endpoints;
}

Ref<IAudioStream> TAlsaBackend::OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                           int iPeriodFrames, IAudioDeviceCallback* iCallback) {
  return MakeRef<TAlsaStream>(adOutput, iEndpointID, iFormat, iPeriodFrames, iCallback, nullptr);
}

Ref<IAudioStream> TAlsaBackend::OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                          int iPeriodMilliseconds,
                                          const Ref<IAudioCaptureSink>& iSink) {
  iSink->Prepare(iFormat);
  return MakeRef<TAlsaStream>(adInput, iEndpointID, iFormat,
                              static_cast<int>(iFormat.FramesFor(iPeriodMilliseconds / 1000.0)), nullptr, iSink);
}
