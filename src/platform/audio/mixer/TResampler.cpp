#include "platform/audio/mixer/TResampler.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <soxr.h>

TResampler::TResampler(IMixSource& iSource, int iOutRate, int iMaxFrames)
    : fSource(iSource), fOutRate(iOutRate), fChannels(iSource.Channels()) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  fSoxr = soxr_create(iSource.SampleRate(), iOutRate, static_cast<unsigned>(fChannels), &error, &io,
                      &quality, &runtime);
  if (error || !fSoxr)
    throw Exception(Translate("Cannot create a resampler: %1").arg(QString::fromUtf8(soxr_strerror(error))));
  // Enough input for one request at the largest down-sampling ratio, plus the filter's appetite.
  const double ratio = double(iSource.SampleRate()) / iOutRate;
  fInput.resize(static_cast<std::size_t>(iMaxFrames * std::max(ratio, 1.0) + 64) * fChannels);
}

TResampler::~TResampler() { soxr_delete(fSoxr); }

// [audio thread]
int TResampler::Read(float* oFrames, int iFrames) {
  int produced = 0;
  const int capacity = static_cast<int>(fInput.size()) / fChannels;
  while (produced < iFrames && !fEnded) {
    if (fInputFrames == 0 && !fFlushing) {
      fInputStart = 0;
      fInputFrames = fSource.Read(fInput.data(), capacity);
      if (fInputFrames == 0) {
        if (!fSource.Ended()) break;  // a stall: try again on the next block
        fFlushing = true;
      }
    }
    std::size_t used = 0, done = 0;
    const float* input = fFlushing ? nullptr : fInput.data() + std::size_t(fInputStart) * fChannels;
    soxr_process(fSoxr, input, std::size_t(fInputFrames), &used, oFrames + std::size_t(produced) * fChannels,
                 std::size_t(iFrames - produced), &done);
    fInputStart += static_cast<int>(used);
    fInputFrames -= static_cast<int>(used);
    produced += static_cast<int>(done);
    if (fFlushing && done == 0) fEnded = true;
  }
  return produced;
}
