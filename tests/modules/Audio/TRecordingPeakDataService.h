#pragma once

#include "Classes/Files/IPeakDataService.h"
#include "Classes/Objects/TInstanceObject.h"

#include <map>
#include <tuple>

// A peak data service that keeps every chunk it is given in memory, shared by all its objects (the
// factory makes one per user), with the cache threshold its users ask for.
class TRecordingPeakDataService : public TInstanceObject, public virtual IPeakDataService {
public:
  using TKey = std::tuple<QString, int, int>;  // URL, level, index

  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TRecordingPeakDataService, TInstanceObject>(
        "TRecordingPeakDataService", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  double GetCacheThreshold() override { return sThreshold; }
  void SetCacheThreshold(double iSeconds) override { sThreshold = iSeconds; }
  bool GetPeakData(const QString& iURL, int iLevel, TPeakData& oData, TDateTime, int iIndex) override {
    const auto chunk = sChunks.find({iURL, iLevel, iIndex});
    if (chunk == sChunks.end()) return false;
    oData = chunk->second;
    return true;
  }
  void SetPeakData(const QString& iURL, int iLevel, const TPeakData& iData, int iIndex) override {
    sChunks[{iURL, iLevel, iIndex}] = iData;
  }
  void DeletePeakData(const QString& iURL) override {
    std::erase_if(sChunks, [&](const auto& iChunk) { return std::get<0>(iChunk.first) == iURL; });
  }
  void FillCache(const QString&, const Ref<IPeakAnalyzer>&, TDateTime) override {}

  static inline std::map<TKey, TPeakData> sChunks;
  static inline double sThreshold = 0;
};
