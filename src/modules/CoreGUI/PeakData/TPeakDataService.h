#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/SQL/TKeptSQLConnections.h"

// The peak data cache: the blocks of waveform peaks the analysers computed, kept in "peakdata.db"
// in the root folder (or the file "PeakdataFile" of section "Options" names) under the source's
// cache key, level and index. A block is handed out only while it is younger than the source's
// modification time; blocks neither stored nor looked up for fCacheLifetime days go, checked at
// most once an hour when a block is stored. Calls from any thread run one at a time under the
// object's lock, on a connection kept open between calls with its statements (opening one was most
// of a lookup's cost, preparing the lookup anew a fifth of what was left);
// none raises to its caller, failures are logged.
class TPeakDataService : public TUpdateObject, public virtual IPeakDataService {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPeakDataService(const Ref<IInstanceData>& iInstance);

  double GetCacheThreshold() override;
  void SetCacheThreshold(double iSeconds) override;
  bool GetPeakData(const QString& iURL, int iLevel, TPeakData& oData, TDateTime iFileDate, int iIndex) override;
  void SetPeakData(const QString& iURL, int iLevel, const TPeakData& iData, int iIndex) override;
  void DeletePeakData(const QString& iURL) override;
  void FillCache(const QString& iURL, const Ref<IPeakAnalyzer>& iAnalyzer, TDateTime iFileDate) override;

  // The cache file's full name, read from the configuration at every call.
  QString DatabaseFilename();

private:
  TKeptSQLConnections::TLease OpenCache();
  void PruneIfDue(ISQLConnection& iCache);
  void LogError(const char* iFormat, const QString& iURL, const std::exception& iError);

  double fCacheThreshold = 120;
  int fCacheLifetime = 14;
  TDateTime fLastPruneCheck = 0;
  TKeptSQLConnections fConnections;
};
