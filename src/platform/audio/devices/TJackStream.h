#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <QStringList>

#include <jack/types.h>

#include <atomic>
#include <memory>
#include <vector>

// One JACK client with a port per channel. The process callback is the device callback: it
// interleaves between the ports and a scratch buffer sized once for the largest period allowed,
// so a period change on the server never allocates on the process thread. Capture pushes once
// per server period.
class TJackStream final : public TInterfacedObject, public IAudioStream {
public:
  // Opens the client and registers the ports; iTargets are the ports to connect on Start (none:
  // iChannels unconnected ports).
  TJackStream(const QString& iServerName, TAudioDirection iDirection, const QStringList& iTargets,
              int iChannels, IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink);
  ~TJackStream() override;

  TAudioFormat Format() const override { return fFormat; }
  int PeriodFrames() const override;
  void Start() override;
  void Stop() override;
  std::int64_t DelayFrames() const override;
  bool CallbackIsRealtime() const override;

  // Opens a short-lived client on the server (for listing); raises EAudioDevice when none runs.
  static jack_client_t* OpenClient(const QString& iServerName, const char* iClientName);

private:
  struct TCallbackGate;

  static int Process(std::uint32_t iFrames, void* iGate);  // [audio thread]
  // The server shut the client down (it stopped, or threw the client out). [audio thread]
  static void ServerShutdown(jack_status_t iCode, const char* iReason, void* iGate);
  void Render(std::uint32_t iFrames);  // [audio thread]
  // Takes the ports' latency over into fDelayFrames, while the server is there to ask.
  void ReadLatency();
  void Fail();                         // [audio thread]
  // Turns away every later callback and waits for one under way to leave.
  void CloseGate();

  TAudioDirection fDirection;
  QStringList fTargets;
  IAudioDeviceCallback* fCallback;
  Ref<IAudioCaptureSink> fSink;
  jack_client_t* fClient = nullptr;
  std::vector<jack_port_t*> fPorts;
  TAudioFormat fFormat;
  std::vector<float> fScratch;
  int fScratchFrames = 0;
  bool fActive = false;
  // The device's delay as the server last gave it: read at the start and in every process callback,
  // not by the threads that ask for it, as the port's memory in libjack may be unmapped under a
  // caller once the server is gone (a client opened meanwhile clears the dead server's memory).
  std::atomic<std::int64_t> fDelayFrames{0};
  // Set by the shutdown callback: the client is dead and takes no more calls, its close included.
  std::atomic<bool> fFailed{false};
  // What libjack's callbacks reach the stream through (see the destructor).
  std::unique_ptr<TCallbackGate> fGate;
};
