/*
 * Times the silence on an audio channel. Process runs on the audio thread and stamps the clock
 * when a block is loud, and SilenceSeconds compares that stamp with the present tick. The two
 * sides share only the atomic threshold and stamp.
 */
#include "modules/Encoder/TEncoderSilenceDetector.h"

#include "Classes/Base/TClock.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <cmath>

TEncoderSilenceDetector::TEncoderSilenceDetector(float iThreshold)
    : fThreshold(iThreshold), fLastOverTicks(Clock().Ticks()) {}

// The DSP holds a bare pointer to this object, so it must be gone before the object is.
TEncoderSilenceDetector::~TEncoderSilenceDetector() {
  Detach();
}

void TEncoderSilenceDetector::Attach(TAudioHandle iChannel, int iPriority) {
  // Keeps it to one DSP at a time; overwriting fDSP would lose the handle needed to remove the old
  // one.
  Detach();
  fChannel = iChannel;
  fDSP = AudioChannelSetDSP(iChannel, &TEncoderSilenceDetector::Process, this, iPriority);
}

void TEncoderSilenceDetector::Detach() {
  if (fDSP != 0) AudioChannelRemoveDSP(fChannel, fDSP);
  fDSP = 0;
  fChannel = 0;
}

// Ticks are milliseconds: a stamp of 5000 read at 7500 gives 2.5, and a stamp of 5010 read at 5000
// gives 0 instead of a negative time.
double TEncoderSilenceDetector::SilenceSeconds() const {
  // An output that mixes ahead stamps blocks a little before the clock gets there.
  return double(std::max<std::int64_t>(Clock().Ticks() - fLastOverTicks.load(std::memory_order_acquire), 0)) /
         1000.0;
}

// [audio thread]
void TEncoderSilenceDetector::Process(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                                      void* iUser) {
  auto& detector = *static_cast<TEncoderSilenceDetector*>(iUser);
  float peak = 0.0f;
  // The samples of all channels are scanned together, so one loud channel ends the silence: 480
  // frames of 2 channels are 960 values.
  const std::size_t count = std::size_t(iFrames) * std::size_t(iChannels);
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(ioFrames[i]));
  if (peak > detector.fThreshold.load(std::memory_order_relaxed))
    detector.fLastOverTicks.store(Clock().Ticks(), std::memory_order_release);
}
