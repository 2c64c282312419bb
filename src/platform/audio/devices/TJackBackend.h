#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <QStringList>

// What a JACK server offers: its rate and period and its physical ports in the server's order
// (playback ports take our output, capture ports give our input).
struct TJackServerInfo {
  int SampleRate = 0;
  int PeriodFrames = 0;
  QStringList PlaybackPorts;
  QStringList CapturePorts;
};

// JACK: rate and period belong to the server. Channels are ports and an endpoint is a group of
// ports joined by "|" ("system:playback_1|system:playback_2"); the listed endpoints are the
// physical ports in consecutive pairs. An empty ID opens unconnected ports, one per channel of the
// requested format, for the user to patch.
class TJackBackend final : public TInterfacedObject, public IAudioBackend {
public:
  // iServerName: the server to use, or empty for the default one (JACK_DEFAULT_SERVER).
  explicit TJackBackend(QString iServerName = {});

  QString Name() const override { return QStringLiteral("JACK"); }
  QList<TAudioEndpoint> Enumerate() override;
  // The server's rate, and a channel per port of the group (as many as the format asked for when
  // the group is empty).
  TAudioFormat Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) override;
  // Raises EAudioDevice when the server does not run.
  TJackServerInfo ServerInfo();
  QString ServerName() const { return fServerName; }
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                               int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds,
                              const Ref<IAudioCaptureSink>& iSink) override;

private:
  QString fServerName;
};
