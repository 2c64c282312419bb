/*
 * Decodes a file once and feeds each block to the collectors that the request switched on. The
 * constructor opens the channel and sizes the collectors, Run reads to the end, and the const
 * getters then turn what was collected into answers. The collectors share fPosition, the number of
 * samples taken before the current block, with the samples of all channels counted one by one.
 * Results are complete only after Run has returned normally, because the coarser peak levels are
 * filled in at its end.
 */
#include "modules/Audio/TBassAnalysisPass.h"

#include "modules/Audio/BassErrors.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPassMagnitudeSteps = 32768;
constexpr std::uint32_t kPassReadBytes = 131072;
// A steady fall over minutes would keep a sample of every frame: past this many the pass gives up
// on loud samples (12 MB) and the auto cue searches by itself.
constexpr std::size_t kPassMaxLoudSamples = 1 << 20;

int PassMagnitudeIndex(float iSample) {
  // Full scale falls into the last step: 1.0 gives 32767, 0.5 gives 16383, and decoded samples
  // beyond full scale are clamped to 32767 instead of indexing past the histogram.
  const auto index = static_cast<int>(std::fabs(iSample) * 32767.0f);
  return std::clamp(index, 0, kPassMagnitudeSteps - 1);
}

// The loudest value of a per-channel peak measurement as dBFS.
template <class TPeakOf>
float PassPeakDecibel(unsigned iChannels, const TPeakOf& iPeakOf) {
  double peak = 0;
  for (unsigned channel = 0; channel < iChannels; ++channel) {
    double value = 0;
    if (iPeakOf(channel, &value) == EBUR128_SUCCESS) peak = std::max(peak, value);
  }
  // A linear peak of 0.5 gives about -6.02 dBFS. Zero has no logarithm, so silence, or a failed
  // measurement of every channel, gives kSilenceDecibel.
  return peak > 0 ? static_cast<float>(20.0 * std::log10(peak)) : kSilenceDecibel;
}

}  // namespace

void TBassAnalysisPass::TEbur128Deleter::operator()(ebur128_state* iState) const {
  ebur128_destroy(&iState);
}

TBassAnalysisPass::TBassAnalysisPass(const Ref<IFileData>& iData, const QString& iName,
                                     const TRequest& iRequest)
    : fRequest(iRequest), fChannel(iData, iRequest.PeakLevels > 0 ? std::uint32_t(asfPrescan) : 0u, iName) {
  if (fChannel.Handle() == 0)
    throw Exception(
        FormatText(Translate("BASS_StreamCreateFile: Error %s"), {BassErrorToText(fChannel.ErrorCode())}));
  TAudioChannelInfo info;
  AudioChannelGetInfo(fChannel.Handle(), info);
  // At least one, since TakeBlock divides by it.
  fChannels = std::max<unsigned>(info.Channels, 1);
  if (fRequest.Loudness) {
    // The true peak mode of libebur128 includes the sample peak, which Loudness also asks for.
    int mode = EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK;
    if (fChannels == 1) mode |= EBUR128_MODE_S;
    fLoudness.reset(ebur128_init(fChannels, std::max<unsigned long>(info.Frequency, 1), mode));
    if (!fLoudness) throw Exception(Translate("Out of memory"));
    // -1 marks a magnitude that has not occurred; 0 is a valid position, that of the file's first
    // sample.
    fFirstOfMagnitude.assign(kPassMagnitudeSteps, -1);
    fLastOfMagnitude.assign(kPassMagnitudeSteps, -1);
  }
  if (fRequest.PeakLevels > 0) {
    const std::int64_t samples =
        AudioChannelGetLength(fChannel.Handle(), apmByte) / std::int64_t(sizeof(float));
    fPeakLevels.resize(std::size_t(fRequest.PeakLevels));
    for (std::size_t level = 0; level < fPeakLevels.size(); ++level)
      fPeakLevels[level].assign(std::size_t(std::tuple_size_v<TPeakData>) << level, 0.0f);
    // Usually not a whole number: three minutes of stereo at 44100 Hz are 15876000 samples, which
    // over 4096 values makes about 3875.98 samples for each.
    fSamplesPerPeak = double(std::max<std::int64_t>(samples, 0)) / double(fPeakLevels.back().size());
    StartPeakValue(0);
  }
}

TBassAnalysisPass::~TBassAnalysisPass() = default;

