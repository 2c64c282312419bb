/*
 * Tests a cache that keeps blocks of peak data in an SQLite file: storing, looking up, pruning,
 * handing all blocks of a source to an analyser, and deleting. A block is identified by URL, level
 * and index, and is current unless its source changed after it was stored. Besides calling the
 * service, the tests open the same file themselves to age rows, plant a damaged one or make
 * deletions fail. The table peakdata2 appears with the first store, so a test stores something
 * before it touches that table. Time passes through fClock.
 */
#include "modules/CoreGUI/PeakData/TPeakDataService.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include "support/LocalDayBoundary.h"
#include "support/TimeZoneScope.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace {

// All values are equal, so comparing the first one is enough to tell blocks apart.
TPeakData Block(float iValue) {
  TPeakData data;
  data.fill(iValue);
  return data;
}

// Keeps the blocks a cache hands it; while it takes one, another thread stores a block, which
// must not wait for the cache to finish handing over.
class TRecordingAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  TRecordingAnalyzer(const Ref<IInstanceData>& iInstance, const Ref<IPeakDataService>& iCache)
      : TUpdateObject(iInstance), fCache(iCache) {}

  void Initialize(const Ref<IInterface>&) override {}
  bool GetData(TTimeValue, long double, TSingleArray&) override { return false; }
  void ClearCache() override {}
  void SetCacheData(int iLevel, int iIndex, const TPeakData& iData) override {
    TReadGuard guard(*this);
    Blocks.push_back({iLevel, iIndex, iData[0]});
    // Needs the service from a second thread while FillCache is still calling this method. If the
    // service held its lock meanwhile, the store could not finish and the wait below would run
    // out. The future joins its thread when it goes out of scope, so no store outlives the call.
    auto store = std::async(std::launch::async,
                            [this] { fCache->SetPeakData("file:///worker.wav", 0, Block(1.0f), 0); });
    // Collected over all calls, so one store that had to wait is enough to set it.
    StoreWaited |= store.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
  }

  struct THanded {
    int Level, Index;
    float Value;
    // Values are compared exactly; this works because a block comes back from the cache with the
    // same floats that went in.
    bool operator==(const THanded&) const = default;
  };
  std::vector<THanded> Blocks;
  bool StoreWaited = false;

private:
  Ref<IPeakDataService> fCache;
};

}  // namespace

class PeakDataService : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    // Pruning compares with SQLite's own date: the stored times must be today's.
    fClock.SetNow(QDateTimeToDateTime(QDateTime::currentDateTime()));
    fService = MakeRef<TPeakDataService>(fInstance);
  }
  // Opens a new connection each time, to the file the service names at that moment, so it follows
  // a change of the configured path.
  Ref<ISQLConnection> Cache() { return CreateSQLConnection("Database=" + fService->DatabaseFilename() + ";DriverID=SQLite"); }
  void Execute(const QString& iSQL) { Cache()->PrepareStatement(iSQL)->ExecuteUpdatePrepared(); }
  // One "url level index" line for each row, in sorted order, so the expected lists are
  // alphabetical and not in order of storing.
  QStringList Keys() {
    QStringList keys;
    const Ref<ISQLResultSet> rows =
        Cache()->PrepareStatement("SELECT url, level, idx FROM peakdata2 ORDER BY url, level, idx")->ExecuteQueryPrepared();
    while (rows->Next()) keys.append(QString("%1 %2 %3").arg(rows->GetString(1)).arg(rows->GetInt(2)).arg(rows->GetInt(3)));
    return keys;
  }
  // Every row as if unused for 20 days, beyond the lifetime of 14.
  void AgeAllRows() { Execute("UPDATE peakdata2 SET lastaccess=datetime('now', 'localtime', '-20 days')"); }
  bool Lookup(const QString& iURL, int iLevel, int iIndex, TDateTime iFileDate, float* oValue = nullptr) {
    // Filled with -1 beforehand, so that a miss can be seen to leave the caller's block untouched.
    TPeakData data = Block(-1.0f);
    const bool found = fService->GetPeakData(iURL, iLevel, data, iFileDate, iIndex);
    if (oValue) *oValue = data[0];
    return found;
  }

  Ref<TPeakDataService> fService;
};

