#pragma once

#include "Classes/Files/IPeakAnalyzer.h"
#include "Classes/Objects/TUpdateObject.h"

// Stands in where nothing can be analysed: a full-height block, final at once.
class TDummyPeakAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDummyPeakAnalyzer(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}
  ~TDummyPeakAnalyzer() override { MarkDeleting(); }

  void Initialize(const Ref<IInterface>&) override {}
  bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) override;
  void SetCacheData(int, int, const TPeakData&) override {}
  void ClearCache() override {}
};
