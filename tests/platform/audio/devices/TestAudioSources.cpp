/*
 * Generates test tones, measures how loud a given frequency is in captured audio, and waits on
 * sound servers with a time limit. A tone source only ever adds to a buffer, so whoever owns the
 * buffer clears it first: the source's own render call, or the mixer before it sums its sources.
 * On the way back, captured frames collect in a window that is measured until the tone shows.
 * Preparing must come before rendering, since it sets the channel count and the phasor's step.
 */
#include "TestAudioSources.h"

#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/devices/TCapturePushStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>

#include <unistd.h>

// Sets the angle turned per frame, 2 pi f / rate: 441 Hz at 44100 Hz gives a hundredth of a turn.
// The phase starts again at zero, but fRendered is kept, so a limited tone does not get its length
// back.
void TToneSource::Prepare(const TAudioFormat& iFormat) {
  fChannels = iFormat.Channels;
  const double step = 2.0 * std::numbers::pi * fFrequency / iFormat.SampleRate;
  fStepRe = std::cos(step);
  fStepIm = std::sin(step);
  fRe = 1.0;
  fIm = 0.0;
}

void TToneSource::AddTo(float* ioFrames, int iFrameCount) noexcept {
  const std::int64_t done = fRendered.load(std::memory_order_relaxed);
  int count = iFrameCount;
  // With a length of 1000, 900 frames done and a block of 256, 100 frames get the tone; the next
  // block has 1000 - 1156 left, which clamps to 0.
  if (fLengthFrames >= 0) count = static_cast<int>(std::clamp<std::int64_t>(fLengthFrames - done, 0, iFrameCount));
  for (int i = 0; i < count; ++i) {
    const float value = fAmplitude * static_cast<float>(fIm);
    for (int c = 0; c < fChannels; ++c) ioFrames[i * fChannels + c] += value;
    // The new real part waits in a local because the line for fIm still needs the old fRe.
    const double re = fRe * fStepRe - fIm * fStepIm;
    fIm = fRe * fStepIm + fIm * fStepRe;
    fRe = re;
  }
  // Renormalise now and then: the phasor's length drifts by rounding.
  const double norm = std::sqrt(fRe * fRe + fIm * fIm);
  fRe /= norm;
  fIm /= norm;
  // Counts the whole block, silent frames included, so the count can pass fLengthFrames. A
  // separate load and store is enough only while one thread renders.
  fRendered.store(done + iFrameCount, std::memory_order_relaxed);
}

void TToneSource::Render(float* oFrames, int iFrameCount) noexcept {
  std::fill_n(oFrames, static_cast<std::size_t>(iFrameCount) * fChannels, 0.0f);
  AddTo(oFrames, iFrameCount);
}

// Reaches only the sources added so far. One added later keeps its zero step and stays silent
// until it is prepared.
void TTestMixer::Prepare(const TAudioFormat& iFormat) {
  fChannels = iFormat.Channels;
  for (const auto& source : fSources) source->Prepare(iFormat);
}

void TTestMixer::Render(float* oFrames, int iFrameCount) noexcept {
  std::fill_n(oFrames, static_cast<std::size_t>(iFrameCount) * fChannels, 0.0f);
  for (const auto& source : fSources) source->AddTo(oFrames, iFrameCount);
  fRenderCalls.fetch_add(1);
}

double ToneLevel(const std::vector<float>& iFrames, int iChannels, int iSampleRate,
                 double iFrequency) {
  const std::size_t frames = iFrames.size() / static_cast<std::size_t>(iChannels);
  if (frames == 0) return 0.0;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * iFrequency / iSampleRate);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    double mono = 0.0;
    for (int c = 0; c < iChannels; ++c) mono += iFrames[i * iChannels + c];
    const double s0 = mono / iChannels + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Squared magnitude of the frequency's bin. A sine of amplitude A gives about A * frames / 2 as
  // its root, hence the factor 2 / frames below.
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // Rounding can push a power near zero below it, and the root would then be NaN.
  return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(frames);
}

double LoudestToneLevel(const std::vector<float>& iFrames, int iChannels, int iSampleRate, double iFrequency,
                        int iParts) {
  // Divides before multiplying so that each part holds whole frames: 2010 stereo samples in 8
  // parts give 125 frames, or 250 samples, each, and the last 10 samples are not measured.
  const std::size_t part = iFrames.size() / static_cast<std::size_t>(iChannels * iParts) * iChannels;
  double loudest = 0.0;
  for (int i = 0; i < iParts; ++i) {
    const auto from = iFrames.begin() + static_cast<std::ptrdiff_t>(part * i);
    loudest = std::max(loudest, ToneLevel(std::vector<float>(from, from + static_cast<std::ptrdiff_t>(part)),
                                          iChannels, iSampleRate, iFrequency));
  }
  return loudest;
}

QString ReasonOfLostCapture(const Ref<IAudioBackend>& iBackend, const QString& iEndpoint,
                            TAudioFormat iFormat, const std::function<void()>& iStopServer) {
  auto stream = MakeRef<TCapturePushStream>(5.0);
  TAudioInput input(iBackend, iEndpoint, stream, iFormat);
  input.Start();
  // At 48000 Hz this waits for 4800 frames. Without them the server is left running and the reason
  // stays empty.
  if (!WaitForSoundServer([&] { return stream->PushedFrames() >= iFormat.SampleRate / 10; }, 60)) return {};
  iStopServer();
  WaitForSoundServer([&] { return stream->Failed(); }, 60);
  input.Stop();
  return input.IsRunning() ? QString() : QString::fromUtf8(stream->FailureReason());
}

std::vector<float> ReadUntilTone(TCapturePushStream& iStream, int iSampleRate, double iFrequency,
                                 double iLevel, int iWindowFrames) {
  const int channels = iStream.Format().Channels;
  const auto windowSize = static_cast<std::size_t>(iWindowFrames) * channels;
  std::vector<float> window;
  std::vector<float> block(4096 * static_cast<std::size_t>(channels));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    const int got = iStream.Read(block.data(), 4096);
    if (got == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    window.insert(window.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * channels);
    if (window.size() < windowSize) continue;
    // Keeps only the newest frames: with a window of 4800, two reads of 4096 make 8192, and the
    // oldest 3392 go.
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(windowSize));
    if (LoudestToneLevel(window, channels, iSampleRate, iFrequency) > iLevel) break;
  }
  return window;
}

bool WaitForSoundServer(const std::function<bool()>& iDone, int iTimeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iTimeoutSeconds);
  // The condition is tested before the deadline, so even a timeout of 0 gives it one chance.
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string StandardErrorOf(const std::function<void()>& iRun) {
  // Text still buffered from before would otherwise land in the capture.
  std::fflush(stderr);
  // Swapping the descriptor, not the stream, also catches libraries that write to it directly. It
  // holds for the whole process, so output of other threads is caught too.
  const int saved = ::dup(STDERR_FILENO);
  FILE* captured = std::tmpfile();
  ::dup2(::fileno(captured), STDERR_FILENO);
  iRun();
  // Must come before the descriptor is restored, or buffered output of iRun would go to the real
  // standard error.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::rewind(captured);
  std::string text;
  for (int c = std::fgetc(captured); c != EOF; c = std::fgetc(captured)) text += static_cast<char>(c);
  std::fclose(captured);
  return text;
}
