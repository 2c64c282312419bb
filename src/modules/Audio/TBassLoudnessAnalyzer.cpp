#include "modules/Audio/TBassLoudnessAnalyzer.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/TBassFileDataChannel.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "platform/audio/AudioLibrary.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMagnitudeSteps = 32768;
constexpr std::uint32_t kLoudnessReadSize = 131072;

int MagnitudeIndex(float iSample) {
  const auto index = static_cast<int>(std::fabs(iSample) * 32767.0f);
  return std::clamp(index, 0, kMagnitudeSteps - 1);
}

struct TEbur128Deleter {
  void operator()(ebur128_state* iState) const { ebur128_destroy(&iState); }
};

// The loudest value of a per-channel peak measurement as dBFS.
template <class TPeakOf>
float PeakDecibel(unsigned iChannels, const TPeakOf& iPeakOf) {
  double peak = 0;
  for (unsigned channel = 0; channel < iChannels; ++channel) {
    double value = 0;
    if (iPeakOf(channel, &value) == EBUR128_SUCCESS) peak = std::max(peak, value);
  }
  return peak > 0 ? static_cast<float>(20.0 * std::log10(peak)) : kSilenceDecibel;
}

}  // namespace

const TInstanceObjectClass& TBassLoudnessAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassLoudnessAnalyzer, TInstanceObject>(
      QStringLiteral("TBassLoudnessAnalyzer"), {ClassIDAttribute(QStringLiteral("BassLoudnessAnalyzer"))});
  return info;
}

