/*
 * Measures the levels of audio files and derives from them the gain that brings each item's peak
 * to a configured target. NormalizeFiles walks a playlist and calls NormalizeFile for each item,
 * which calls AnalyzeFile only when the item has no peak yet. The measured levels are stored in
 * the item, so normalising it again needs no decoding.
 */
#include "modules/Audio/TBassLoudnessAnalyzer.h"

#include "modules/Audio/TBassAnalysisPass.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TBassLoudnessAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassLoudnessAnalyzer, TInstanceObject>(
      QStringLiteral("TBassLoudnessAnalyzer"), {ClassIDAttribute(QStringLiteral("BassLoudnessAnalyzer"))});
  return info;
}

TBassLoudnessAnalyzer::TBassLoudnessAnalyzer(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

void TBassLoudnessAnalyzer::AnalyzeFile(const Ref<IFileData>& iFileData, TLoudnessInfo& oResult,
                                        const Ref<IProgressIndicator>& iIndicator) {
  TBassAnalysisPass pass(iFileData, QString(), {.Loudness = true});
  pass.Run(iIndicator);
  // Assigned only after the pass has returned, so oResult keeps its old content when Run throws.
  oResult = pass.Loudness();
}

void TBassLoudnessAnalyzer::NormalizeFile(const Ref<IPlaylistItem>& iItem, const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(iItem);
  if (!item) throw Exception(Translate("not a file"));
  const float target = Instance()->GetConfig()->ReadFloat(QStringLiteral("Trevalon"), QStringLiteral("Normalization"),
                                                          QStringLiteral("PeakTargetLevel"), 0);
  // A peak of -1000 marks an item that has not been measured. All three levels are stored
  // together, as one pass yields them all.
  if (item->GetLevel(ltPeak) == -1000.0f) {
    TLoudnessInfo info;
    AnalyzeFile(item->CreateFileData(), info, iIndicator);
    item->SetLevel(ltPeak, info.Levels[ltPeak]);
    item->SetLevel(ltTruePeak, info.Levels[ltTruePeak]);
    item->SetLevel(ltLoudness, info.Levels[ltLoudness]);
  }
  // The gain is the distance from peak to target in dB: with a target of -1 and a peak of -6 it is
  // 5, and a peak of 0 gives -1. It replaces the former amplification and is not added to it.
  item->SetAmplification(target - item->GetLevel(ltPeak));
}

void TBassLoudnessAnalyzer::NormalizeFiles(const Ref<IPlaylist>& iItems, const Ref<IProgressIndicator>& iIndicator) {
  const Ref<IProgressIndicator> indicator = iIndicator ? iIndicator : MakeRef<TDummyProgressIndicator>();
  const int count = iItems->GetCount();
  indicator->SetMax(count);
  indicator->StartProgress();
  struct TStop {
    IProgressIndicator& Indicator;
    // Runs on every way out of the loop, the EAbort below included, so each StartProgress gets its
    // StopProgress.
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
      // An item that fails, for instance because it is not a file, is reported and the loop goes
      // on.
      indicator->AddMessage(FormatText(QStringLiteral("%s: %s"), {summary, error.Message()}));
    }
    // Checked after the catch, so a cancellation ends the loop however the item itself ended.
    // Items already normalised keep their new amplification.
    if (sub->WasCanceled() || indicator->WasCanceled()) throw EAbort();
  }
}
