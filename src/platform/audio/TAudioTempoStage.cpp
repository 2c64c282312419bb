#include "platform/audio/TAudioTempoStage.h"

#include "platform/audio/TAudioLastError.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kTempoPullFrames = 1024;
constexpr int kTempoHistoryFrames = kTempoPullFrames;
constexpr int kTempoWarmUpBlocks = 4;
}  // namespace

TAudioTempoStage::TAudioTempoStage(int iRate, int iChannels)
    : fRate(iRate),
      fChannels(iChannels),
      fScratch(static_cast<std::size_t>(kTempoPullFrames) * iChannels),
      fHistory(static_cast<std::size_t>(kTempoHistoryFrames) * iChannels) {
  fTouch = MakeStretcher(0.0f, 0.0f);
}

TAudioTempoStage::~TAudioTempoStage() {
  delete fIncoming.exchange(nullptr);
  delete fOutgoing.exchange(nullptr);
}

// SoundTouch grows its buffers as it first needs them. Here, before the reading thread gets it, it
// is driven through silence at the ends of the tempo range and at 0, each long enough for its
// largest input sequence to pass twice, in blocks of kTempoWarmUpBlocks times what Read puts in at
// once: Read never holds more than one block beside what is left of the last one in either of
// SoundTouch's buffers (a hand-over adds one more), so they never need to grow in Read within that
// range, whatever sizes the reader asks for (checked by a test counting allocations).
std::unique_ptr<soundtouch::SoundTouch> TAudioTempoStage::MakeStretcher(float iPitch, float iTempo) const {
  auto touch = std::make_unique<soundtouch::SoundTouch>();
  touch->setSampleRate(static_cast<unsigned>(fRate));
  touch->setChannels(static_cast<unsigned>(fChannels));
  touch->setPitchSemiTones(static_cast<double>(iPitch));
  constexpr int kWarmUpFrames = kTempoWarmUpBlocks * kTempoPullFrames;
  const std::vector<float> silence(static_cast<std::size_t>(kWarmUpFrames) * fChannels, 0.0f);
  std::vector<float> out(static_cast<std::size_t>(kWarmUpFrames) * 64 * fChannels);
  for (const float tempo : {fLowest, fHighest, 0.0f}) {
    touch->clear();
    touch->setTempoChange(tempo);
    const int blocks = 3 * touch->getSetting(SETTING_NOMINAL_INPUT_SEQUENCE) / kWarmUpFrames + 8;
    for (int block = 0; block < blocks; ++block) {
      touch->putSamples(silence.data(), kWarmUpFrames);
      while (touch->receiveSamples(out.data(), static_cast<unsigned>(out.size()) / fChannels) > 0) {
      }
    }
  }
  touch->clear();
  touch->setTempoChange(iTempo);
  return touch;
}

void TAudioTempoStage::Replace(std::unique_ptr<soundtouch::SoundTouch> iNext) {
  delete fOutgoing.exchange(nullptr, std::memory_order_acq_rel);
  // A stretcher the reader never took goes now.
  delete fIncoming.exchange(iNext.release(), std::memory_order_acq_rel);
}

bool TAudioTempoStage::Set(TAudioAttribute iAttribute, float iValue) {
  if (iAttribute == aaTempo) {
    if (!(iValue >= -95.0f && iValue <= 5000.0f)) return FailAudio(aeIllParam);
    std::lock_guard guard(fControlLock);
    fTempo.store(iValue, std::memory_order_relaxed);
    if (iValue < fLowest || iValue > fHighest) {
      fLowest = std::min(fLowest, iValue);
      fHighest = std::max(fHighest, iValue);
      Replace(MakeStretcher(fPitch.load(std::memory_order_relaxed), iValue));
    }
  } else if (iAttribute == aaTempoPitch) {
    if (!(iValue >= -60.0f && iValue <= 60.0f)) return FailAudio(aeIllParam);
    std::lock_guard guard(fControlLock);
    if (iValue != fPitch.load(std::memory_order_relaxed)) {
      fPitch.store(iValue, std::memory_order_relaxed);
      Replace(MakeStretcher(iValue, fTempo.load(std::memory_order_relaxed)));
    }
  } else {
    return FailAudio(aeIllType);
  }
  fSettingsVersion.fetch_add(1, std::memory_order_release);
  return true;
}

