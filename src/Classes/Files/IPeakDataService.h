#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Files/IPeakAnalyzer.h"

#include <QString>

// The store of computed peak data, kept between analysers of the same file (the GUI's peak cache).
// Chunks are keyed by the file's URL, the level and the chunk's index, and stamped with the time
// they were stored; data older than a file's modification time is not handed out. A class
// registered under this interface is the service; without one, analysers keep their data in memory
// only.
class IPeakDataService : public virtual IInterface {
public:
  static constexpr TGUID IID = "{9B2F6E41-3C7D-4A85-B1E0-58D4A7C2F316}"_guid;

  // Seconds: chunks covering less of the file are not stored (except level 0).
  virtual double GetCacheThreshold() = 0;
  virtual void SetCacheThreshold(double iSeconds) = 0;
  // True and the chunk when one not older than iFileDate is stored.
  virtual bool GetPeakData(const QString& iURL, int iLevel, TPeakData& oData, TDateTime iFileDate, int iIndex) = 0;
  virtual void SetPeakData(const QString& iURL, int iLevel, const TPeakData& iData, int iIndex) = 0;
  virtual void DeletePeakData(const QString& iURL) = 0;
  // Hands every stored chunk of the URL not older than iFileDate to the analyser (SetCacheData).
  virtual void FillCache(const QString& iURL, const Ref<IPeakAnalyzer>& iAnalyzer, TDateTime iFileDate) = 0;
};
