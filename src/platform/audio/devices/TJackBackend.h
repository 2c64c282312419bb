#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

// JACK: rate and period belong to the server. Channels are ports and an endpoint is a group of
// ports joined by "|" ("system:playback_1|system:playback_2"); the listed endpoints are the
// physical ports in consecutive pairs. An empty ID opens unconnected ports, one per channel of the
// requested format, for the user to patch.
class TJackBackend final : public TInterfacedObject, public IAudioBackend {
public:
  // iServerName: the server to use, or empty for the default one (JACK_DEFAULT_SERVER).
  explicit TJackBackend(QString iServerName = {}) : fServerName(std::move(iServerName)) {}

  QString Name() const override { return QStringLiteral("JACK"); }
  QList<TAudioEndpoint> Enumerate() override;
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                               int iPeriodFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds,
                              const Ref<IAudioCaptureSink>& iSink) override;

private:
  QString fServerName;
};
