#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TNoAudioStream.h"
#include "platform/audio/TAudioSnapshotSlot.h"

#include <QList>

#include <mutex>
#include <vector>

struct TNoAudioSettings {
  TNoAudioPace Pace = napWallClock;
  TAudioFormat Format{44100, 2};
  // Most audio delivered per pull, and the pause between pulls (wall-clock pace).
  int BufferMilliseconds = 500;
  int UpdateIntervalMilliseconds = 100;
};

// The back end without sound: one output and one input, both "NOAUDIO", that run at the pace of
// the process clock (Clock()), so sources advance, fade and end as on a sound card.
class TNoAudioBackend final : public TInterfacedObject, public IAudioBackend {
public:
  static constexpr const char* kEndpointID = "NOAUDIO";

  explicit TNoAudioBackend(TNoAudioSettings iSettings = {}) : fSettings(iSettings) {}

  QString Name() const override { return QStringLiteral("NOAUDIO"); }
  bool IsVirtualClock() const override { return fSettings.Pace == napVirtualClock; }
  QList<TAudioEndpoint> Enumerate() override;
  // The settings' format, whatever the rate wished.
  TAudioFormat Probe(const QString&, TAudioDirection, int) override { return fSettings.Format; }
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                               int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds,
                              const Ref<IAudioCaptureSink>& iSink) override;

  const TNoAudioSettings& Settings() const { return fSettings; }
  // Brings every started stream up to the clock; what a test calls after advancing a virtual
  // clock. Returns the frames delivered by all streams together. Takes no lock and allocates
  // nothing: streams start and stop meanwhile without waiting for it. // [audio thread]
  std::int64_t Pump() noexcept;
  // The started output's delay (TNoAudioStream::DelayFrames: the clock's lead over its pulls), 0
  // while none runs. Any thread, without a lock: it reads the published streams as a pump does.
  std::int64_t OutputDelayFrames() const noexcept;

private:
  friend class TNoAudioStream;
  void Register(TNoAudioStream* iStream);
  // Returns once no pump can still be rendering the stream.
  void Unregister(TNoAudioStream* iStream);

  TNoAudioSettings fSettings;
  // Serialises Register and Unregister; pumps read the published list of started streams.
  std::mutex fStreamsMutex;
  TAudioSnapshotSlot<std::vector<TNoAudioStream*>> fStreams;
};
