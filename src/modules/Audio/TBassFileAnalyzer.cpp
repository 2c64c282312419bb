#include "modules/Audio/TBassFileAnalyzer.h"

#include "modules/Audio/TBassAnalysisPass.h"
#include "modules/Audio/TBassAutoCueEngine.h"
#include "modules/Audio/TBassPeakAnalyzer.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <cmath>

namespace {

// The levels the service keeps: level 0, and each whose chunks cover at least its threshold.
int FileAnalyzerPeakLevels(IPeakDataService& iService, double iDuration) {
  const double threshold = iService.GetCacheThreshold();
  int levels = 1;
  while (levels <= TBassFileAnalyzer::kMaxPeakLevel && iDuration / double(1 << levels) >= threshold) ++levels;
  return levels;
}

}  // namespace

const TInstanceObjectClass& TBassFileAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFileAnalyzer, TInstanceObject>(
      QStringLiteral("TBassFileAnalyzer"), {ClassIDAttribute(QStringLiteral("BassFileAnalyzer"))});
  return info;
}

TBassFileAnalyzer::TBassFileAnalyzer(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

void TBassFileAnalyzer::AnalyzeItem(const Ref<IFilePlaylistItem>& iItem, TAudioAnalysis& ioAnalysis,
                                    const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IPeakDataService> service =
      Supports<IPeakDataService>(Instance()->GetFactory()->TryCreateObject(IPeakDataService::IID, 0));
  const TBassPeakAnalyzer::TCacheKey key = TBassPeakAnalyzer::CacheKeyOf(Instance(), iItem);
  const bool peaks = service && !key.CacheURL.isEmpty();
  const auto autoCue = MakeRef<TBassAutoCueEngine>(Instance());

  TBassAnalysisPass::TRequest request;
  request.Loudness = ioAnalysis.MeasureLevels || ioAnalysis.Normalize;
  request.LoudSamples = !ioAnalysis.AutoCue.IsEmpty();
  request.PeakLevels = peaks ? FileAnalyzerPeakLevels(*service, iItem->GetDuration()) : 0;
  TBassAnalysisPass pass(iItem->CreateFileData(), iItem->GetFilename(), request);
  pass.Run(iIndicator);

  TUpdateGuard guard(*iItem);
  if (request.Loudness) ioAnalysis.Levels = pass.Loudness().Levels;
  if (ioAnalysis.Normalize) iItem->SetAmplification(ioAnalysis.PeakTarget - ioAnalysis.Levels[ltPeak]);
  if (request.LoudSamples) {
    if (pass.LoudSamplesComplete()) {
      TBassAutoCueEngine::TSearch search = autoCue->PlanSearch(ioAnalysis.AutoCue, iItem->GetAmplification());
      TBassAutoCueEngine::SearchInPass(pass, search);
      autoCue->ApplySearch(iItem, ioAnalysis.AutoCue, search);
    } else {
      autoCue->PerformAutoCueSelective(iItem, ioAnalysis.AutoCue);
    }
  }
  if (!peaks) return;
  const std::vector<std::vector<float>>& levels = pass.PeakLevels();
  for (std::size_t level = 0; level < levels.size(); ++level)
    for (std::size_t index = 0; index * std::tuple_size_v<TPeakData> < levels[level].size(); ++index) {
      TPeakData chunk;
      std::copy_n(levels[level].begin() + std::ptrdiff_t(index * chunk.size()), chunk.size(), chunk.begin());
      service->SetPeakData(key.CacheURL, int(level), chunk, int(index));
    }
}
