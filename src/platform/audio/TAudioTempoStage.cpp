#include "platform/audio/TAudioTempoStage.h"

#include "platform/audio/TAudioLastError.h"

#include <SoundTouch.h>

namespace {
constexpr int kTempoPullFrames = 1024;
}

TAudioTempoStage::TAudioTempoStage(int iRate, int iChannels)
    : fChannels(iChannels), fTouch(std::make_unique<soundtouch::SoundTouch>()),
      fScratch(static_cast<std::size_t>(kTempoPullFrames) * iChannels) {
  fTouch->setSampleRate(static_cast<unsigned>(iRate));
  fTouch->setChannels(static_cast<unsigned>(iChannels));
  Prime();
}

TAudioTempoStage::~TAudioTempoStage() = default;

// SoundTouch grows its buffers as it first needs them; running silence through it at both ends of
// the tempo range here, before the reading thread gets the stage, grows them to their largest.
void TAudioTempoStage::Prime() {
  std::fill(fScratch.begin(), fScratch.end(), 0.0f);
  std::vector<float> out(static_cast<std::size_t>(kTempoPullFrames) * 32 * fChannels);
  for (const float tempo : {-95.0f, 5000.0f, 0.0f}) {
    fTouch->setTempoChange(tempo);
    for (int block = 0; block < 64; ++block) {
      fTouch->putSamples(fScratch.data(), kTempoPullFrames);
      while (fTouch->receiveSamples(out.data(), static_cast<unsigned>(out.size()) / fChannels) > 0) {
      }
    }
  }
  fTouch->clear();
}

bool TAudioTempoStage::Set(TAudioAttribute iAttribute, float iValue) {
  if (iAttribute == aaTempo) {
    if (!(iValue >= -95.0f && iValue <= 5000.0f)) return FailAudio(aeIllParam);
    fTempo.store(iValue, std::memory_order_relaxed);
  } else if (iAttribute == aaTempoPitch) {
    if (!(iValue >= -60.0f && iValue <= 60.0f)) return FailAudio(aeIllParam);
    fPitch.store(iValue, std::memory_order_relaxed);
  } else {
    return FailAudio(aeIllType);
  }
  fSettingsVersion.fetch_add(1, std::memory_order_release);
  return true;
}

float TAudioTempoStage::Get(TAudioAttribute iAttribute) const {
  return (iAttribute == aaTempo ? fTempo : fPitch).load(std::memory_order_relaxed);
}

double TAudioTempoStage::Speed() const { return 1.0 + fTempo.load(std::memory_order_relaxed) / 100.0; }

// [audio thread]
void TAudioTempoStage::TakeSettings() {
  const std::uint32_t version = fSettingsVersion.load(std::memory_order_acquire);
  if (version == fTakenVersion) return;
  fTakenVersion = version;
  const float tempo = fTempo.load(std::memory_order_relaxed);
  const float pitch = fPitch.load(std::memory_order_relaxed);
  fTouch->setTempoChange(tempo);
  fTouch->setPitchSemiTones(static_cast<double>(pitch));
  if (tempo != 0.0f || pitch != 0.0f) fEngaged = true;
}

// [audio thread]
bool TAudioTempoStage::Engage() {
  TakeSettings();
  return fEngaged;
}

// [audio thread]
void TAudioTempoStage::Reset() {
  fTouch->clear();
  fSourceEnded = false;
  fEngaged = fTempo.load(std::memory_order_relaxed) != 0.0f || fPitch.load(std::memory_order_relaxed) != 0.0f;
}

// [audio thread]
int TAudioTempoStage::Read(float* oFrames, int iFrames, TPull iPull, void* iContext) {
  if (!Engage()) return iPull(oFrames, iFrames, iContext);
  int done = 0;
  while (done < iFrames) {
    done += static_cast<int>(fTouch->receiveSamples(oFrames + static_cast<std::size_t>(done) * fChannels,
                                                    static_cast<unsigned>(iFrames - done)));
    if (done >= iFrames || fSourceEnded) break;
    const int got = iPull(fScratch.data(), kTempoPullFrames, iContext);
    if (got < 0) break; // a stall: try again on the next read
    if (got > 0) {
      fTouch->putSamples(fScratch.data(), static_cast<unsigned>(got));
    } else {
      // The end: what SoundTouch still holds comes out (flush pads the last window with silence).
      fTouch->flush();
      fSourceEnded = true;
    }
  }
  return done;
}
