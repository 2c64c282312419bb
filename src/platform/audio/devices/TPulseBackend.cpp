/*
 * Lists a PulseAudio server's sinks and sources and opens streams on them. Enumerate makes a
 * connection of its own and sends three requests in turn, whose callbacks gather their answers in
 * one TPulseListing. Probe searches a fresh listing, while the open methods hand the endpoint ID
 * to TPulseStream without looking it up first.
 */
#include "platform/audio/devices/TPulseBackend.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TPulseConnection.h"
#include "platform/audio/devices/TPulseStream.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/thread-mainloop.h>

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

namespace {
// Lives on Enumerate's stack and is reached by the callbacks through a bare pointer, so each
// request has to be finished before Enumerate returns.
struct TPulseListing {
  pa_threaded_mainloop* Mainloop;
  QList<TAudioEndpoint> Endpoints;
  QString DefaultSink;
  QString DefaultSource;
};

void PulseCollectServer(pa_context*, const pa_server_info* iInfo, void* iListing) {
  auto* listing = static_cast<TPulseListing*>(iListing);
  // Without an answer both names stay empty, and no named endpoint gets marked as the default.
  if (iInfo) {
    listing->DefaultSink = QString::fromUtf8(iInfo->default_sink_name);
    listing->DefaultSource = QString::fromUtf8(iInfo->default_source_name);
  }
}

void PulseCollectSink(pa_context*, const pa_sink_info* iInfo, int iEnd, void* iListing) {
  auto* listing = static_cast<TPulseListing*>(iListing);
  // libpulse calls once per sink and then once more with iEnd set and no sink, positive at the end
  // of the list and negative on an error. The strings belong to libpulse and last for the call,
  // hence the copies into QString.
  if (iEnd || !iInfo) return;
  const QString name = QString::fromUtf8(iInfo->name);
  listing->Endpoints.append({name, QString::fromUtf8(iInfo->description), adOutput,
                             TAudioFormat{static_cast<int>(iInfo->sample_spec.rate), iInfo->sample_spec.channels},
                             false, name == listing->DefaultSink});
}

void PulseCollectSource(pa_context*, const pa_source_info* iInfo, int iEnd, void* iListing) {
  auto* listing = static_cast<TPulseListing*>(iListing);
  if (iEnd || !iInfo) return;
  const QString name = QString::fromUtf8(iInfo->name);
  // A monitor source carries the index of its sink and an ordinary input carries PA_INVALID_INDEX,
  // so a monitor of sink 0 is recognised too.
  listing->Endpoints.append({name, QString::fromUtf8(iInfo->description), adInput,
                             TAudioFormat{static_cast<int>(iInfo->sample_spec.rate), iInfo->sample_spec.channels},
                             iInfo->monitor_of_sink != PA_INVALID_INDEX, name == listing->DefaultSource});
}
}  // namespace

QList<TAudioEndpoint> TPulseBackend::Enumerate() {
  TPulseConnection connection(fServer, QStringLiteral("PulseEnumerate"));
  // The context is served by the mainloop's own thread, so calls on it need the lock. Declared
  // after the connection, the lock is released before the connection goes.
  TPulseConnection::TLock lock(connection);
  TPulseListing listing{connection.Mainloop(), {}, {}, {}};
  // The server's answer has to come first: the sink and source callbacks compare their names with
  // the defaults it fills in.
  connection.Await(pa_context_get_server_info(connection.Context(), PulseCollectServer, &listing),
                   "pa_context_get_server_info");
  connection.Await(pa_context_get_sink_info_list(connection.Context(), PulseCollectSink, &listing),
                   "pa_context_get_sink_info_list");
  connection.Await(pa_context_get_source_info_list(connection.Context(), PulseCollectSource, &listing),
                   "pa_context_get_source_info_list");
  NumberAudioEndpoints(listing.Endpoints);
  return listing.Endpoints;
}

// The direction is matched as well as the ID, so an empty ID with adInput yields the default
// source and not the default sink. The preferred rate plays no part.
TAudioFormat TPulseBackend::Probe(const QString& iEndpointID, TAudioDirection iDirection, int) {
  for (const TAudioEndpoint& endpoint : Enumerate())
    if (endpoint.Direction == iDirection &&
        (endpoint.ID == iEndpointID || (iEndpointID.isEmpty() && endpoint.IsDefault)))
      return endpoint.Format;
  // Also reached with an empty ID when the server names no default for that direction.
  throw EAudioDevice(FormatText(Translate("PulseAudio: cannot open \"%s\": %s"),
                                {iEndpointID, Translate("No such entity")}));
}

Ref<IAudioStream> TPulseBackend::OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                            int iPeriodFrames, int iBufferFrames,
                                            IAudioDeviceCallback* iCallback) {
  return MakeRef<TPulseStream>(fServer, adOutput, iEndpointID, iFormat, iPeriodFrames, iBufferFrames,
                               iCallback, nullptr);
}

Ref<IAudioStream> TPulseBackend::OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                           int iPeriodMilliseconds,
                                           const Ref<IAudioCaptureSink>& iSink) {
  // The server converts to the format asked for, so the sink gets exactly that.
  iSink->Prepare(iFormat);
  // The period becomes frames of the requested format: 20 ms at 48000 Hz are 960.
  return MakeRef<TPulseStream>(fServer, adInput, iEndpointID, iFormat,
                               static_cast<int>(iFormat.FramesFor(iPeriodMilliseconds / 1000.0)), 0,
                               nullptr, iSink);
}
