/*
 * Keeps the endpoints a test adds, each with a no-audio backend of its own, and passes the opening
 * of streams on to that backend. Probe and the two open calls look an endpoint up by ID and
 * direction and throw when it was not added before. OpenOutput also remembers the engine's
 * callback under the endpoint's ID, which is how FailOutput later reaches the device.
 */
#include "TStandInSoundSystem.h"

#include "platform/audio/devices/EAudioDevice.h"

#include <algorithm>

void TStandInSoundSystem::Add(const QString& iID, const QString& iName, TAudioDirection iDirection,
                              TAudioFormat iFormat, bool iIsMonitor, bool iFailProbe) {
  TNoAudioSettings settings;
  // Holds whatever iVirtualClock the system was made with: that flag changes only what
  // IsVirtualClock reports, and the streams still move by Pump alone.
  settings.Pace = napVirtualClock;
  settings.Format = iFormat;
  fEndpoints.append({TAudioEndpoint{iID, iName, iDirection, iFormat, iIsMonitor, false}, iFailProbe,
                     MakeRef<TNoAudioBackend>(settings)});
}

bool TStandInSoundSystem::Has(const QString& iID) const {
  // An ID counts here in either direction, while Find needs the direction to match as well.
  return std::any_of(fEndpoints.begin(), fEndpoints.end(),
                     [&](const TStandInEndpoint& iEndpoint) { return iEndpoint.Endpoint.ID == iID; });
}

QList<TAudioEndpoint> TStandInSoundSystem::Enumerate() {
  QList<TAudioEndpoint> endpoints;
  for (const TStandInEndpoint& endpoint : fEndpoints) endpoints.append(endpoint.Endpoint);
  // Works on the copies, so the stored endpoints stay as Add was given them.
  NumberAudioEndpoints(endpoints);
  return endpoints;
}

// The reference points into fEndpoints, so it must not be kept across an Add, which may move the
// elements.
TStandInSoundSystem::TStandInEndpoint& TStandInSoundSystem::Find(const QString& iID,
                                                                 TAudioDirection iDirection) {
  for (TStandInEndpoint& endpoint : fEndpoints)
    if (endpoint.Endpoint.ID == iID && endpoint.Endpoint.Direction == iDirection) return endpoint;
  throw EAudioDevice(QStringLiteral("stand-in: no endpoint ") + iID);
}

TAudioFormat TStandInSoundSystem::Probe(const QString& iEndpointID, TAudioDirection iDirection, int) {
  const TStandInEndpoint& endpoint = Find(iEndpointID, iDirection);
  // Only Probe looks at FailProbe; opening such an endpoint still goes to its backend.
  if (endpoint.FailProbe)
    throw EAudioDeviceMissing(QStringLiteral("stand-in: ") + iEndpointID + QStringLiteral(" is gone"));
  return endpoint.Endpoint.Format;
}

Ref<IAudioStream> TStandInSoundSystem::OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                                  int iPeriodFrames, int iBufferFrames,
                                                  IAudioDeviceCallback* iCallback) {
  const Ref<IAudioStream> stream = Find(iEndpointID, adOutput)
                                       .Backend->OpenOutput(QString::fromLatin1(TNoAudioBackend::kEndpointID),
                                                            iFormat, iPeriodFrames, iBufferFrames, iCallback);
  // Stored after the open, so an open that throws leaves no callback behind. Opening the same ID
  // again replaces the earlier one.
  fCallbacks.insert(iEndpointID, iCallback);
  return stream;
}

Ref<IAudioStream> TStandInSoundSystem::OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                                 int iPeriodMilliseconds,
                                                 const Ref<IAudioCaptureSink>& iSink) {
  return Find(iEndpointID, adInput)
      .Backend->OpenInput(QString::fromLatin1(TNoAudioBackend::kEndpointID), iFormat, iPeriodMilliseconds,
                          iSink);
}

void TStandInSoundSystem::Pump() {
  for (const TStandInEndpoint& endpoint : fEndpoints) endpoint.Backend->Pump();
}

void TStandInSoundSystem::FailOutput(const QString& iEndpointID) {
  // Taking the callback out makes a failure report once per open; an ID without an entry gives
  // null and nothing happens.
  if (IAudioDeviceCallback* callback = fCallbacks.take(iEndpointID)) callback->DeviceFailed();
}
