/*
 * Merges the peaks of several entries into one set of columns. Create picks the entries of one
 * region, makes their analysers and subscribes to them; GetData then asks each analyser for its
 * own stretch of time and keeps the loudest scaled value. A data-ready message from an entry is
 * sent on to this object's observers, and the destructor ends the subscriptions.
 */
#include "Classes/Files/TMultiPeakAnalyzer.h"

#include "Classes/Base/Levels.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <algorithm>

const TInstanceObjectClass& TMultiPeakAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMultiPeakAnalyzer, TUpdateObject>(
      QStringLiteral("TMultiPeakAnalyzer"), {});
  return info;
}

Ref<TMultiPeakAnalyzer> TMultiPeakAnalyzer::Create(const Ref<IInstanceData>& iInstance,
                                                   const std::vector<TPeakAnalyzerEntry>& iEntries,
                                                   int iRegion) {
  std::vector<TAnalyzerInfo> analyzers;
  for (const TPeakAnalyzerEntry& entry : iEntries)
    if (entry.Region == iRegion)
      analyzers.push_back({entry.Item, entry.Offset, entry.Amplification, entry.CreateAnalyzer()});
  Ref<TMultiPeakAnalyzer> result = MakeRef<TMultiPeakAnalyzer>(iInstance, std::move(analyzers));
  // The queue exists only once construction is over.
  for (const TAnalyzerInfo& info : result->fAnalyzers) info.Analyzer->AddObserver(result->GetMessageHandle());
  return result;
}

TMultiPeakAnalyzer::TMultiPeakAnalyzer(const Ref<IInstanceData>& iInstance,
                                       std::vector<TAnalyzerInfo> iAnalyzers)
    : TUpdateObject(iInstance), fAnalyzers(std::move(iAnalyzers)) {}

TMultiPeakAnalyzer::~TMultiPeakAnalyzer() {
  MarkDeleting();
  // The analysers are reference-counted and may outlive this object, so its handle must be
  // withdrawn from them. Without a queue there is no subscription to undo.
  if (MessageQueue())
    for (const TAnalyzerInfo& info : fAnalyzers) info.Analyzer->RemoveObserver(GetMessageHandle());
}

std::unique_ptr<TMessageQueue> TMultiPeakAnalyzer::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TMultiPeakAnalyzer::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kPeakDataReadyMessage) SendMessage(kPeakDataReadyMessage);
}

bool TMultiPeakAnalyzer::GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) {
  TUpdateGuard guard(*this);
  bool result = true;
  std::vector<TSingleArray> values(fAnalyzers.size(), TSingleArray(ioData.size()));
  // Converts to the entry's own time: an entry at offset 10 asked for 12 is read from 2. A false
  // result does not stop the loop, so the other entries still contribute and the caller learns
  // that the data is not complete.
  for (std::size_t i = 0; i < fAnalyzers.size(); ++i)
    if (!fAnalyzers[i].Analyzer->GetData(iOffset - fAnalyzers[i].Offset, iResolution, values[i]))
      result = false;
  // Clears what the caller passed in, so without entries the columns are zero and the result is
  // true.
  std::fill(ioData.begin(), ioData.end(), 0.0f);
  for (std::size_t i = 0; i < fAnalyzers.size(); ++i) {
    // A missing amplification counts as 0 dB, a factor of 1. With peaks of 0.8 at 0 dB and 0.9 at
    // -20 dB (factor 0.1), the column gets max(0.8, 0.09) = 0.8.
    const float gain = DecibelToLinear(fAnalyzers[i].Amplification ? fAnalyzers[i].Amplification() : 0.0f);
    for (std::size_t j = 0; j < ioData.size(); ++j) ioData[j] = std::max(ioData[j], values[i][j] * gain);
  }
  return result;
}

void TMultiPeakAnalyzer::ClearCache() {
  TUpdateGuard guard(*this);
  for (const TAnalyzerInfo& info : fAnalyzers) info.Analyzer->ClearCache();
}
