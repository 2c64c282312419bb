#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/SQL/TKeptSQLConnections.h"

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// The peak data cache: the blocks of waveform peaks the analysers computed, kept in "peakdata.db"
// in the root folder (or the file "PeakdataFile" of section "Options" names) under the source's
// cache key, level and index. A block is handed out only while it is younger than the source's
// modification time; blocks neither stored nor looked up for fCacheLifetime days go, checked at
// most once an hour when blocks are stored. Lookups from any thread run one at a time under the
// object's lock, on a connection kept open between calls with its statements (opening one was most
// of a lookup's cost, preparing the lookup anew a fifth of what was left).
// Stores never take that lock: a block joins the waiting ones, and the storing thread that finds
// no other writing writes them, and whatever arrives meanwhile, in one transaction per batch on a
// connection of its own (the analysers of a playlist of thousands of new files stored each block
// in a transaction of its own, one analyser at a time). Until written, a waiting block is found,
// handed out and deleted like a stored one; a store that finds kMaxWaitingBlocks waiting waits for
// the writer. None raises to its caller, failures are logged.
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

  // Blocks (16 KB each) that may wait for the writer: 4 MB.
  static constexpr std::size_t kMaxWaitingBlocks = 256;

private:
  struct TWaitingBlock {
    QString URL;
    int Level;
    int Index;
    TDateTime Stored;
    QByteArray Bytes;
  };

  TKeptSQLConnections::TLease OpenCache();
  // The writer's loop: writes batches until none waits. Only one thread at a time runs it.
  void WriteWaitingBlocks();
  void WriteBatch(const std::vector<TWaitingBlock>& iBatch);
  void PruneIfDue(ISQLConnection& iCache);
  // The newest block of that key waiting or being written; call under fWaitingMutex.
  const TWaitingBlock* FindWaiting(const QString& iURL, int iLevel, int iIndex) const;
  void LogError(const char* iFormat, const QString& iURL, const std::exception& iError);

  double fCacheThreshold = 120;
  int fCacheLifetime = 14;
  // The writer's alone.
  TDateTime fLastPruneCheck = 0;
  TKeptSQLConnections fConnections;

  std::mutex fWaitingMutex;
  std::condition_variable fBatchWritten;
  std::vector<TWaitingBlock> fWaiting;
  // The batch the writer is at; it changes only under fWaitingMutex.
  std::vector<TWaitingBlock> fWriting;
  bool fWriterActive = false;
};
