#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include <QList>
#include <QMap>

// A sound system with the endpoints a test names: each plays (or records silence) at its own
// format on the virtual clock, so what the engine's devices render is what the test pumps. An
// output can be made to fail as a sound server that goes away. Without iVirtualClock it tells the
// engine it is a real one: outputs then mix ahead on a mixing thread of their own, and only what
// the device takes from their ring is pumped.
class TStandInSoundSystem final : public TInterfacedObject, public IAudioBackend {
public:
  explicit TStandInSoundSystem(QString iName = QStringLiteral("stand-in"), bool iVirtualClock = true)
      : fName(std::move(iName)), fVirtualClock(iVirtualClock) {}

  // iFailProbe: the endpoint is listed but no longer there when asked for its format.
  void Add(const QString& iID, const QString& iName, TAudioDirection iDirection, TAudioFormat iFormat,
           bool iIsMonitor = false, bool iFailProbe = false);

  bool Has(const QString& iID) const;

  QString Name() const override { return fName; }
  bool IsVirtualClock() const override { return fVirtualClock; }
  QList<TAudioEndpoint> Enumerate() override;
  TAudioFormat Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) override;
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat, int iPeriodFrames,
                               int iBufferFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds, const Ref<IAudioCaptureSink>& iSink) override;

  // Renders what the test clock moved on since the last pump, on every open stream.
  void Pump();
  // The device of an output that is open goes away: its stream reports it, as a server that shuts
  // down.
  void FailOutput(const QString& iEndpointID);

private:
  struct TStandInEndpoint {
    TAudioEndpoint Endpoint;
    bool FailProbe = false;
    Ref<TNoAudioBackend> Backend;
  };
  TStandInEndpoint& Find(const QString& iID, TAudioDirection iDirection);

  QString fName;
  bool fVirtualClock;
  QList<TStandInEndpoint> fEndpoints;
  QMap<QString, IAudioDeviceCallback*> fCallbacks;
};
