#include "modules/CoreGUI/PeakData/TPeakDataService.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

// A block is stored as its raw bytes, so that it is copied without conversion.
constexpr int kBlockBytes = int(sizeof(TPeakData));
static_assert(kBlockBytes == 16384);

QByteArray BytesOf(const TPeakData& iData) {
  return QByteArray(reinterpret_cast<const char*>(iData.data()), kBlockBytes);
}

// Any other length would be read as the wrong values or beyond the stored bytes.
TPeakData BlockOf(const QByteArray& iBytes) {
  if (iBytes.size() != kBlockBytes)
    throw Exception(FormatText(Translate("Invalid peak data size: %d"), {iBytes.size()}));
  TPeakData data;
  std::memcpy(data.data(), iBytes.constData(), kBlockBytes);
  return data;
}

}  // namespace

const TInstanceObjectClass& TPeakDataService::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TPeakDataService, TUpdateObject>(QStringLiteral("TPeakDataService"), {});
  return info;
}

TPeakDataService::TPeakDataService(const Ref<IInstanceData>& iInstance)
    : TUpdateObject(iInstance), fConnections([](ISQLConnection& ioCache) {
        // The table of an older layout goes; its blocks would never be read again.
        for (const char* statement :
             {"DROP TABLE IF EXISTS peakdata",
              "CREATE TABLE IF NOT EXISTS peakdata2 (url VARCHAR NOT NULL, level INT NOT NULL, idx INT NOT NULL, "
              "lastaccess TIMESTAMP NOT NULL, data BLOB, PRIMARY KEY (url,level,idx))",
              "CREATE INDEX IF NOT EXISTS peakdata2_lastaccess ON peakdata2(lastaccess)"})
          ioCache.PrepareStatement(QString::fromLatin1(statement))->ExecuteUpdatePrepared();
      }) {}

double TPeakDataService::GetCacheThreshold() {
  return ReadLocked(fCacheThreshold);
}

void TPeakDataService::SetCacheThreshold(double iSeconds) {
  SetFieldDefault(fCacheThreshold, iSeconds);
}

QString TPeakDataService::DatabaseFilename() {
  QString folder = Instance()->GetRootFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return Instance()->GetConfig()->ReadString(QStringLiteral("Trevalon"), QStringLiteral("Options"),
                                             QStringLiteral("PeakdataFile"), folder + QStringLiteral("peakdata.db"));
}

TKeptSQLConnections::TLease TPeakDataService::OpenCache() {
  // The journal is emptied at a commit, not deleted: a load of thousands of new files commits a
  // batch every few files, and each commit created and removed the journal file.
  return fConnections.Take(QStringLiteral("Database=") + DatabaseFilename() +
                           QStringLiteral(";Synchronous=off;SharedCache=False;LockingMode=Normal;JournalMode=TRUNCATE;"
                                          "DateTimeFormat=String;StringFormat=Unicode;DriverID=SQLite"));
}

void TPeakDataService::LogError(const char* iFormat, const QString& iURL, const std::exception& iError) {
  Instance()->GetLogger()->SystemLog(
      lcWarning, FormatText(Translate(iFormat), {iURL, QString::fromUtf8(iError.what())}), false);
}

const TPeakDataService::TWaitingBlock* TPeakDataService::FindWaiting(const QString& iURL, int iLevel,
                                                                     int iIndex) const {
  for (const std::vector<TWaitingBlock>* blocks : {&fWaiting, &fWriting})
    for (auto block = blocks->rbegin(); block != blocks->rend(); ++block)
      if (block->Index == iIndex && block->Level == iLevel && block->URL == iURL) return &*block;
  return nullptr;
}

