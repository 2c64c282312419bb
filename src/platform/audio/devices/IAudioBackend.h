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
  virtual QList<TAudioEndpoint> Enumerate() = 0;
  // iPeriodFrames is a wish; the stream's PeriodFrames says what the device does. The callback
  // and the sink must outlive the stream. OpenInput prepares the sink with the format the stream
  // delivers before it returns.
  virtual Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                       int iPeriodFrames, IAudioDeviceCallback* iCallback) = 0;
  // Captured audio reaches the sink in blocks of iPeriodMilliseconds at the device's own rate.
  virtual Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                                      int iPeriodMilliseconds,
                                      const Ref<IAudioCaptureSink>& iSink) = 0;
};
