/*
 * Mixes a delayed copy of the sound into each block from a circular buffer of interleaved frames.
 * Accept turns the delay into a frame count and swaps in a silent buffer when that count changes.
 * Process reads the frame at fCursor, overwrites it and steps on, so a sample comes back
 * fLineFrames frames later.
 */
#include "platform/audio/TAudioEchoEffect.h"

#include "platform/audio/TAudioLastError.h"

#include <algorithm>
#include <mutex>

TAudioEchoEffect::TAudioEchoEffect(int iRate, int iChannels) : fRate(iRate), fChannels(iChannels) {
  const TAudioFXEcho4 defaults;
  SetParameters(&defaults);
}

bool TAudioEchoEffect::Accept(const TAudioFXEcho4& iParameters) {
  if (iParameters.DelaySeconds < 0.0f || iParameters.DelaySeconds > 60.0f) return FailAudio(aeIllParam);
  // At 44100 Hz, 0.5 s gives 22050 frames; a delay of 0 still gives one.
  const auto frames = std::max<std::size_t>(1, static_cast<std::size_t>(iParameters.DelaySeconds * static_cast<float>(fRate)));
  // An unchanged length keeps the line, so new mix or feedback values do not cut off a sounding
  // echo.
  if (frames == fLineFrames) return true;
  // Allocated before the lock, which then covers just the swap.
  std::vector<float> line(frames * fChannels, 0.0f);
  {
    std::lock_guard guard(fLineLock);
    fLine.swap(line);
    fLineFrames = frames;
    fCursor = 0;
  }
  return true; // the old line is freed here, on the control thread
}

// [audio thread]
void TAudioEchoEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int) {
  bool changed;
  const TAudioFXEcho4 parameters = Snapshot(changed);
  std::lock_guard guard(fLineLock);
  if (iChannels != fChannels || fLineFrames == 0) return;
  constexpr int kMaxLinked = 32;
  float previous[kMaxLinked];
  const bool stereo = parameters.Stereo && iChannels <= kMaxLinked;
  for (int i = 0; i < iFrames; ++i) {
    float* frame = ioFrames + static_cast<std::size_t>(i) * iChannels;
    float* delayed = fLine.data() + fCursor * fChannels;
    // Channel 0 overwrites its delayed sample before channel 1 reads it as feedback, hence the
    // copy.
    if (stereo) std::copy(delayed, delayed + iChannels, previous);
    for (int c = 0; c < iChannels; ++c) {
      if (!AudioFXCoversChannel(parameters.Channel, c)) continue;
      const float input = frame[c];
      const float echo = delayed[c];
      // With Stereo, each channel of a pair feeds back its partner's echo.
      const int partner = (c ^ 1) < iChannels ? (c ^ 1) : c;
      const float feedback = stereo ? previous[partner] : echo;
      frame[c] = parameters.DryMix * input + parameters.WetMix * echo;
      delayed[c] = input + parameters.Feedback * feedback;
    }
    if (++fCursor == fLineFrames) fCursor = 0;
  }
}