bool TPeakDataService::GetPeakData(const QString& iURL, int iLevel, TPeakData& oData, TDateTime iFileDate,
                                   int iIndex) {
  {
    std::lock_guard lock(fWaitingMutex);
    if (const TWaitingBlock* waiting = FindWaiting(iURL, iLevel, iIndex)) {
      if (waiting->Stored < iFileDate) return false;
      oData = BlockOf(waiting->Bytes);
      return true;
    }
  }
  TUpdateGuard guard(*this);
  try {
    const TKeptSQLConnections::TLease cache = OpenCache();
    // A waveform is drawn from many blocks of its source: one in use keeps all of them. Blocks
    // from before the source changed stay as they are: made younger, they would pass for current.
    // Blocks used within the hour keep their time: a refresh rewrites every block whole, and a
    // waveform looks its blocks up in bursts, while pruning counts in days. Whether any block is
    // due comes with the block, so that a lookup with none due is one statement.
    const TDateTime now = Clock().Now();
    ISQLPreparedStatement& lookup = cache.Statement(
        QStringLiteral("SELECT data, EXISTS (SELECT 1 FROM peakdata2 WHERE url=:url AND lastaccess >= :lastaccess "
                       "AND lastaccess < :recent) FROM peakdata2 WHERE url=:url AND level=:level AND idx=:idx "
                       "AND lastaccess >= :lastaccess"));
    lookup.SetStringByName(QStringLiteral("url"), iURL);
    lookup.SetIntByName(QStringLiteral("level"), iLevel);
    lookup.SetIntByName(QStringLiteral("idx"), iIndex);
    lookup.SetTimestampByName(QStringLiteral("lastaccess"), iFileDate);
    lookup.SetTimestampByName(QStringLiteral("recent"), now - kOneHour);
    const Ref<ISQLResultSet> rows = lookup.ExecuteQueryPrepared();
    if (!rows->First()) return false;
    const TPeakData data = BlockOf(rows->GetBinaryStream(1));
    if (rows->GetInt(2) != 0) {
      ISQLPreparedStatement& touch = cache.Statement(
          QStringLiteral("UPDATE peakdata2 SET lastaccess=:now WHERE url=:url AND lastaccess >= :lastaccess "
                         "AND lastaccess < :recent"));
      touch.SetTimestampByName(QStringLiteral("now"), now);
      touch.SetStringByName(QStringLiteral("url"), iURL);
      touch.SetTimestampByName(QStringLiteral("lastaccess"), iFileDate);
      touch.SetTimestampByName(QStringLiteral("recent"), now - kOneHour);
      touch.ExecuteUpdatePrepared();
    }
    oData = data;
    return true;
  } catch (const std::exception& iError) {
    LogError("Error reading peak data for %s: %s", iURL, iError);
    return false;
  }
}

void TPeakDataService::SetPeakData(const QString& iURL, int iLevel, const TPeakData& iData, int iIndex) {
  {
    std::unique_lock lock(fWaitingMutex);
    fBatchWritten.wait(lock, [this] { return !fWriterActive || fWaiting.size() < kMaxWaitingBlocks; });
    fWaiting.push_back({iURL, iLevel, iIndex, Clock().Now(), BytesOf(iData)});
    if (fWriterActive) return;
    fWriterActive = true;
  }
  WriteWaitingBlocks();
}

void TPeakDataService::WriteWaitingBlocks() {
  for (;;) {
    {
      std::lock_guard lock(fWaitingMutex);
      fWriting.clear();
      fBatchWritten.notify_all();
      if (fWaiting.empty()) {
        fWriterActive = false;
        return;
      }
      fWriting.swap(fWaiting);
    }
    WriteBatch(fWriting);
  }
}

// On the writer's thread, without the object's lock; fWriting stays as it is meanwhile.
void TPeakDataService::WriteBatch(const std::vector<TWaitingBlock>& iBatch) {
  const QString& lastURL = iBatch.back().URL;
  try {
    const TKeptSQLConnections::TLease cache = OpenCache();
    ISQLPreparedStatement& store = cache.Statement(
        QStringLiteral("INSERT OR REPLACE INTO peakdata2 (url,level,idx,lastaccess,data) "
                       "VALUES (:url, :level, :idx, :lastaccess, :data)"));
    cache->BeginTransaction();
    try {
      for (const TWaitingBlock& block : iBatch) {
        store.SetStringByName(QStringLiteral("url"), block.URL);
        store.SetIntByName(QStringLiteral("level"), block.Level);
        store.SetIntByName(QStringLiteral("idx"), block.Index);
        store.SetTimestampByName(QStringLiteral("lastaccess"), block.Stored);
        store.SetBinaryStreamByName(QStringLiteral("data"), block.Bytes);
        store.ExecuteUpdatePrepared();
      }
      cache->CommitTransaction();
    } catch (...) {
      cache->RollbackTransaction();
      throw;
    }
    // Apart from the blocks: a failed pruning loses none of them.
    PruneIfDue(*cache);
  } catch (const std::exception& iError) {
    LogError("Error writing peak data for %s: %s", lastURL, iError);
  }
}

