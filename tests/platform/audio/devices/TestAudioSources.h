#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"
#include "platform/audio/devices/IAudioRenderSource.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A sine tone of a fixed frequency and amplitude on every channel, optionally ending after a
// number of frames (then silent). A rotating phasor keeps it cheap enough to render hours.
class TToneSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  TToneSource(double iFrequency, float iAmplitude, std::int64_t iLengthFrames = -1)
      : fFrequency(iFrequency), fAmplitude(iAmplitude), fLengthFrames(iLengthFrames) {}

  void Prepare(const TAudioFormat& iFormat) override;
  void Render(float* oFrames, int iFrameCount) noexcept override;
  void DeviceFailed() noexcept override { fDeviceFailed = true; }
  // Also usable by a mixer, which adds the tone into its own buffer.
  void AddTo(float* ioFrames, int iFrameCount) noexcept;

  std::int64_t RenderedFrames() const { return fRendered.load(); }
  bool Ended() const { return fLengthFrames >= 0 && fRendered.load() >= fLengthFrames; }
  bool DeviceGone() const { return fDeviceFailed.load(); }

private:
  double fFrequency;
  float fAmplitude;
  std::int64_t fLengthFrames;
  int fChannels = 2;
  double fRe = 1.0, fIm = 0.0, fStepRe = 1.0, fStepIm = 0.0;
  std::atomic<std::int64_t> fRendered{0};
  std::atomic<bool> fDeviceFailed{false};
};

// Waits (real time, at most iTimeoutSeconds) until iDone holds: what a sound server does in its own
// time.
bool WaitForSoundServer(const std::function<bool()>& iDone, int iTimeoutSeconds);

// What iRun writes to the process's standard error (the sound libraries write there themselves).
std::string StandardErrorOf(const std::function<void()>& iRun);

// Stands in for the mixer until it exists: sums its tones into the output buffer.
class TTestMixer final : public TInterfacedObject, public IAudioRenderSource {
public:
  void Add(const Ref<TToneSource>& iSource) { fSources.append(iSource); }
  void Prepare(const TAudioFormat& iFormat) override;
  void Render(float* oFrames, int iFrameCount) noexcept override;
  std::int64_t RenderCalls() const { return fRenderCalls.load(); }

private:
  QList<Ref<TToneSource>> fSources;
  int fChannels = 2;
  std::atomic<std::int64_t> fRenderCalls{0};
};

class TCapturePushStream;

// Reads a capture as it arrives until its latest iWindowFrames frames hold the tone iFrequency
// above iLevel (LoudestToneLevel), and returns those frames; what it holds last (maybe fewer
// frames) once a minute of real time passed. A sound server's start-up, its latency and the
// stalls of a loaded machine only delay the tone, so none of them is measured.
std::vector<float> ReadUntilTone(TCapturePushStream& iStream, int iSampleRate, double iFrequency,
                                 double iLevel, int iWindowFrames);

// Captures iEndpoint of iBackend until a tenth of a second came, has iStopServer end its sound
// server, waits until the capture reports itself lost and stops it (which must neither raise nor
// wait): the reason the back end gave; empty when nothing was captured, no loss was reported within
// a minute, or the input still ran after it was stopped.
QString ReasonOfLostCapture(const Ref<IAudioBackend>& iBackend, const QString& iEndpoint,
                            TAudioFormat iFormat, const std::function<void()>& iStopServer);

// Peak amplitude of frequency iFrequency in mono-mixed frames (Goertzel), relative to full scale.
double ToneLevel(const std::vector<float>& iFrames, int iChannels, int iSampleRate,
                 double iFrequency);
// The tone's level in the loudest of iParts equal parts of the frames: whether a tone came
// through, when a loaded machine may drop a period of a real-time loop elsewhere (that is the
// benchmark's figure, not a test's).
double LoudestToneLevel(const std::vector<float>& iFrames, int iChannels, int iSampleRate, double iFrequency,
                        int iParts = 8);
