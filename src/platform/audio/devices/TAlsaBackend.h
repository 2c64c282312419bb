#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

// ALSA PCM devices by name: "default", "sysdefault:CARD=…", plug devices for shared software
// mixing, and "hw:…" for exclusive use of a card (the card's own format; 16-bit when it has no
// float). Endpoint IDs are the PCM names from the ALSA hints.
class TAlsaBackend final : public TInterfacedObject, public IAudioBackend {
public:
  TAlsaBackend();

  QString Name() const override { return QStringLiteral("ALSA"); }
  QList<TAudioEndpoint> Enumerate() override;
  // The format a PCM is best opened with: its own channel count where it has one of at most eight
  // (a card's "hw:" device, a surround PCM), else stereo (plug devices convert any count), and
  // iPreferredRate where the PCM takes it, else the nearest rate it takes. Opens the PCM for a
  // moment without waiting; raises EAudioDeviceMissing when it is not there (its plug-in, card or
  // server missing) and EAudioDevice when it cannot be opened (busy).
  TAudioFormat Probe(const QString& iEndpointID, TAudioDirection iDirection, int iPreferredRate) override;
  Ref<IAudioStream> OpenOutput(const QString& iEndpointID, const TAudioFormat& iFormat,
                               int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback) override;
  Ref<IAudioStream> OpenInput(const QString& iEndpointID, const TAudioFormat& iFormat,
                              int iPeriodMilliseconds,
                              const Ref<IAudioCaptureSink>& iSink) override;
};
