#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

// PulseAudio (and PipeWire through its Pulse server): sinks are outputs, sources are inputs, and
// a sink's monitor source records what the sink plays (loopback). Endpoint IDs are the sink and
// source names; an empty ID is the server's default.
class TPulseBackend final : public TInterfacedObject, public IAudioBackend {
public:
  // iServer: a server address ("unix:/path"), or empty for the one libpulse finds itself.
  explicit TPulseBackend(QString iServer = {}) : fServer(std::move(iServer)) {}

  QString Name() const override { return QStringLiteral("PulseAudio"); }
  QList<TAudioEndpoint> Enumerate() override;
  // The sink's or source's own format (the server's default one for an empty ID).
  TAudioFormat Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) override;
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                               int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds,
                              const Ref<IAudioCaptureSink>& iSink) override;

private:
  QString fServer;
};