void TBassAnalysisPass::Run(const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IProgressIndicator> indicator = iIndicator ? iIndicator : MakeRef<TDummyProgressIndicator>();
  const TAudioHandle handle = fChannel.Handle();
  const std::int64_t length = AudioChannelGetLength(handle, apmByte);
  // A short file needs no more than itself: the whole buffer was mapped and zeroed page by page
  // for every pass, most of a short file's analysis.
  const auto readBytes = static_cast<std::uint32_t>(
      length > 0 ? std::min<std::int64_t>(kPassReadBytes, (length / 4096 + 1) * 4096) : kPassReadBytes);
  // A length of 10000 bytes gives a buffer of 12288 bytes, or 3072 floats; an unknown length gives
  // the full kPassReadBytes.
  const std::unique_ptr<float[]> buffer(new float[readBytes / sizeof(float)]);
  indicator->SetTitle(Translate("Analyzing..."));
  indicator->SetRateMode(rmPercent);
  indicator->SetMax(1000);
  indicator->StartProgress();
  while (AudioChannelIsActive(handle) == aasPlaying) {
    const int read = AudioChannelGetData(handle, buffer.get(), readBytes);
    if (read <= 0) break;
    TakeBlock(buffer.get(), read / int(sizeof(float)));
    // fPosition counts floats while the length is in bytes, hence the factor. Without a known
    // length the progress stays at 0.
    const double progress = length > 0 ? double(fPosition) * sizeof(float) / double(length) * 1000.0 : 0.0;
    indicator->SetPosition(std::clamp<std::int64_t>(std::llround(progress), 0, 1000));
    // Thrown before FinishPeaks, so after a cancelled pass the coarser peak levels are still zero.
    if (indicator->WasCanceled()) throw EAbort();
  }
  indicator->StopProgress();
  if (!fPeakLevels.empty()) FinishPeaks();
}

void TBassAnalysisPass::TakeBlock(const float* iSamples, int iCount) {
  if (fLoudness) {
    // The library counts frames, not samples: 32768 floats of stereo are 16384 frames.
    ebur128_add_frames_float(fLoudness.get(), iSamples, std::size_t(iCount) / fChannels);
    TakeMagnitudes(iSamples, iCount);
  }
  if (fRequest.LoudSamples && fLoudSamplesComplete) TakeLoudSamples(iSamples, iCount);
  if (!fPeakLevels.empty()) TakePeaks(iSamples, iCount);
  // Must come last: the collectors above take fPosition as the position of the block's first
  // sample.
  fPosition += iCount;
}

void TBassAnalysisPass::TakeMagnitudes(const float* iSamples, int iCount) {
  for (int i = 0; i < iCount; ++i) {
    const auto m = std::size_t(PassMagnitudeIndex(iSamples[i]));
    if (fFirstOfMagnitude[m] < 0) fFirstOfMagnitude[m] = fPosition + i;
    fLastOfMagnitude[m] = fPosition + i;
  }
}

// Rises: the first sample above any level is the first louder than everything before it. Falls:
// the last sample above any level is louder than everything after it; a block's own falls, found
// from its end, replace the earlier ones that are not louder than the block's loudest.
void TBassAnalysisPass::TakeLoudSamples(const float* iSamples, int iCount) {
  // Samples of 0.1, 0.5, 0.3, 0.2 leave the rises 0.1, 0.5 and the falls 0.5, 0.3, 0.2. If the
  // next block is 0.3, 0.1, its loudest sample removes the falls 0.2 and 0.3, and the falls become
  // 0.5, 0.3, 0.1.
  for (int i = 0; i < iCount; ++i) {
    const float magnitude = std::fabs(iSamples[i]);
    if (magnitude > fLoudest) {
      fLoudest = magnitude;
      fRises.push_back({fPosition + i, magnitude});
    }
  }
  fBlockFalls.clear();
  // Below any magnitude, so that the block's last sample is kept even when it is silent.
  float after = -1;
  for (int i = iCount - 1; i >= 0; --i) {
    const float magnitude = std::fabs(iSamples[i]);
    if (magnitude > after) {
      after = magnitude;
      fBlockFalls.push_back({fPosition + i, magnitude});
    }
  }
  while (!fFalls.empty() && fFalls.back().Magnitude <= after) fFalls.pop_back();
  // The block's falls were found from its end; inserting them reversed keeps fFalls in order of
  // position with falling magnitudes, which EndOfLastAbove relies on for its search.
  fFalls.insert(fFalls.end(), fBlockFalls.rbegin(), fBlockFalls.rend());
  if (fRises.size() + fFalls.size() > kPassMaxLoudSamples) {
    // TakeBlock skips this method from now on. With both lists empty the two searches return
    // nothing, which means "unknown" here and not "no such sample", so callers must check
    // LoudSamplesComplete first.
    fLoudSamplesComplete = false;
    fRises = {};
    fFalls = {};
  }
}

void TBassAnalysisPass::StartPeakValue(std::int64_t iStart) {
  fPeak = 0;
  // The end is computed from the value's index rather than by adding up steps, so rounding does
  // not accumulate: at 3875.98 samples for each value the ends are 3875, 7751 and 11627. Each
  // value covers at least one sample, so a file with fewer samples than values fills only the
  // first values and the rest stay 0.
  fPeakValueEnd = std::max(std::int64_t(double(fPeakValue + 1) * fSamplesPerPeak), iStart + 1);
}

