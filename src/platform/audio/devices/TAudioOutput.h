#pragma once

#include "Classes/Base/Ref.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/IAudioRenderSource.h"
#include "platform/audio/devices/TCallbackTimings.h"
#include "platform/audio/devices/TFrameRing.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAudioThread;

struct TAudioOutputSettings {
  // Thread and log name, e.g. the device ID.
  QString Name;
  TAudioFormat Format;
  // The device period asked for; the back end may choose another.
  int PeriodFrames = 256;
  // The output's buffer: what is mixed ahead of the listener, in the device (a sound server's
  // buffer, a PCM's) and in the ring the mixing thread renders into. The device is asked to hold
  // half of it; the ring holds what the device does not, and never less than the device holds. The
  // mixing thread fills the ring only up to the buffer less what the device says it holds (at least
  // two periods), so a start is heard within the buffer and a period.
  int RenderAheadFrames = 4096;
  // Off: the device callback renders straight from the source, with no ring and no mixing thread.
  // The no-audio device runs like this: nobody hears it, so a ring would only add a thread and its
  // wake-ups; on a virtual clock its render may wait for decoding, so tests are deterministic. A
  // JACK output too by default: its process callback runs on the server's real-time thread, and
  // a server that runs missed cycles back to back gets each one mixed in its turn, from what the
  // decoders hold, where a ring filled by a mixing thread runs dry; a start is heard after the
  // server's latency and a period.
  bool RenderAhead = true;
};

// One output: a back-end stream fed from a render source. A mixing thread renders the source ahead
// into a lock-free ring; the device callback only copies from the ring, fills an underrun with
// silence and counts it, so a slow source costs a gap, never a blocked device.
class TAudioOutput final : private IAudioDeviceCallback {
public:
  TAudioOutput(Ref<IAudioBackend> iBackend, QString iEndpointID, Ref<IAudioRenderSource> iSource,
               TAudioOutputSettings iSettings);
  ~TAudioOutput();
  TAudioOutput(const TAudioOutput&) = delete;
  TAudioOutput& operator=(const TAudioOutput&) = delete;

  // Opens the device without starting it, so that Format() tells what it runs at before a source
  // is made to match (SetSource). Raises EAudioDevice when it cannot be opened. Start opens it when
  // this was not called.
  void Open();
  // The source to play from the next Start on.
  void SetSource(Ref<IAudioRenderSource> iSource) { fSource = std::move(iSource); }
  // Opens the device, prepares the source, fills the ring and starts the device and the mixing
  // thread. Raises EAudioDevice when the device cannot be opened; nothing is left open then.
  void Start();
  // Stops the device and the mixing thread and closes the device. Positions stay readable.
  void Stop();
  bool IsRunning() const { return static_cast<bool>(fStream); }
  // The device went away while it ran (the source heard of it through DeviceFailed). Nothing plays
  // any more; Stop still closes it. Any thread.
  bool Failed() const noexcept { return fFailed.load(std::memory_order_acquire); }

  // The running device's format and period (the requested ones while stopped).
  TAudioFormat Format() const { return fFormat; }
  int PeriodFrames() const { return fPeriodFrames; }
  // What the running output holds ahead of the listener when full: the device's own buffer and
  // the ring's (the requested buffer while stopped).
  int BufferFrames() const;
  // The thread that mixes runs at real-time priority: the mixing thread, or without render-ahead
  // the device's callback thread (IAudioStream::CallbackIsRealtime).
  bool IsRealtime() const;

  // Drops what the mixing thread has rendered ahead so far: a change made before (a stop and a new
  // position of the device's mixer, new effect settings) is heard from the device's next period on
  // instead of after the ring. The device callback drops the frames; the period it does so in may
  // play silence, not counted as an underrun. Any thread; nothing without render-ahead.
  void Flush() noexcept;
  // Frames dropped by flushes since the start: mixed, never heard.
  std::int64_t FlushedFrames() const noexcept { return fFlushed.load(std::memory_order_relaxed); }

  // Frames the source has rendered since the start.
  std::int64_t MixedFrames() const noexcept;
  // Frames rendered but not yet taken by the device.
  int RingFillFrames() const noexcept;
  // Frames the device holds that are not audible yet.
  std::int64_t DeviceDelayFrames() const;
  // What the listener hears now: mixed minus flushed minus ring fill minus device delay (never below
  // 0).
  std::int64_t HeardFrames() const;
  // Mixed frames not heard yet (ring fill plus device delay): what a mixer's buffered positions
  // and levels subtract (TMixer::SetLatencyProvider).
  std::int64_t LatencyFrames() const { return DeviceDelayFrames() + RingFillFrames(); }