TEST_F(PeakDataService, ABlockIsFoundUnlessItsSourceChangedSinceItWasStored) {
  // Also the file date of the third case: a source changed at the very time of storing still
  // counts as unchanged, and only a later date makes the block stale. A date of 0 skips the
  // comparison.
  const TDateTime stored = fClock.Now();
  fService->SetPeakData("file:///music/a.wav", 1, Block(0.25f), 1);
  struct TCase {
    const char* What;
    const char* URL;
    int Level, Index;
    TDateTime FileDate;
    bool Found;
  };
  const TCase cases[] = {
      {"a source without a date", "file:///music/a.wav", 1, 1, 0, true},
      {"unchanged since", "file:///music/a.wav", 1, 1, stored - kOneHour, true},
      {"changed as it was stored", "file:///music/a.wav", 1, 1, stored, true},
      {"changed after", "file:///music/a.wav", 1, 1, stored + kOneHour, false},
      {"another index", "file:///music/a.wav", 1, 0, 0, false},
      {"another level", "file:///music/a.wav", 0, 1, 0, false},
      {"another source", "file:///music/b.wav", 1, 1, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    float value = 0;
    EXPECT_EQ(Lookup(c.URL, c.Level, c.Index, c.FileDate, &value), c.Found);
    EXPECT_EQ(value, c.Found ? 0.25f : -1.0f);
  }
  // A miss is an ordinary result and must not leave a warning in the log.
  EXPECT_TRUE(LogLines().filter("peak data").isEmpty()) << LogLines().join('\n').toStdString();
}

TEST_F(PeakDataService, OneLookupKeepsEveryBlockOfItsSourceFromPruning) {
  fService->SetPeakData("file:///a.wav", 0, Block(0.1f), 0);
  fService->SetPeakData("file:///a.wav", 1, Block(0.2f), 1);
  fService->SetPeakData("file:///b.wav", 0, Block(0.3f), 0);
  AgeAllRows();
  // Looks up level 1 only, yet level 0 of the same source has to survive as well, while b.wav,
  // aged alike and not looked up, goes.
  ASSERT_TRUE(Lookup("file:///a.wav", 1, 1, 0));
  // Two hours in milliseconds; the first store has already pruned, and another pruning is due only
  // after an hour.
  fClock.Advance(2 * 3600 * 1000);
  fService->SetPeakData("file:///c.wav", 0, Block(0.4f), 0);
  EXPECT_EQ(Keys(), (QStringList{"file:///a.wav 0 0", "file:///a.wav 1 1", "file:///c.wav 0 0"}));
}

TEST_F(PeakDataService, ALookupLeavesTheBlocksFromBeforeTheSourceChangedOutOfDate) {
  fService->SetPeakData("file:///a.wav", 1, Block(0.1f), 0);
  // The change lies between the two stores: level 1 is stored an hour before it, level 0 an hour
  // after it. The successful lookup of level 0 marks the source as used, which must not make level
  // 1 pass for newer than the change.
  const TDateTime changed = fClock.Now() + kOneHour;
  fClock.Advance(2 * 3600 * 1000);
  fService->SetPeakData("file:///a.wav", 0, Block(0.2f), 0);
  EXPECT_TRUE(Lookup("file:///a.wav", 0, 0, changed));
  EXPECT_FALSE(Lookup("file:///a.wav", 1, 0, changed));
}

TEST_F(PeakDataService, StoresPruneAtMostOnceAnHourAndAgainAfterAFailedPruning) {
  const auto storeAfter = [&](int iMinutes, const QString& iURL) {
    fClock.Advance(iMinutes * 60 * 1000);
    fService->SetPeakData(iURL, 0, Block(0.5f), 0);
  };
  storeAfter(0, "file:///first.wav");  // the first store always prunes
  AgeAllRows();
  // 30 minutes after the first pruning, so the aged row stays.
  storeAfter(30, "file:///second.wav");
  EXPECT_EQ(Keys(), (QStringList{"file:///first.wav 0 0", "file:///second.wav 0 0"}));
  Execute("CREATE TRIGGER refuse BEFORE DELETE ON peakdata2 BEGIN SELECT RAISE(ABORT, 'cache is busy'); END");
  // 61 minutes after the first pruning, so one is due, and the trigger makes it fail. The failure
  // is logged, but the new block is kept: three rows.
  storeAfter(31, "file:///third.wav");
  EXPECT_FALSE(LogLines().filter("Warning:Error writing peak data for file:///third.wav: ").isEmpty())
      << LogLines().join('\n').toStdString();
  EXPECT_EQ(Keys().size(), 3);
  Execute("DROP TRIGGER refuse");
  // Only a minute later, yet it prunes: the failed attempt did not start a new hour. Just the aged
  // first.wav goes.
  storeAfter(1, "file:///fourth.wav");
  EXPECT_EQ(Keys(), (QStringList{"file:///fourth.wav 0 0", "file:///second.wav 0 0", "file:///third.wav 0 0"}));
}

// The lifetime counts local days, whichever the zone and across a change of daylight saving time.
TEST_F(PeakDataService, PruningCountsLocalDays) {
  // The first store makes the cache's table.
  fService->SetPeakData("file:///first.wav", 0, Block(0.5f), 0);
  for (const QByteArray& zone : DayBoundaryTimeZones()) {
    SCOPED_TRACE(zone.toStdString());
    const TTimeZoneScope scope(zone.constData());
    // Worked out inside the time zone's scope, because the boundary depends on the local day.
    const TDayBoundary boundary = LocalDayBoundary(14);
    Execute("DELETE FROM peakdata2");
    for (const auto& [url, time] : {std::pair{"file:///pruned.wav", boundary.LastPruned},
                                    std::pair{"file:///kept.wav", boundary.FirstKept}})
      Execute(QString("INSERT INTO peakdata2 VALUES ('%1', 0, 0, '%2', zeroblob(0))").arg(url, time));
    // A new service prunes at its first store.
    MakeRef<TPeakDataService>(fInstance)->SetPeakData("file:///stored.wav", 0, Block(0.5f), 0);
    EXPECT_EQ(Keys(), (QStringList{"file:///kept.wav 0 0", "file:///stored.wav 0 0"}));
  }
}

TEST_F(PeakDataService, ABlockOfAnotherSizeIsNeverHandedOut) {
  fService->SetPeakData("file:///a.wav", 0, Block(0.1f), 0);
  // The row is planted with 100 bytes, the size the warning has to name.
  Execute("INSERT INTO peakdata2 VALUES ('file:///a.wav', 1, 0, datetime('now', 'localtime'), zeroblob(100))");
  EXPECT_FALSE(Lookup("file:///a.wav", 1, 0, 0));
  EXPECT_EQ(LogLines().filter("peak data"),
            QStringList{"Warning:Error reading peak data for file:///a.wav: Invalid peak data size: 100"});

  // The blocks before the damaged one still reach the analyser.
  const auto analyzer = MakeRef<TRecordingAnalyzer>(fInstance, fService);
  fService->FillCache("file:///a.wav", analyzer, 0);
  EXPECT_EQ(analyzer->Blocks, (std::vector<TRecordingAnalyzer::THanded>{{0, 0, 0.1f}}));
  // One warning comes from the lookup above and one from FillCache.
  EXPECT_EQ(LogLines().filter("Invalid peak data size: 100").size(), 2);
}

TEST_F(PeakDataService, FillsAnAnalyserWithTheCurrentBlocksAfterReleasingItsLock) {
  const TDateTime stored = fClock.Now();
  fService->SetPeakData("file:///a.wav", 0, Block(0.1f), 0);
  fService->SetPeakData("file:///a.wav", 2, Block(0.2f), 3);
  fService->SetPeakData("file:///b.wav", 0, Block(0.3f), 0);
  const auto analyzer = MakeRef<TRecordingAnalyzer>(fInstance, fService);
  // The source is an hour newer than its blocks, so none is handed over.
  fService->FillCache("file:///a.wav", analyzer, stored + kOneHour);
  EXPECT_TRUE(analyzer->Blocks.empty());
  fService->FillCache("file:///a.wav", analyzer, 0);
  // Without a date both blocks of a.wav arrive, lower level first, and b.wav stays out.
  EXPECT_EQ(analyzer->Blocks, (std::vector<TRecordingAnalyzer::THanded>{{0, 0, 0.1f}, {2, 3, 0.2f}}));
  EXPECT_FALSE(analyzer->StoreWaited);
  // The block the other thread stored during the hand-over really is in the cache.
  EXPECT_TRUE(Lookup("file:///worker.wav", 0, 0, 0));
}

TEST_F(PeakDataService, DeletingRemovesTheSourcesBlocksAndAFailureIsLogged) {
  fService->SetPeakData("file:///a.wav", 0, Block(0.1f), 0);
  fService->SetPeakData("file:///a.wav", 1, Block(0.1f), 1);
  fService->SetPeakData("file:///b.wav", 0, Block(0.3f), 0);
  fService->DeletePeakData("file:///a.wav");
  EXPECT_EQ(Keys(), QStringList{"file:///b.wav 0 0"});
  // The trigger aborts each deletion from here on; the service has to log SQLite's message and not
  // let the exception out.
  Execute("CREATE TRIGGER refuse BEFORE DELETE ON peakdata2 BEGIN SELECT RAISE(ABORT, 'cache is locked'); END");
  EXPECT_NO_THROW(fService->DeletePeakData("file:///b.wav"));
  EXPECT_EQ(LogLines().filter("peak data"),
            QStringList{"Warning:Error deleting peak data for file:///b.wav: cache is locked"});
}

TEST_F(PeakDataService, TheConfiguredFileIsUsedAndTheTableOfTheOlderLayoutDropped) {
  EXPECT_EQ(fService->DatabaseFilename(), TempPath("peakdata.db"));
  const QString elsewhere = TempPath("peaks.sqlite");
  QDir().mkpath(TempPath("config"));
  fInstance->GetConfig()->WriteString("Trevalon", "Options", "PeakdataFile", elsewhere);
  // The same service object gives the new path, so the setting is read when the name is asked for
  // and not once at construction.
  EXPECT_EQ(fService->DatabaseFilename(), elsewhere);
  // Puts a table of the older layout into the new file before the service first opens it; the
  // store that follows has to drop it.
  Execute("CREATE TABLE peakdata (url VARCHAR, data BLOB)");
  fService->SetPeakData("file:///a.wav", 0, Block(0.1f), 0);
  const Ref<ISQLResultSet> tables =
      Cache()->PrepareStatement("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")->ExecuteQueryPrepared();
  QStringList names;
  while (tables->Next()) names.append(tables->GetString(1));
  EXPECT_EQ(names, QStringList{"peakdata2"});
  // Nothing was stored before the setting changed, and asking for the file's name must not create
  // the file.
  EXPECT_FALSE(QFile::exists(TempPath("peakdata.db")));
}
