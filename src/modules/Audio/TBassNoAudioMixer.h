#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include <memory>

class TAudioOutput;

// The mixer of the no-audio output: a stereo 44.1 kHz mixer that the no-audio back end pulls and
// throws away at the pace of the process clock, so sources advance, fade and end as on a sound
// card. In wall-clock pace the "NoAudioPullThread" pulls every update interval at most one buffer,
// and it and the output's mixing thread run only while a mixer handed out by GetMixer lives (a
// player that may play here holds one): an instance whose players play elsewhere mixes nothing
// for nobody. In virtual-clock pace (tests) nothing runs by itself, the output stays started and
// Pump renders exactly the frames the clock moved on since the last pump.
class TBassNoAudioMixer : public TUpdateObject, public virtual IBassMixerProvider {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassNoAudioMixer(const Ref<IInstanceData>& iInstance, int iUpdateIntervalMilliseconds,
                    int iBufferMilliseconds, TNoAudioPace iPace);
  ~TBassNoAudioMixer() override;

  // Sub-device 0 only; the output runs while the mixer returned lives. Raises when the output
  // cannot be started.
  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  bool IsMixerMuted(int) override { return false; }

  TAudioHandle MixerChannel() const { return fMixerChannel; }
  // The back end the output runs on; the no-audio input records from it at the same pace.
  const Ref<TNoAudioBackend>& Backend() const { return fBackend; }
  // Renders what the clock moved on since the last pump; the frames rendered.
  std::int64_t Pump();
  // The output pulls the mixer now.
  bool IsRunning() const;

private:
  class TOutputUse;
  void AcquireOutput();
  void ReleaseOutput();

  TAudioHandle fMixerChannel = 0;
  Ref<IBassMixer> fMixerInterface;
  Ref<TNoAudioBackend> fBackend;
  std::unique_ptr<TAudioOutput> fOutput;
  // Mixers handed out that still live (wall-clock pace).
  int fOutputUseCount = 0;
};
