#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

#include <array>

// What an analyser sends its observers once it has finished computing data.
inline const QString kPeakDataReadyMessage = QStringLiteral("DATA_READY");

// One stored block of a file analyser's peak data, fed back from a cache.
using TPeakData = std::array<float, 4096>;

// Peak values of an item for waveform views: linear amplitudes, 1.0 being full scale. An analyser
// that finishes computing sends "DATA_READY" to its observers; a caller that got provisional values
// observes it and asks again then.
class IPeakAnalyzer : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{7E4A92C5-3B1D-4F08-A6C3-D95B20E1F874}"_guid;

  // Binds the analyser to an item (an IPlaylistItem) and starts what it needs.
  virtual void Initialize(const Ref<IInterface>& iItem) = 0;
  // Fills every element i of ioData (sized by the caller) with the peak from iOffset + i / iResolution
  // to iOffset + (i + 1) / iResolution seconds; true when every value is final.
  virtual bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) = 0;
  virtual void SetCacheData(int iLevel, int iIndex, const TPeakData& iData) = 0;
  // Drops computed and stored data so that the next GetData computes afresh.
  virtual void ClearCache() = 0;
};