void TBassAnalysisPass::TakePeaks(const float* iSamples, int iCount) {
  std::vector<float>& finest = fPeakLevels.back();
  int i = 0;
  // Samples beyond the last value, possible when the file decodes to more than its reported
  // length, are ignored.
  while (i < iCount && fPeakValue < finest.size()) {
    const int end = int(std::min<std::int64_t>(iCount, fPeakValueEnd - fPosition));
    float peak = fPeak;
    for (; i < end; ++i) peak = std::max(peak, std::fabs(iSamples[i]));
    fPeak = peak;
    // The block ended inside the stretch; fPeak carries its maximum so far into the next block.
    if (fPosition + i < fPeakValueEnd) break;
    finest[fPeakValue++] = fPeak;
    StartPeakValue(fPosition + i);
  }
}

void TBassAnalysisPass::FinishPeaks() {
  std::vector<float>& finest = fPeakLevels.back();
  // Stores the stretch in which the data ended, which TakePeaks had not closed yet.
  if (fPeakValue < finest.size() && fPeak > 0) finest[fPeakValue] = fPeak;
  // Runs from the finest level to the coarsest, since each level is built from the one just
  // completed.
  for (std::size_t level = fPeakLevels.size() - 1; level > 0; --level)
    for (std::size_t k = 0; k < fPeakLevels[level - 1].size(); ++k)
      fPeakLevels[level - 1][k] = std::max(fPeakLevels[level][2 * k], fPeakLevels[level][2 * k + 1]);
}

double TBassAnalysisPass::SecondsAt(std::int64_t iSample) const {
  return AudioChannelBytes2Seconds(fChannel.Handle(), iSample * std::int64_t(sizeof(float)));
}

TLoudnessInfo TBassAnalysisPass::Loudness() const {
  TLoudnessInfo result;
  result.Duration =
      AudioChannelBytes2Seconds(fChannel.Handle(), AudioChannelGetLength(fChannel.Handle(), apmByte));
  // Without the loudness request only the duration is filled in.
  if (!fLoudness) return result;
  ebur128_state* state = fLoudness.get();
  result.Levels[ltPeak] =
      PassPeakDecibel(fChannels, [&](unsigned c, double* o) { return ebur128_sample_peak(state, c, o); });
  result.Levels[ltTruePeak] =
      PassPeakDecibel(fChannels, [&](unsigned c, double* o) { return ebur128_true_peak(state, c, o); });
  double loudness = 0;
  ebur128_loudness_global(state, &loudness);
  result.Levels[ltLoudness] = static_cast<float>(loudness);
  // Cumulative from the top: the first and last position of any magnitude >= m.
  std::vector<std::int64_t> first = fFirstOfMagnitude, last = fLastOfMagnitude;
  // If magnitude 200 occurs at positions 3 to 7 and magnitude 100 at 5 to 9, then first[100]
  // becomes 3 and last[100] stays 9. The -1 of an absent magnitude loses by itself in the maximum
  // for last, but would win a minimum, hence the extra tests for first.
  for (int m = kPassMagnitudeSteps - 2; m >= 0; --m) {
    const auto i = std::size_t(m);
    if (first[i + 1] >= 0 && (first[i] < 0 || first[i + 1] < first[i])) first[i] = first[i + 1];
    last[i] = std::max(last[i], last[i + 1]);
  }
  // Level -20 looks up step 3276 and is stored at index 80; level 0 looks up step 32767 at index
  // 100. At -100 the step rounds down to 0, which any sample reaches, silent ones included.
  for (int decibel = -100; decibel <= 0; ++decibel) {
    const auto m =
        std::size_t(std::clamp(int(std::pow(10.0, decibel / 20.0) * 32767.0), 0, kPassMagnitudeSteps - 1));
    const auto index = std::size_t(decibel + 100);
    result.FirstSampleValuePosition[index] = first[m] < 0 ? -1.0 : SecondsAt(first[m]);
    result.LastSampleValuePosition[index] = last[m] < 0 ? -1.0 : SecondsAt(last[m]);
  }
  return result;
}

std::optional<double> TBassAnalysisPass::StartOfFirstAbove(float iLevel) const {
  // Rises grow in magnitude, so a binary search works: with rises 0.1 and 0.5 a level of 0.2 finds
  // 0.5. A sample exactly at the level does not count as above it.
  const auto rise = std::partition_point(
      fRises.begin(), fRises.end(), [&](const TLoudSample& iSample) { return iSample.Magnitude <= iLevel; });
  if (rise == fRises.end()) return std::nullopt;
  return SecondsAt(rise->Position);
}

std::optional<double> TBassAnalysisPass::EndOfLastAbove(float iLevel) const {
  const auto fall = std::partition_point(
      fFalls.begin(), fFalls.end(), [&](const TLoudSample& iSample) { return iSample.Magnitude > iLevel; });
  if (fall == fFalls.begin()) return std::nullopt;
  // The search stops at the first fall that is not above the level, so the one before it is the
  // last loud sample; with falls 0.5, 0.3, 0.2 and a level of 0.25 that is 0.3. Adding 1 gives the
  // end of that sample instead of its start.
  return SecondsAt(std::prev(fall)->Position + 1);
}
