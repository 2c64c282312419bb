/*
 * Serves one output and one input that move no real sound, both at the settings' format whatever
 * format the caller asks for. Streams join a published list when they start and leave it when they
 * stop. Pump and OutputDelayFrames read that list without the mutex, while a change edits a copy
 * and publishes it, so a reader finishes on the list it began with.
 */
#include "platform/audio/devices/TNoAudioBackend.h"

#include "platform/audio/devices/EAudioDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <algorithm>
#include <memory>

namespace {
void CheckNoAudioEndpoint(const QString& iEndpointID) {
  if (iEndpointID != QLatin1String(TNoAudioBackend::kEndpointID))
    throw EAudioDevice(FormatText(Translate("Unknown audio device: %s"), {iEndpointID}));
}

// A wish of 0 or less falls back to one update interval: 100 ms at 44100 Hz gives 4410 frames.
int NoAudioPeriod(const TNoAudioSettings& iSettings, int iWish) {
  return iWish > 0 ? iWish
                   : static_cast<int>(
                         iSettings.Format.FramesFor(iSettings.UpdateIntervalMilliseconds / 1000.0));
}
}  // namespace

QList<TAudioEndpoint> TNoAudioBackend::Enumerate() {
  TAudioEndpoint output{QString::fromLatin1(kEndpointID), Translate("No audio output"), adOutput,
                        fSettings.Format, false, true};
  TAudioEndpoint input{QString::fromLatin1(kEndpointID), Translate("No audio input"), adInput,
                       fSettings.Format, false, true};
  QList<TAudioEndpoint> endpoints{output, input};
  NumberAudioEndpoints(endpoints);
  return endpoints;
}

Ref<IAudioStream> TNoAudioBackend::OpenOutput(const QString& iEndpointID, const TAudioFormat&,
                                              int iPeriodFrames, int, IAudioDeviceCallback* iCallback) {
  CheckNoAudioEndpoint(iEndpointID);
  // The no-audio device runs at its own format, like a sound card at its configured rate.
  return MakeRef<TNoAudioStream>(this, adOutput, fSettings.Format,
                                 NoAudioPeriod(fSettings, iPeriodFrames), iCallback, nullptr);
}

Ref<IAudioStream> TNoAudioBackend::OpenInput(const QString& iEndpointID, const TAudioFormat&,
                                             int iPeriodMilliseconds,
                                             const Ref<IAudioCaptureSink>& iSink) {
  CheckNoAudioEndpoint(iEndpointID);
  // The sink learns the format before the stream exists, so no Push can come ahead of it.
  iSink->Prepare(fSettings.Format);
  const auto period = static_cast<int>(fSettings.Format.FramesFor(iPeriodMilliseconds / 1000.0));
  return MakeRef<TNoAudioStream>(this, adInput, fSettings.Format, NoAudioPeriod(fSettings, period),
                                 nullptr, iSink);
}

std::int64_t TNoAudioBackend::Pump() noexcept {
  // The reader stays open over both passes: Unregister waits for it, which keeps the listed raw
  // pointers valid while they are pumped.
  const TAudioSnapshotSlot<std::vector<TNoAudioStream*>>::TReader streams(fStreams);
  std::int64_t frames = 0;
  // Inputs first: an output that plays or records what an input captured then gets it up to now.
  for (const TAudioDirection direction : {adInput, adOutput})
    for (TNoAudioStream* stream : *streams)
      if (stream->fDirection == direction) frames += stream->Pump();
  return frames;
}

std::int64_t TNoAudioBackend::OutputDelayFrames() const noexcept {
  const TAudioSnapshotSlot<std::vector<TNoAudioStream*>>::TReader streams(fStreams);
  // With several outputs started, the one registered first answers.
  for (const TNoAudioStream* stream : *streams)
    if (stream->fDirection == adOutput) return stream->DelayFrames();
  return 0;
}

void TNoAudioBackend::Register(TNoAudioStream* iStream) {
  std::lock_guard lock(fStreamsMutex);
  const std::vector<TNoAudioStream*>& current = fStreams.Current();
  // A stream listed twice would be pumped twice per pass.
  if (std::find(current.begin(), current.end(), iStream) != current.end()) return;
  auto next = std::make_unique<std::vector<TNoAudioStream*>>(current);
  next->push_back(iStream);
  fStreams.Publish(std::move(next));
}

void TNoAudioBackend::Unregister(TNoAudioStream* iStream) {
  std::lock_guard lock(fStreamsMutex);
  auto next = std::make_unique<std::vector<TNoAudioStream*>>(fStreams.Current());
  next->erase(std::remove(next->begin(), next->end(), iStream), next->end());
  fStreams.Publish(std::move(next));
  // Waiting comes after publishing: later readers already get the list without the stream, so just
  // those on an older list are left to wait for. A callback rendered from Pump must therefore not
  // stop a stream, as it would wait for its own reader.
  fStreams.AwaitReaders();
}
