#pragma once

#include "Classes/Base/Ref.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <QString>

// Milliseconds of audio in one capture block: the period in which captured audio reaches the sink.
inline constexpr int kCapturePeriodMilliseconds = 10;

// One input: a back-end capture stream that pushes every period into a sink.
class TAudioInput final {
public:
  // iFormat is a wish (JACK and PulseAudio monitors may deliver their own rate); the sink is
  // prepared with what the device delivers.
  TAudioInput(Ref<IAudioBackend> iBackend, QString iEndpointID, Ref<IAudioCaptureSink> iSink,
              TAudioFormat iFormat);
  ~TAudioInput();
  TAudioInput(const TAudioInput&) = delete;
  TAudioInput& operator=(const TAudioInput&) = delete;

  // Raises EAudioDevice when the device cannot be opened or started; nothing stays open then.
  void Start();
  void Stop();
  bool IsRunning() const { return static_cast<bool>(fStream); }
  TAudioFormat Format() const;
  int PeriodFrames() const;

private:
  Ref<IAudioBackend> fBackend;
  QString fEndpointID;
  Ref<IAudioCaptureSink> fSink;
  TAudioFormat fFormat;
  Ref<IAudioStream> fStream;
};
