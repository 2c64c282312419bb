#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TAlsaPeriodWrite.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAudioThread;
typedef struct _snd_pcm snd_pcm_t;
struct pollfd;

// An opened ALSA PCM with a device thread of its own that waits for the device and moves one
// period per wake-up: rendering through the callback for playback, pushing to the sink for
// capture. Underruns and overruns are recovered from and counted.
class TAlsaStream final : public TInterfacedObject, public IAudioStream {
public:
  // iBufferFrames: what the PCM holds, at least four periods (ALSA then chooses the period it
  // wakes at within it, a quarter of the buffer where the device takes that).
  TAlsaStream(TAudioDirection iDirection, const QString& iDevice, TAudioFormat iFormat, int iPeriodFrames,
              int iBufferFrames, IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink);
  ~TAlsaStream() override;

  TAudioFormat Format() const override { return fFormat; }
  int PeriodFrames() const override { return fPeriodFrames; }
  void Start() override;
  void Stop() override;
  std::int64_t DelayFrames() const override { return fDelayFrames.load(std::memory_order_relaxed); }
  int BufferFrames() const override { return fBufferFrames; }
  // Device-level xruns the stream recovered from.
  std::int64_t Xruns() const { return fXruns.load(std::memory_order_relaxed); }

private:
  void Run();  // [audio thread]
  // Waits up to kAlsaWaitMilliseconds for a period: 1 ready, 0 not yet, or a negative error.
  int WaitReady();  // [audio thread]
  // Moves one period (playback: first the rest of one written short); 0, or the negative error of
  // the transfer.
  int Transfer();  // [audio thread]

  TAudioDirection fDirection;
  QString fDevice;
  TAudioFormat fFormat;
  int fPeriodFrames = 0;
  int fBufferFrames = 0;
  bool fFloat = true;
  IAudioDeviceCallback* fCallback;
  Ref<IAudioCaptureSink> fSink;
  snd_pcm_t* fPcm = nullptr;
  std::vector<float> fFrames;
  std::vector<std::int16_t> fIntegers;
  std::vector<pollfd> fPollDescriptors;
  TAlsaPeriodWrite fWrite;
  std::atomic<bool> fStopping{false};
  std::atomic<std::int64_t> fDelayFrames{0};
  std::atomic<std::int64_t> fXruns{0};
  std::unique_ptr<TAudioThread> fThread;
};