float TAudioTempoStage::Get(TAudioAttribute iAttribute) const {
  return (iAttribute == aaTempo ? fTempo : fPitch).load(std::memory_order_relaxed);
}

double TAudioTempoStage::Speed() const {
  return 1.0 + fTempo.load(std::memory_order_relaxed) / 100.0;
}

// [audio thread]
void TAudioTempoStage::HandOver(soundtouch::SoundTouch& ioNext) {
  // The new stretcher continues from the last block the old one took in (one block, as Read puts
  // them, so that its buffers stay within what they were grown for).
  const double inputPerOutput = 1.0 / std::max(1e-6, fTouch->getInputOutputSampleRatio());
  const auto held = static_cast<int>(fTouch->numUnprocessedSamples() + fTouch->numSamples() * inputPerOutput);
  const int carry = std::min(held, fHistoryCount);
  const int first = (fHistoryEnd - carry + kTempoHistoryFrames) % kTempoHistoryFrames;
  const int run = std::min(carry, kTempoHistoryFrames - first);
  ioNext.putSamples(fHistory.data() + static_cast<std::size_t>(first) * fChannels,
                    static_cast<unsigned>(run));
  if (carry > run) ioNext.putSamples(fHistory.data(), static_cast<unsigned>(carry - run));
}

// [audio thread]
void TAudioTempoStage::TakeSettings() {
  const std::uint32_t version = fSettingsVersion.load(std::memory_order_acquire);
  if (version == fTakenVersion) return;
  // A stretcher for a new pitch; taken once the control side has freed the one replaced before.
  if (fOutgoing.load(std::memory_order_acquire) == nullptr) {
    if (soundtouch::SoundTouch* next = fIncoming.exchange(nullptr, std::memory_order_acq_rel)) {
      if (fEngaged) HandOver(*next);
      fOutgoing.store(fTouch.release(), std::memory_order_release);
      fTouch.reset(next);
    }
  }
  if (fIncoming.load(std::memory_order_acquire)) return;  // try again on the next block
  fTakenVersion = version;
  const float tempo = fTempo.load(std::memory_order_relaxed);
  // The tempo alone never changes SoundTouch's rate, so it builds no filter: no allocation.
  fTouch->setTempoChange(tempo);
  if (tempo != 0.0f || fPitch.load(std::memory_order_relaxed) != 0.0f) fEngaged = true;
}

// [audio thread]
bool TAudioTempoStage::Engage() {
  TakeSettings();
  return fEngaged;
}

// [audio thread]
void TAudioTempoStage::Reset() {
  fTouch->clear();
  fHistoryCount = 0;
  fSourceEnded = false;
  fEngaged = fTempo.load(std::memory_order_relaxed) != 0.0f || fPitch.load(std::memory_order_relaxed) != 0.0f;
}

// [audio thread]
void TAudioTempoStage::Remember(const float* iFrames, int iCount) {
  for (int done = 0; done < iCount;) {
    const int run = std::min(iCount - done, kTempoHistoryFrames - fHistoryEnd);
    std::memcpy(fHistory.data() + static_cast<std::size_t>(fHistoryEnd) * fChannels,
                iFrames + static_cast<std::size_t>(done) * fChannels,
                sizeof(float) * static_cast<std::size_t>(run) * fChannels);
    fHistoryEnd = (fHistoryEnd + run) % kTempoHistoryFrames;
    done += run;
  }
  fHistoryCount = std::min(kTempoHistoryFrames, fHistoryCount + iCount);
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
    if (got < 0) break;  // a stall: try again on the next read
    if (got > 0) {
      fTouch->putSamples(fScratch.data(), static_cast<unsigned>(got));
      Remember(fScratch.data(), got);
    } else {
      // The end: what SoundTouch still holds comes out (flush pads the last window with silence).
      fTouch->flush();
      fSourceEnded = true;
    }
  }
  return done;
}
