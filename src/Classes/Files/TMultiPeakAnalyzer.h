#pragma once

#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Objects/TUpdateObject.h"

#include <functional>
#include <vector>

// One entry of an aggregate's flattened playlist, as the multi analyser reads it. The playlist
// layer builds them under the playlist's read lock.
struct TPeakAnalyzerEntry {
  // The entry's item, held for the analyser's life.
  Ref<IInterface> Item;
  int Region = 0;
  // From the start of the aggregate to the entry's start.
  TTimeValue Offset = 0;
  // The item's amplification in dB, read at every GetData.
  std::function<float()> Amplification;
  // Makes the entry's analyser (a multi analyser again for a container inside the container).
  std::function<Ref<IPeakAnalyzer>()> CreateAnalyzer;
};

// The peaks of a container: the loudest of its entries' peaks per column, each entry shifted by its
// offset and scaled by its amplification. "DATA_READY" of any entry is passed on to its own
// observers from the dispatch thread. The entries are fixed at creation.
class TMultiPeakAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The analyser over the entries of iRegion, observing their analysers.
  static Ref<TMultiPeakAnalyzer> Create(const Ref<IInstanceData>& iInstance,
                                        const std::vector<TPeakAnalyzerEntry>& iEntries, int iRegion);
  ~TMultiPeakAnalyzer() override;

  void Initialize(const Ref<IInterface>&) override {}
  bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) override;
  void SetCacheData(int, int, const TPeakData&) override {}
  void ClearCache() override;

  int EntryCount() const { return static_cast<int>(fAnalyzers.size()); }

  struct TAnalyzerInfo {
    Ref<IInterface> Item;
    TTimeValue Offset = 0;
    std::function<float()> Amplification;
    Ref<IPeakAnalyzer> Analyzer;
  };

  TMultiPeakAnalyzer(const Ref<IInstanceData>& iInstance, std::vector<TAnalyzerInfo> iAnalyzers);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  const std::vector<TAnalyzerInfo> fAnalyzers;
};