TBassLoudnessAnalyzer::TBassLoudnessAnalyzer(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

void TBassLoudnessAnalyzer::AnalyzeFile(const Ref<IFileData>& iFileData, TLoudnessInfo& oResult,
                                        const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IProgressIndicator> indicator = iIndicator ? iIndicator : MakeRef<TDummyProgressIndicator>();
  const TBassFileDataChannel channel(iFileData, asfPrescan);
  if (channel.Handle() == 0)
    throw Exception(FormatText(Translate("BASS_StreamCreateFile: Error %s"), {BassErrorToText(channel.ErrorCode())}));
  TAudioChannelInfo info;
  AudioChannelGetInfo(channel.Handle(), info);
  const unsigned channels = std::max<unsigned>(info.Channels, 1);
  int mode = EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK;
  if (channels == 1) mode |= EBUR128_MODE_S;
  const std::unique_ptr<ebur128_state, TEbur128Deleter> state(
      ebur128_init(channels, std::max<unsigned long>(info.Frequency, 1), mode));
  if (!state) throw Exception(Translate("Out of memory"));

  // first[m] and last[m]: byte positions of the first and last sample of magnitude m.
  std::vector<std::int64_t> first(kMagnitudeSteps, -1), last(kMagnitudeSteps, -1);
  std::vector<float> buffer(kLoudnessReadSize / sizeof(float));
  const std::int64_t length = AudioChannelGetLength(channel.Handle(), apmByte);
  std::int64_t position = 0;
  indicator->SetTitle(Translate("Analyzing..."));
  indicator->SetRateMode(rmPercent);
  indicator->SetMax(1000);
  indicator->StartProgress();
  while (AudioChannelIsActive(channel.Handle()) == aasPlaying) {
    const int read = AudioChannelGetData(channel.Handle(), buffer.data(), kLoudnessReadSize);
    if (read <= 0) break;
    const int samples = read / int(sizeof(float));
    ebur128_add_frames_float(state.get(), buffer.data(), std::size_t(samples) / channels);
    for (int i = 0; i < samples; ++i, position += 4) {
      const int m = MagnitudeIndex(buffer[std::size_t(i)]);
      if (first[std::size_t(m)] < 0) first[std::size_t(m)] = position;
      last[std::size_t(m)] = position;
    }
    const double progress = length > 0 ? double(position) / double(length) * 1000.0 : 0.0;
    indicator->SetPosition(std::clamp<std::int64_t>(std::llround(progress), 0, 1000));
    if (indicator->WasCanceled()) throw EAbort();
  }
  indicator->StopProgress();

  // Cumulative from the top: first[m] is then the first position of any magnitude >= m.
  for (int m = kMagnitudeSteps - 2; m >= 0; --m) {
    const auto i = std::size_t(m);
    if (first[i + 1] >= 0 && (first[i] < 0 || first[i + 1] < first[i])) first[i] = first[i + 1];
    last[i] = std::max(last[i], last[i + 1]);
  }
  oResult.Duration = AudioChannelBytes2Seconds(channel.Handle(), length);
  oResult.Levels[ltPeak] =
      PeakDecibel(channels, [&](unsigned c, double* o) { return ebur128_sample_peak(state.get(), c, o); });
  oResult.Levels[ltTruePeak] =
      PeakDecibel(channels, [&](unsigned c, double* o) { return ebur128_true_peak(state.get(), c, o); });
  double loudness = 0;
  ebur128_loudness_global(state.get(), &loudness);
  oResult.Levels[ltLoudness] = static_cast<float>(loudness);
  for (int decibel = -100; decibel <= 0; ++decibel) {
    const auto m = std::size_t(std::clamp(int(std::pow(10.0, decibel / 20.0) * 32767.0), 0, kMagnitudeSteps - 1));
    const auto index = std::size_t(decibel + 100);
    oResult.FirstSampleValuePosition[index] =
        first[m] < 0 ? -1.0 : AudioChannelBytes2Seconds(channel.Handle(), first[m]);
    oResult.LastSampleValuePosition[index] = last[m] < 0 ? -1.0 : AudioChannelBytes2Seconds(channel.Handle(), last[m]);
  }
}

void TBassLoudnessAnalyzer::NormalizeFile(const Ref<IPlaylistItem>& iItem, const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(iItem);
  if (!item) throw Exception(Translate("not a file"));
  const float target = Instance()->GetConfig()->ReadFloat(QStringLiteral("Trevalon"), QStringLiteral("Normalization"),
                                                          QStringLiteral("PeakTargetLevel"), 0);
  if (item->GetLevel(ltPeak) == -1000.0f) {
    TLoudnessInfo info;
    AnalyzeFile(item->CreateFileData(), info, iIndicator);
    item->SetLevel(ltPeak, info.Levels[ltPeak]);
    item->SetLevel(ltTruePeak, info.Levels[ltTruePeak]);
    item->SetLevel(ltLoudness, info.Levels[ltLoudness]);
  }
  item->SetAmplification(target - item->GetLevel(ltPeak));
}

void TBassLoudnessAnalyzer::NormalizeFiles(const Ref<IPlaylist>& iItems, const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IProgressIndicator> indicator = iIndicator ? iIndicator : MakeRef<TDummyProgressIndicator>();
  const int count = iItems->GetCount();
  indicator->SetMax(count);
  indicator->StartProgress();
  struct TStop {
    IProgressIndicator& Indicator;
    ~TStop() { Indicator.StopProgress(); }
  } stop{*indicator};
  for (int i = 0; i < count; ++i) {
    const Ref<IPlaylistItem> item = iItems->GetItem(i);
    const Ref<IProgressIndicator> sub = indicator->CreateSubIndicator();
    const QString summary = item->GetSummary();
    indicator->SetCurrentItem(summary);
    try {
      NormalizeFile(item, sub);
      indicator->AddMessage(
          FormatText(QStringLiteral("%s: %.1f dBFS"), {summary, double(item->GetAmplification())}));
      indicator->StepIt();
    } catch (const Exception& error) {
      indicator->AddMessage(FormatText(QStringLiteral("%s: %s"), {summary, error.Message()}));
    }
    if (sub->WasCanceled() || indicator->WasCanceled()) throw EAbort();
  }
}