  // Device callbacks that found the ring short and played silence instead, and the silent frames;
  // underruns the device reported on its own side (DeviceUnderrun) count too, with no frames.
  std::int64_t Underruns() const noexcept { return fUnderruns.load(std::memory_order_relaxed); }
  std::int64_t UnderrunFrames() const noexcept {
    return fUnderrunFrames.load(std::memory_order_relaxed);
  }
  // Of the underruns, those the device reported on its own side.
  std::int64_t DeviceUnderruns() const noexcept { return fDeviceUnderruns.load(std::memory_order_relaxed); }
  // The longest time between the starts of two device callbacks since Start: a device that did not
  // ask for audio for longer than the ring holds (its sound server's threads were held) asks for
  // the missed periods at once afterwards, faster than they can be mixed.
  std::int64_t LongestCallbackIntervalNanoseconds() const noexcept {
    return fLongestCallbackInterval.load(std::memory_order_relaxed);
  }
  const TCallbackTimings& CallbackTimings() const { return fTimings; }

  // The source has nothing to play and nothing waiting to start (a device mixer without a playing
  // source), or has again. An idle output on a stream that can be suspended stops the stream once
  // all it handed to the device was silence (the buffer and a period of it), so that it costs no
  // wake-ups; leaving idle mixes the buffer afresh, with what starts now at its head, and the
  // stream plays on from there: the start is heard at once, nothing mixed before it plays ahead
  // of it. Control thread; it waits for the mixing thread's refill, a few periods' rendering.
  void SetIdle(bool iIdle);
  // The stream is suspended. Any thread.
  bool Suspended() const noexcept { return fState.load(std::memory_order_acquire) == osSuspended; }

private:
  // Render-ahead's states around a suspension: the mixing thread asks for it, the device callback
  // grants it (the stream stops asking), SetIdle has the mixing thread refill and resumes.
  enum TOutputState : int { osRunning, osSuspendWanted, osSuspended, osResuming, osRefilled };

  void DeviceRender(float* oFrames, int iFrameCount) noexcept override;  // [audio thread]
  void DeviceFailed() noexcept override;                                   // [audio thread]
  void DeviceUnderrun() noexcept override;                                 // [audio thread]
  bool DeviceSuspending() noexcept override;                               // [audio thread]
  // Counts the silent frames at the end of what was mixed and asks for a suspension when due.
  void WatchSilence(const float* iFrames, int iFrameCount) noexcept;     // [audio thread]
  void MixLoop();                                                          // [audio thread]
  void FillRing() noexcept;                                                // [audio thread]

  Ref<IAudioBackend> fBackend;
  QString fEndpointID;
  Ref<IAudioRenderSource> fSource;
  TAudioOutputSettings fSettings;
  TAudioFormat fFormat;
  int fPeriodFrames;

  // Opened, not started yet.
  Ref<IAudioStream> fOpened;
  Ref<IAudioStream> fStream;
  std::unique_ptr<TFrameRing> fRing;
  std::vector<float> fMixBuffer;
  std::unique_ptr<TAudioThread> fMixThread;
  std::atomic<bool> fStopping{false};
  std::atomic<bool> fFailed{false};
  std::atomic<bool> fIdle{false};
  std::atomic<int> fState{osRunning};
  // Silent frames mixed last in a row, and how many make a suspension due.
  std::int64_t fSilentFrames = 0;  // mixing thread
  std::int64_t fSuspendAfterFrames = 0;
  // Bumped by the callback once the ring holds no more than fWakeAtFill (a refill's worth below
  // what the mixing thread left in it), and by Stop; the mixing thread sleeps on it.
  std::atomic<std::uint32_t> fWake{0};
  int fRefillFrames = 1;
  std::atomic<int> fWakeAtFill{0};
  // The running stream, read by the mixing thread for what the device holds.
  IAudioStream* fDelaySource = nullptr;
  std::atomic<std::int64_t> fDirectFrames{0};
  // The ring's frames written before this count are dropped by the device callback (Flush).
  std::atomic<std::int64_t> fFlushTo{0};
  std::atomic<std::int64_t> fFlushed{0};
  std::atomic<std::int64_t> fUnderruns{0};
  std::atomic<std::int64_t> fUnderrunFrames{0};
  std::atomic<std::int64_t> fDeviceUnderruns{0};
  std::int64_t fLastCallbackStart = 0;  // device callback only; steady clock, ns
  std::atomic<std::int64_t> fLongestCallbackInterval{0};
  TCallbackTimings fTimings;
  // The mixing time of the output's sound system (AudioRenderLoad.h).
  std::atomic<std::int64_t>* fRenderTime;
};
