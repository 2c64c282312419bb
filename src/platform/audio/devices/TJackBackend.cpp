/*
 * Offers a JACK server's physical ports as stereo endpoints and opens streams on them. Each query
 * connects a short-lived client, copies rate, period and port names, and closes it again. An
 * endpoint ID is the port names joined by '|'; Enumerate builds it, and Probe and the open methods
 * split it back into target ports.
 */
#include "platform/audio/devices/TJackBackend.h"

#include "platform/audio/devices/SoundLibraryMessages.h"
#include "platform/audio/devices/TJackStream.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <jack/jack.h>

namespace {
QStringList JackPhysicalPorts(jack_client_t* iClient, unsigned long iFlags) {
  QStringList names;
  const char** ports = jack_get_ports(iClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | iFlags);
  // jack_get_ports returns null when nothing matches, otherwise an array ended by a null pointer.
  // The names are copied because the array is freed below.
  for (const char** port = ports; port && *port; ++port) names.append(QString::fromUtf8(*port));
  jack_free(ports);
  return names;
}

void AddJackPairs(QList<TAudioEndpoint>& ioEndpoints, const QStringList& iPorts, TAudioDirection iDirection,
                  int iSampleRate) {
  // Consecutive pairs, like the channel groups of a multi-channel card; an odd last port is left out.
  for (int i = 0; i + 1 < iPorts.size(); i += 2) {
    // The ID must keep the form JackTargets splits. The last field is true only for the first pair
    // of each direction.
    ioEndpoints.append({iPorts[i] + QLatin1Char('|') + iPorts[i + 1],
                        FormatText(Translate("JACK: %s, %s"), {iPorts[i], iPorts[i + 1]}), iDirection,
                        TAudioFormat{iSampleRate, 2}, false, i == 0});
  }
}

QStringList JackTargets(const QString& iEndpointID) {
  // Splitting an empty string would give one empty name, and Probe would then report 1 channel
  // instead of 2.
  return iEndpointID.isEmpty() ? QStringList() : iEndpointID.split(QLatin1Char('|'));
}
}  // namespace

TJackBackend::TJackBackend(QString iServerName) : fServerName(std::move(iServerName)) {
  RouteSoundLibraryMessages();
}

TJackServerInfo TJackBackend::ServerInfo() {
  jack_client_t* client = TJackStream::OpenClient(fServerName, "trevalon-list");
  TJackServerInfo info;
  info.SampleRate = static_cast<int>(jack_get_sample_rate(client));
  info.PeriodFrames = static_cast<int>(jack_get_buffer_size(client));
  // Physical playback ports take our output (they are inputs to JACK), capture ports give input.
  info.PlaybackPorts = JackPhysicalPorts(client, JackPortIsInput);
  info.CapturePorts = JackPhysicalPorts(client, JackPortIsOutput);
  jack_client_close(client);
  return info;
}

QList<TAudioEndpoint> TJackBackend::Enumerate() {
  const TJackServerInfo info = ServerInfo();
  QList<TAudioEndpoint> endpoints;
  AddJackPairs(endpoints, info.PlaybackPorts, adOutput, info.SampleRate);
  AddJackPairs(endpoints, info.CapturePorts, adInput, info.SampleRate);
  // Runs once both directions are in the list, so it sees all the endpoints together.
  NumberAudioEndpoints(endpoints);
  return endpoints;
}

TAudioFormat TJackBackend::Probe(const QString& iEndpointID, TAudioDirection, int) {
  // The rate is the server's own; the requested one is ignored.
  const TJackServerInfo info = ServerInfo();
  const qsizetype ports = JackTargets(iEndpointID).size();
  return TAudioFormat{info.SampleRate, ports > 0 ? static_cast<int>(ports) : 2};
}

Ref<IAudioStream> TJackBackend::OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat, int, int,
                                           IAudioDeviceCallback* iCallback) {
  // Only the channel count of iFormat is passed on; its sample rate and the two unnamed integers
  // have no effect here.
  return MakeRef<TJackStream>(fServerName, adOutput, JackTargets(iEndpointID), iFormat.Channels, iCallback,
                              nullptr);
}

Ref<IAudioStream> TJackBackend::OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat, int,
                                          const Ref<IAudioCaptureSink>& iSink) {
  auto stream = MakeRef<TJackStream>(fServerName, adInput, JackTargets(iEndpointID), iFormat.Channels,
                                     nullptr, iSink);
  // The sink is prepared with the format the stream reports, which may differ from iFormat and is
  // known only once the stream exists. A TCapturePushStream makes its ring here, so this comes
  // before the caller gets the stream.
  iSink->Prepare(stream->Format());
  return stream;
}
