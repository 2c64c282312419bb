#include "modules/Audio/TBassFileAnalyzer.h"

#include "modules/Audio/TBassAnalysisCache.h"
#include "modules/Audio/TBassAnalysisPass.h"
#include "modules/Audio/TBassAutoCueEngine.h"
#include "modules/Audio/TBassPeakAnalyzer.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TOwnedJobWorkers.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

// The levels the service keeps: level 0, and each whose chunks cover at least its threshold.
int FileAnalyzerPeakLevels(IPeakDataService& iService, double iDuration) {
  const double threshold = iService.GetCacheThreshold();
  int levels = 1;
  while (levels <= TBassFileAnalyzer::kMaxPeakLevel && iDuration / double(1 << levels) >= threshold) ++levels;
  return levels;
}

std::atomic<std::int64_t> gPassesRun{0};

// Everything the outcome of an analysis of the item's file depends on besides the file.
QString AnalysisQuestion(const TAudioAnalysis& iAnalysis, float iAmplification, const TBassAutoCueEngine& iAutoCue) {
  QString question = QStringLiteral("%1%2:%3:").arg(iAnalysis.MeasureLevels ? 1 : 0).arg(iAnalysis.Normalize ? 1 : 0);
  for (const TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut})
    question += iAnalysis.AutoCue.Contains(type) ? u'1' : u'0';
  return question + QStringLiteral(":%1:%2:%3")
                        .arg(QString::number(double(iAnalysis.PeakTarget), 'g', 9),
                             QString::number(double(iAmplification), 'g', 9), iAutoCue.SettingsKey());
}

void ApplyOutcome(const Ref<IFilePlaylistItem>& iItem, const TBassAnalysisCache::TOutcome& iOutcome,
                  TAudioAnalysis& ioAnalysis) {
  TUpdateGuard guard(*iItem);
  ioAnalysis.Levels = iOutcome.Levels;
  if (iOutcome.Amplification) iItem->SetAmplification(*iOutcome.Amplification);
  for (const auto& [type, position] : iOutcome.CuePositions) iItem->SetCuePosition(type, position);
}

// Read within the item's update that applied the pass.
TBassAnalysisCache::TOutcome OutcomeOf(const Ref<IFilePlaylistItem>& iItem, const TAudioAnalysis& iAnalysis) {
  TBassAnalysisCache::TOutcome outcome;
  outcome.Levels = iAnalysis.Levels;
  if (iAnalysis.Normalize) outcome.Amplification = iItem->GetAmplification();
  for (const TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut})
    if (iAnalysis.AutoCue.Contains(type)) outcome.CuePositions.emplace_back(type, iItem->GetCuePosition(type));
  return outcome;
}

}  // namespace

std::int64_t TBassFileAnalyzer::PassesRun() {
  return gPassesRun.load(std::memory_order_relaxed);
}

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
  // The peaks go to the service by name: the file's date is the service's affair.
  const TBassPeakAnalyzer::TCacheKey key = TBassPeakAnalyzer::CacheKeyOf(Instance(), iItem, false);
  const bool peaks = service && !key.CacheURL.isEmpty();
  const QString localFile = key.CacheURL.startsWith(QStringLiteral("file://")) ? key.StreamURL : QString();
  // A playlist of thousands of new files asked the system for each file's status here, and read
  // the auto cue settings, to learn that nothing was kept.
  if (ioAnalysis.KeptOnly && !TBassAnalysisCache::MayHold(localFile)) {
    ioAnalysis.Answered = false;
    return;
  }
  const auto autoCue = MakeRef<TBassAutoCueEngine>(Instance());
  const QString cacheKey =
      TBassAnalysisCache::KeyOf(localFile, AnalysisQuestion(ioAnalysis, iItem->GetAmplification(), *autoCue));
  std::optional<TBassAnalysisCache::TOutcome> known;
  if (!cacheKey.isEmpty())
    known = ioAnalysis.KeptOnly ? TBassAnalysisCache::Find(cacheKey)
                                : TBassAnalysisCache::FindOrClaim(cacheKey, localFile);
  ioAnalysis.Answered = known || !ioAnalysis.KeptOnly;
  if (known) ApplyOutcome(iItem, *known, ioAnalysis);
  if (known || ioAnalysis.KeptOnly) return;
  // Another thread waiting for this version analyses it itself when this one fails, also when the
  // result is dropped before it was handed over.
  struct TClaim {
    QString Key;
    bool Stored = false;
    ~TClaim() {
      if (!Stored && !Key.isEmpty()) TBassAnalysisCache::Abandon(Key);
    }
  };
  auto claim = std::make_shared<TClaim>();
  claim->Key = cacheKey;

  TBassAnalysisPass::TRequest request;
  request.Loudness = ioAnalysis.MeasureLevels || ioAnalysis.Normalize;
  request.LoudSamples = !ioAnalysis.AutoCue.IsEmpty();
  request.PeakLevels = peaks ? FileAnalyzerPeakLevels(*service, iItem->GetDuration()) : 0;
  const auto pass = std::make_shared<TBassAnalysisPass>(iItem->CreateFileData(), iItem->GetFilename(), request);
  gPassesRun.fetch_add(1, std::memory_order_relaxed);
  pass->Run(iIndicator);
  if (request.Loudness) ioAnalysis.Levels = pass->Loudness().Levels;

  // Handed to the item with the results of the analyses that ended meanwhile where the analysis
  // runs on the import's workers: the item's lock is its playlist's.
  TOwnedJobWorkers::Finish([item = iItem, analysis = ioAnalysis, autoCue, pass, claim, loudSamples = request.LoudSamples] {
    TUpdateGuard guard(*item);
    if (analysis.Normalize) item->SetAmplification(analysis.PeakTarget - analysis.Levels[ltPeak]);
    if (loudSamples) {
      if (pass->LoudSamplesComplete()) {
        TBassAutoCueEngine::TSearch search = autoCue->PlanSearch(analysis.AutoCue, item->GetAmplification());
        TBassAutoCueEngine::SearchInPass(*pass, search);
        autoCue->ApplySearch(item, analysis.AutoCue, search);
      } else {
        autoCue->PerformAutoCueSelective(item, analysis.AutoCue);
      }
    }
    if (!claim->Key.isEmpty()) TBassAnalysisCache::Store(claim->Key, OutcomeOf(item, analysis));
    claim->Stored = true;
  });
  // The item's lock is not held for the peaks: the playlist's own threads and the other analysers
  // do not wait for the cache's writing.
  if (!peaks) return;
  const std::vector<std::vector<float>>& levels = pass->PeakLevels();
  for (std::size_t level = 0; level < levels.size(); ++level)
    for (std::size_t index = 0; index * std::tuple_size_v<TPeakData> < levels[level].size(); ++index) {
      TPeakData chunk;
      std::copy_n(levels[level].begin() + std::ptrdiff_t(index * chunk.size()), chunk.size(), chunk.begin());
      service->SetPeakData(key.CacheURL, int(level), chunk, int(index));
    }
}
