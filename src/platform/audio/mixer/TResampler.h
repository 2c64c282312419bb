#pragma once

#include "platform/audio/mixer/IMixSource.h"

#include <vector>

struct soxr;

// A source at another rate seen through libsoxr at the mixer's rate. Created and freed by a control
// thread; Read runs on the audio thread and only calls soxr_process on buffers allocated here.
// A new resampler is made for every seek, so that no filter history of the old position leaks into
// the new one (and nothing is cleared or reallocated on the audio thread).
class TResampler : public IMixSource {
public:
  // iMaxFrames: the most frames one Read will ask for.
  TResampler(IMixSource& iSource, int iOutRate, int iMaxFrames);
  ~TResampler() override;
  TResampler(const TResampler&) = delete;
  TResampler& operator=(const TResampler&) = delete;

  int SampleRate() const override { return fOutRate; }
  int Channels() const override { return fChannels; }
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override { return fEnded; }

private:
  IMixSource& fSource;
  soxr* fSoxr = nullptr;
  int fOutRate;
  int fChannels;
  std::vector<float> fInput;
  int fInputFrames = 0;  // frames waiting in fInput
  int fInputStart = 0;   // first waiting frame
  bool fFlushing = false;
  bool fEnded = false;
};
