#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/TPulseConnection.h"

#include <atomic>
#include <memory>
#include <vector>

struct pa_stream;

// A playback or record stream on a PulseAudio sink or source. Its callbacks run on the
// connection's loop thread: playback renders straight into the server's buffer, capture collects
// the server's fragments into whole periods before it pushes them.
class TPulseStream final : public TInterfacedObject, public IAudioStream {
public:
  TPulseStream(const QString& iServer, TAudioDirection iDirection, const QString& iDevice,
               TAudioFormat iFormat, int iPeriodFrames, int iBufferFrames, IAudioDeviceCallback* iCallback,
               Ref<IAudioCaptureSink> iSink);
  ~TPulseStream() override;

  TAudioFormat Format() const override { return fFormat; }
  int PeriodFrames() const override { return fPeriodFrames; }
  void Start() override;
  void Stop() override;
  std::int64_t DelayFrames() const override { return fDelayFrames.load(std::memory_order_relaxed); }
  int BufferFrames() const override { return fBufferFrames; }
  bool CanSuspend() const override { return fDirection == adOutput; }
  void Resume(int iReadyFrames) override;

private:
  static void WriteRequested(pa_stream* iStream, std::size_t iBytes, void* iSelf);  // [audio thread]
  static void ReadReady(pa_stream* iStream, std::size_t iBytes, void* iSelf);       // [audio thread]
  static void Underflowed(pa_stream* iStream, void* iSelf);                         // [audio thread]
  static void StateChanged(pa_stream* iStream, void* iSelf);
  void UpdateDelay() noexcept;  // [audio thread]
  // Writes a request whole from the output (loop thread, or a thread holding the loop's lock).
  void WriteRequest(std::size_t iBytes) noexcept;
  // Corks the stream and drops what the server holds (silence), without waiting.
  void Suspend() noexcept;  // [audio thread]
  void SetCorked(bool iCorked);

  TAudioDirection fDirection;
  TAudioFormat fFormat;
  int fPeriodFrames;
  // Output: the server's target buffer as granted.
  int fBufferFrames = 0;
  IAudioDeviceCallback* fCallback;
  Ref<IAudioCaptureSink> fSink;
  std::unique_ptr<TPulseConnection> fConnection;
  pa_stream* fStream = nullptr;
  std::atomic<bool> fActive{false};
  // Connected: from now on a failed or ended stream is a device that went away.
  std::atomic<bool> fConnected{false};
  std::atomic<bool> fFailed{false};
  std::atomic<std::int64_t> fDelayFrames{0};
  // Corked while the output is idle: a request the server makes meanwhile stays open until Resume.
  bool fSuspended = false;  // under the loop's lock
  // Capture: the period being collected.
  std::vector<float> fPending;
  int fPendingFrames = 0;
};
