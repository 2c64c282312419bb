#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/devices/IAudioStream.h"
#include "platform/audio/devices/TAudioEndpoint.h"

#include <QList>
#include <QString>

// One sound system (no-audio, ALSA, PulseAudio, JACK): lists its endpoints and opens them.
// Failures raise EAudioDevice with the back end's own error text.
class IAudioBackend : public virtual IInterface {
public:
  static constexpr TGUID IID = "{D57A0C3E-91B8-4E26-A0F4-6C3B8E19D2A7}"_guid;

  virtual QString Name() const = 0;
  // Whether its streams run on a virtual clock (they deliver only when pumped): an output then
  // renders straight in its device callback, so that each pump is complete.
  virtual bool IsVirtualClock() const { return false; }
  virtual QList<TAudioEndpoint> Enumerate() = 0;
  // The format an endpoint is best opened with (its own channel count, and iPreferredRate where the
  // endpoint has no rate of its own). Raises EAudioDevice when the endpoint is not there.
  virtual TAudioFormat Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) = 0;
  // iPeriodFrames is a wish; the stream's PeriodFrames says what the device does. iBufferFrames is
  // how much the device itself should hold ahead of the listener where it keeps a buffer of its own
  // (a sound server); the stream's BufferFrames says what it holds. The callback and the sink must
  // outlive the stream. OpenInput prepares the sink with the format the stream delivers before it
  // returns.
  virtual Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                       int iPeriodFrames, int iBufferFrames,
                                       IAudioDeviceCallback* iCallback) = 0;
  // Captured audio reaches the sink in blocks of iPeriodMilliseconds at the device's own rate.
  virtual Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                      int iPeriodMilliseconds,
                                      const Ref<IAudioCaptureSink>& iSink) = 0;
};