// On the writer's thread. A failed pruning leaves the time of the last one, so that the next
// batch tries again.
void TPeakDataService::PruneIfDue(ISQLConnection& iCache) {
  const TDateTime now = Clock().Now();
  if (now - fLastPruneCheck <= kOneHour) return;
  // The stored times are local: the day to compare with is local too, or blocks would live hours
  // longer east of Greenwich and shorter west of it.
  iCache
      .PrepareStatement(FormatText(
          QStringLiteral("DELETE FROM peakdata2 WHERE lastaccess < date('now', 'localtime', '-%d days')"),
          {fCacheLifetime}))
      ->ExecuteUpdatePrepared();
  fLastPruneCheck = now;
}

void TPeakDataService::DeletePeakData(const QString& iURL) {
  {
    // The source's waiting blocks go; a batch holding one of them is written before the rows go.
    std::unique_lock lock(fWaitingMutex);
    std::erase_if(fWaiting, [&](const TWaitingBlock& iBlock) { return iBlock.URL == iURL; });
    fBatchWritten.wait(lock, [&] {
      return std::none_of(fWriting.begin(), fWriting.end(), [&](const TWaitingBlock& iBlock) { return iBlock.URL == iURL; });
    });
  }
  TUpdateGuard guard(*this);
  // A waveform's reload must not fail on a busy or damaged cache: its blocks are computed anew.
  try {
    const TKeptSQLConnections::TLease cache = OpenCache();
    ISQLPreparedStatement& remove = cache.Statement(QStringLiteral("DELETE FROM peakdata2 WHERE url=:url"));
    remove.SetStringByName(QStringLiteral("url"), iURL);
    remove.ExecuteUpdatePrepared();
  } catch (const std::exception& iError) {
    LogError("Error deleting peak data for %s: %s", iURL, iError);
  }
}

void TPeakDataService::FillCache(const QString& iURL, const Ref<IPeakAnalyzer>& iAnalyzer, TDateTime iFileDate) {
  // The blocks are handed over after the lock is released: the analyser takes its own lock to
  // take them, and its worker holds that lock while it may wait for this one.
  std::vector<std::tuple<int, int, TPeakData>> blocks;
  {
    TUpdateGuard guard(*this);
    try {
      const TKeptSQLConnections::TLease cache = OpenCache();
      ISQLPreparedStatement& lookup = cache.Statement(
          QStringLiteral("SELECT level, idx, data FROM peakdata2 WHERE url=:url AND lastaccess >= :lastaccess"));
      lookup.SetStringByName(QStringLiteral("url"), iURL);
      lookup.SetTimestampByName(QStringLiteral("lastaccess"), iFileDate);
      const Ref<ISQLResultSet> rows = lookup.ExecuteQueryPrepared();
      while (rows->Next())
        blocks.emplace_back(rows->GetInt(1), rows->GetInt(2), BlockOf(rows->GetBinaryStream(3)));
    } catch (const std::exception& iError) {
      // The blocks read before the failure are handed over all the same.
      LogError("Error reading peak data for %s: %s", iURL, iError);
    }
  }
  {
    // Blocks not yet written are current: they replace what the file holds of their key.
    std::lock_guard lock(fWaitingMutex);
    for (const std::vector<TWaitingBlock>* waiting : {&fWriting, &fWaiting})
      for (const TWaitingBlock& block : *waiting) {
        if (block.URL != iURL || block.Stored < iFileDate) continue;
        std::erase_if(blocks, [&](const auto& iBlock) {
          return std::get<0>(iBlock) == block.Level && std::get<1>(iBlock) == block.Index;
        });
        blocks.emplace_back(block.Level, block.Index, BlockOf(block.Bytes));
      }
  }
  try {
    for (const auto& [level, index, data] : blocks) iAnalyzer->SetCacheData(level, index, data);
  } catch (const std::exception& iError) {
    LogError("Error reading peak data for %s: %s", iURL, iError);
  }
}
