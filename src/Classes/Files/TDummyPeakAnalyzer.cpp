#include "Classes/Files/TDummyPeakAnalyzer.h"

#include <algorithm>

const TInstanceObjectClass& TDummyPeakAnalyzer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDummyPeakAnalyzer, TUpdateObject>(
      QStringLiteral("TDummyPeakAnalyzer"), {});
  return info;
}

bool TDummyPeakAnalyzer::GetData(TTimeValue, long double, TSingleArray& ioData) {
  std::fill(ioData.begin(), ioData.end(), 1.0f);
  return true;
}
