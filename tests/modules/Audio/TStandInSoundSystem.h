#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include <QList>
#include <QMap>

// A sound system with the endpoints a test names: each plays (or records silence) at its own
// format on the virtual clock, so what the engine's devices render is what the test pumps. An
// output can be made to fail as a sound server that goes away.
class TStandInSoundSystem final : public TInterfacedObject, public IAudioBackend {
public:
  explicit TStandInSoundSystem(QString iName = QStringLiteral("stand-in")) : fName(std::move(iName)) {}

  // iFailProbe: the endpoint is listed but no longer there when asked for its format.
  void Add(const QString& iID, const QString& iName, TAudioDirection iDirection, TAudioFormat iFormat,
           bool iIsMonitor = false, bool iFailProbe = false);

  bool Has(const QString& iID) const;

  QString Name() const override { return fName; }
  bool IsVirtualClock() const override { return true; }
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
  QList<TStandInEndpoint> fEndpoints;
  QMap<QString, IAudioDeviceCallback*> fCallbacks;
};
