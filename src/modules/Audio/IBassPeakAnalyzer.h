#pragma once

#include "Classes/Files/IPeakAnalyzer.h"

// The audio engine's waveform of a file item (what the factory makes for IPeakAnalyzer).
class IBassPeakAnalyzer : public virtual IPeakAnalyzer {
public:
  static constexpr TGUID IID = "{AA3BD797-BDE7-427D-A984-C141A0CB2E9A}"_guid;
};
