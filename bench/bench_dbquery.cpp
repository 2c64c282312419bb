// The SQL back end's library queries on a generated library of 100,000 items (3 attributes and 4
// markers each, 5 % containers of three items, 500 folders of about 1,000 items each, 30 days of
// stored hours of 25 entries), on an SQLite file (Synchronous NORMAL) and on a throw-away
// PostgreSQL server, each case beside its reference in the same run:
// - the item query (GET /items): a folder, a two-word Advanced search on Artist and Title,
//   "limit=100", the artists list and the full list, beside one hand-written SELECT of the same
//   rows with their attributes and markers through the SQL wrapper (goal: within 3 times the
//   SELECT; the folder under 100 ms on SQLite);
// - a 25-entry hour (library items, containers, customised items) saved and loaded through the
//   hour routes, beside the same playlist saved to and loaded from a ".trp" file, and a week's
//   overview beside a hand-written SELECT of it (goal: within 3 times).
// Each case reports the p50 and p95 of its single runs (counters p50_ms and p95_ms) and the number
// of items it answered, which must be the same on both sides.
#include "BenchSupport.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/SQLDBBackends.h"
#include "DB/TDBPermissions.h"
#include "DB/TDBRequest.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Core/TCoreModule.h"
#include "support/SQLTestServers.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;
constexpr int kFolders = 500;
constexpr int kTopFolders = 50;
constexpr int kHourEntries = 25;
constexpr int kStoredDays = 30;
// Every twentieth item is a container of the three items before it.
constexpr int kContainerEvery = 20;

// The reference time of the queries: the middle of the stored month.
const QString kReferenceTime = QStringLiteral("2030-01-15T12:00:00");

// The whole process's instance, whose core module makes the playlists and items.
TBenchInstance& Instance() {
  static TBenchInstance instance{{&TCoreModule::ClassInfo()}};
  return instance;
}

void Execute(ISQLConnection& iConnection, const QString& iSQL) {
  iConnection.PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

// The library's content, made by the database itself from a table of the numbers 1 to 100,000:
// items are numbered as they are inserted, so item i is the i-th.
void FillItems(ISQLConnection& iConnection) {
  const QString n = QStringLiteral("CAST(i AS VARCHAR)");
  const QStringList statements = {
      QStringLiteral("CREATE TABLE bench_numbers (i INT PRIMARY KEY)"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO bench_numbers (i) SELECT i FROM n")
          .arg(kItems),
      QStringLiteral("INSERT INTO stations (name) VALUES ('North')"),
      QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', '/srv/music/')"),
      QStringLiteral("INSERT INTO folders (parent, name) SELECT CASE WHEN i > %1 THEN (i - %1 - 1) % %1 + 1 END, "
                     "'Folder ' || %2 FROM bench_numbers WHERE i <= %3 ORDER BY i")
          .arg(kTopFolders)
          .arg(n)
          .arg(kFolders),
      QStringLiteral(
          "INSERT INTO items (title, artist, type, duration, totalduration, xmltype, storage, filename) "
          "SELECT 'Song' || CAST(i % 997 AS VARCHAR) || ' take ' || %1, 'Band' || CAST(i % 5000 AS VARCHAR), "
          "'Music', 120 + i % 240, 120 + i % 240, CASE WHEN i % %2 = 0 THEN 'Container' ELSE 'File' END, "
          "CASE WHEN i % %2 = 0 THEN NULL ELSE 1 END, CASE WHEN i % %2 = 0 THEN NULL ELSE 'Music/' || %1 || '.mp3' END "
          "FROM bench_numbers ORDER BY i")
          .arg(n)
          .arg(kContainerEvery),
      QStringLiteral("INSERT INTO item_containercontent (item, pos, subitem) SELECT i, k.pos, i - 1 - k.pos FROM "
                     "bench_numbers, (SELECT 0 AS pos UNION ALL SELECT 1 UNION ALL SELECT 2) k WHERE i % %1 = 0")
          .arg(kContainerEvery),
  };
  for (const QString& statement : statements) Execute(iConnection, statement);
  // Each item in five folders a hundred apart: every folder holds 1,000 items.
  for (int k = 0; k < 5; ++k)
    Execute(iConnection, QStringLiteral("INSERT INTO item_folders (item, folder) SELECT i, (i + %1) % %2 + 1 FROM "
                                        "bench_numbers")
                             .arg(k * 100)
                             .arg(kFolders));
  for (const auto& [name, spread] : {std::pair{"Genre", 20}, std::pair{"Mood", 7}, std::pair{"Language", 5}})
    Execute(iConnection, QStringLiteral("INSERT INTO item_attributes (item, name, value) SELECT i, '%1', '%1 ' || "
                                        "CAST(i % %2 AS VARCHAR) FROM bench_numbers")
                             .arg(QString::fromLatin1(name))
                             .arg(spread));
  // Cue in, start next, fade out and cue out, in seconds of an item of 120 + i % 240 seconds.
  for (const auto& [type, position] : {std::pair{"CueIn", "0.5"}, std::pair{"StartNext", "112 + i % 240"},
                                       std::pair{"FadeOut", "114 + i % 240"}, std::pair{"CueOut", "119 + i % 240"}})
    Execute(iConnection, QStringLiteral("INSERT INTO item_cuemarkers (item, type, value) SELECT i, '%1', %2 FROM "
                                        "bench_numbers")
                             .arg(QString::fromLatin1(type), QString::fromLatin1(position)));
  Execute(iConnection, QStringLiteral("DROP TABLE bench_numbers"));
}

// The stored hours of the month: 25 entries each, spread over the library.
void FillHours(ISQLConnection& iConnection) {
  const Ref<ISQLPreparedStatement> entry = iConnection.PrepareStatement(QStringLiteral(
      "INSERT INTO playlist (station, subplaylist, slot, pos, item, state, uniqueid) VALUES (1, 0, :slot, :pos, "
      ":item, 'Normal', :uniqueid)"));
  const Ref<ISQLPreparedStatement> info = iConnection.PrepareStatement(QStringLiteral(
      "INSERT INTO playlist_info (station, subplaylist, slot, version, edit_user) VALUES (1, 0, :slot, 1, 'bench')"));
  const TDateTime firstHour = EncodeDateTime(2030, 1, 1);
  for (int hour = 0; hour < kStoredDays * 24; ++hour) {
    const TDateTime slot = firstHour + hour * kOneHour;
    for (int pos = 0; pos < kHourEntries; ++pos) {
      entry->SetTimestampByName(QStringLiteral("slot"), slot);
      entry->SetIntByName(QStringLiteral("pos"), pos);
      entry->SetIntByName(QStringLiteral("item"), (hour * kHourEntries + pos) * 7919 % kItems + 1);
      entry->SetStringByName(QStringLiteral("uniqueid"), QStringLiteral("{%1-%2}").arg(hour).arg(pos));
      entry->ExecuteUpdatePrepared();
    }
    info->SetTimestampByName(QStringLiteral("slot"), slot);
    info->ExecuteUpdatePrepared();
  }
}

// A generated library of one dialect, with a back end on it and a connection of its own for the
// hand-written references.
struct TBenchLibrary {
  QString Dialect;
  Ref<ISQLConnection> Connection;
  Ref<ISQLDBBackend> Backend;
  QString Error;

  TBenchLibrary(const QString& iDialect, const QString& iConnectionString) : Dialect(iDialect) {
    if (iConnectionString.isEmpty()) {
      Error = QStringLiteral("no server for ") + iDialect;
      return;
    }
    const auto started = std::chrono::steady_clock::now();
    Connection = CreateSQLConnection(iConnectionString);
    CreateDBSchema(*Connection, iDialect);
    Connection->BeginTransaction();
    FillItems(*Connection);
    FillHours(*Connection);
    Connection->CommitTransaction();
    Execute(*Connection, QStringLiteral("ANALYZE"));
    Backend = CreateSQLDBBackend(Instance().Get(), CreateSQLConnection(iConnectionString), iDialect);
    std::fprintf(stderr, "%s library generated in %.1f s\n", qPrintable(iDialect),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  Ref<IPersistentStorage> Request(const QString& iMethod, const QString& iPath, const QString& iParams = {},
                                  const Ref<IPersistentStorage>& iUpload = {}) {
    TDBRequest request;
    request.Method = iMethod;
    request.Document = iPath;
    const Ref<TDBPermissions> permissions = MakeRef<TDBPermissions>(Instance().Get());
    permissions->SetUserLevel(ulAdmin);
    request.Permissions = permissions;
    if (!iParams.isEmpty()) {
      request.Parameters = MakeRef<TStringsAdapter>();
      for (const QString& line : iParams.split(u'&')) request.Parameters->Add(line);
    }
    request.UploadDocument = iUpload;
    return Backend->ProcessRequest(request, {});
  }
  // The hand-written aggregate of the dialect.
  QString ListOf(const QString& iExpression) const {
    return Dialect == u"pg" ? QStringLiteral("string_agg(%1, ';')").arg(iExpression)
                            : QStringLiteral("group_concat(%1, ';')").arg(iExpression);
  }
  QString Like() const { return Dialect == u"pg" ? QStringLiteral("ILIKE") : QStringLiteral("LIKE"); }
};

QString SQLiteConnectionString(const QTemporaryDir& iFolder) {
  return QStringLiteral("DriverID=SQLite;Database=\"%1/library.trdb\";Synchronous=NORMAL").arg(iFolder.path());
}

// The PostgreSQL server starts before the bench pins itself to one core, so that it runs on others.
QString& PostgreSQLConnectionString() {
  static QString connectionString;
  return connectionString;
}

TBenchLibrary& Library(const QString& iDialect) {
  // The instance outlives the libraries' back ends.
  Instance();
  static std::map<QString, std::unique_ptr<TBenchLibrary>> libraries;
  std::unique_ptr<TBenchLibrary>& library = libraries[iDialect];
  if (!library) {
    if (iDialect == u"sqlite") {
      static QTemporaryDir folder;
      library = std::make_unique<TBenchLibrary>(iDialect, SQLiteConnectionString(folder));
    } else {
      library = std::make_unique<TBenchLibrary>(iDialect, PostgreSQLConnectionString());
    }
  }
  return *library;
}

// Runs the work once per iteration and reports the p50 and p95 of those runs.
void TimeEachRun(benchmark::State& state, const std::function<int()>& iWork) {
  std::vector<double> runs;
  int answered = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    answered = iWork();
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  const auto at = [&](double iShare) {
    return runs[std::min(runs.size() - 1, std::size_t(std::ceil(iShare * double(runs.size()))) - 1)];
  };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["items"] = answered;
}

// Reads every column of every row as the caller of a hand-written query would; the number of rows.
int ReadAllRows(ISQLResultSet& iRows) {
  int count = 0;
  std::size_t characters = 0;
  while (iRows.Next()) {
    ++count;
    for (int column = 1; column <= iRows.GetColumnCount(); ++column) characters += iRows.GetString(column).size();
  }
  benchmark::DoNotOptimize(characters);
  return count;
}

struct TItemQuery {
  const char* Name;
  const char* Params;  // of GET /items, lines joined by "&"
  const char* Rows;    // the condition on items i that picks the same rows, "<like>" the dialect's LIKE
  int Runs;
};

const TItemQuery kItemQueries[] = {
    {"folder", "folder=250", "i.idx IN (SELECT item FROM item_folders WHERE folder=250)", 20},
    {"search", "search=Band12 Song3&fields=Artist,Title,Advanced",
     "(i.artist <like> 'Band12%' OR i.title <like> 'Band12%') AND (i.artist <like> 'Song3%' OR i.title <like> 'Song3%')",
     20},
    {"limit100", "limit=100", "i.idx IN (SELECT idx FROM items LIMIT 100)", 40},
    {"full", "", "1=1", 3},
};

void ItemQueryRoute(benchmark::State& state, const QString& iDialect, const TItemQuery& iQuery) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  QString params = QStringLiteral("time=") + kReferenceTime;
  if (*iQuery.Params) params += u'&' + QString::fromLatin1(iQuery.Params);
  TimeEachRun(state, [&] { return library.Request(QStringLiteral("GET"), QStringLiteral("/items"), params)->AsArray()->GetCount(); });
}

void ItemQueryReference(benchmark::State& state, const QString& iDialect, const TItemQuery& iQuery) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  const QString sql =
      QStringLiteral("SELECT i.*, (SELECT %1 FROM item_attributes a WHERE a.item=i.idx), (SELECT %2 FROM "
                     "item_cuemarkers m WHERE m.item=i.idx) FROM items i WHERE %3 ORDER BY i.artist, i.title")
          .arg(library.ListOf(QStringLiteral("a.name || '=' || a.value")),
               library.ListOf(QStringLiteral("m.type || '=' || CAST(m.value AS VARCHAR)")),
               QString::fromLatin1(iQuery.Rows).replace(QStringLiteral("<like>"), library.Like()));
  TimeEachRun(state, [&] { return ReadAllRows(*library.Connection->PrepareStatement(sql)->ExecuteQueryPrepared()); });
}

void ArtistsRoute(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  TimeEachRun(state, [&] {
    return library.Request(QStringLiteral("GET"), QStringLiteral("/items"), QStringLiteral("artists&time=") + kReferenceTime)
        ->AsArray()
        ->GetCount();
  });
}

void ArtistsReference(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  const Ref<ISQLPreparedStatement> select = library.Connection->PrepareStatement(QStringLiteral(
      "SELECT i.artist, MAX(p.slot) FROM items i LEFT JOIN playlist p ON p.station=1 AND p.item=i.idx AND "
      "p.slot<:slot GROUP BY i.artist ORDER BY i.artist"));
  select->SetTimestampByName(QStringLiteral("slot"), ISOToDateTime(kReferenceTime, 0));
  TimeEachRun(state, [&] { return ReadAllRows(*select->ExecuteQueryPrepared()); });
}

// The hour the bench saves and loads, after the stored month.
const QString kBenchHour = QStringLiteral("/playlists/2030/2/1/10");

// 25 entries of the library: files, three containers and two customised files.
Ref<IPlaylist> BenchHour(TBenchLibrary& iLibrary) {
  QStringList ids;
  for (int i = 1; ids.size() < kHourEntries - 3; ++i)
    if (i % kContainerEvery != 0) ids << QString::number(i * 37);
  for (int container = 1; container <= 3; ++container) ids << QString::number(container * kContainerEvery * 101);
  const Ref<IPersistentArray> items =
      iLibrary.Request(QStringLiteral("GET"), QStringLiteral("/items"), QStringLiteral("ids=") + ids.join(u','))
          ->AsArray();
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance().Get());
  for (int i = 0; i < items->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = CreatePlaylistItemFromPersistentObject(Instance().Get(), items->GetItem(i)->AsObject());
    if (i < 2) {
      item->SetCustomized(true);
      item->SetTitle(item->GetTitle() + QStringLiteral(" (edit)"));
    }
    playlist->Add(item);
  }
  return playlist;
}

Ref<IPersistentStorage> HourUpload(const Ref<IPlaylist>& iPlaylist) {
  const Ref<IPersistentStorage> document = iPlaylist->Save(0);
  document->AsObject()->CreateObject(QStringLiteral("VersionInfo"))->SetString(QStringLiteral("EditUser"), QStringLiteral("bench"));
  return document;
}

void HourSaveRoute(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  const Ref<IPlaylist> playlist = BenchHour(library);
  TimeEachRun(state, [&] {
    library.Request(QStringLiteral("PUT"), kBenchHour, QStringLiteral("force=true"), HourUpload(playlist));
    return playlist->GetCount();
  });
}

void HourLoadRoute(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  library.Request(QStringLiteral("PUT"), kBenchHour, QStringLiteral("force=true"), HourUpload(BenchHour(library)));
  TimeEachRun(state, [&] {
    const Ref<IPlaylist> loaded = CreatePlaylist(Instance().Get());
    loaded->Load(library.Request(QStringLiteral("GET"), kBenchHour));
    return loaded->GetCount();
  });
}

void HourSaveFile(benchmark::State& state) {
  const Ref<IPlaylist> playlist = BenchHour(Library(QStringLiteral("sqlite")));
  QTemporaryDir folder;
  const QString filename = folder.filePath(QStringLiteral("hour.trp"));
  TimeEachRun(state, [&] {
    playlist->SaveToFile(filename);
    return playlist->GetCount();
  });
}

void HourLoadFile(benchmark::State& state) {
  QTemporaryDir folder;
  const QString filename = folder.filePath(QStringLiteral("hour.trp"));
  BenchHour(Library(QStringLiteral("sqlite")))->SaveToFile(filename);
  TimeEachRun(state, [&] {
    const Ref<IPlaylist> loaded = CreatePlaylist(Instance().Get());
    loaded->LoadFromFile(filename);
    return loaded->GetCount();
  });
}

// The week after the 8th of the stored month.
const QString kWeekFrom = QStringLiteral("2030-01-08T00:00:00");
const QString kWeekTo = QStringLiteral("2030-01-15T00:00:00");

void WeekOverviewRoute(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  TimeEachRun(state, [&] {
    return library.Request(QStringLiteral("GET"), QStringLiteral("/playlists"),
                           QStringLiteral("from=%1&to=%2").arg(kWeekFrom, kWeekTo))
        ->AsArray()
        ->GetCount();
  });
}

void WeekOverviewReference(benchmark::State& state, const QString& iDialect) {
  TBenchLibrary& library = Library(iDialect);
  if (!library.Error.isEmpty()) return state.SkipWithError(qPrintable(library.Error));
  const Ref<ISQLPreparedStatement> select = library.Connection->PrepareStatement(QStringLiteral(
      "SELECT p.slot, COUNT(p.pos), SUM(COALESCE(p.duration, i.duration)) FROM playlist p LEFT JOIN items i ON "
      "i.idx=p.item WHERE p.station=1 AND p.subplaylist=0 AND p.slot >= :slot1 AND p.slot < :slot2 GROUP BY p.slot "
      "ORDER BY p.slot"));
  select->SetTimestampByName(QStringLiteral("slot1"), ISOToDateTime(kWeekFrom, 0));
  select->SetTimestampByName(QStringLiteral("slot2"), ISOToDateTime(kWeekTo, 0));
  TimeEachRun(state, [&] { return ReadAllRows(*select->ExecuteQueryPrepared()); });
}

void RegisterBenchmarks() {
  using Case = void (*)(benchmark::State&, const QString&);
  const auto each = [](const char* iName, Case iCase, int iRuns) {
    for (const char* dialect : {"sqlite", "pg"})
      benchmark::RegisterBenchmark((std::string(iName) + '/' + dialect).c_str(),
                                   [iCase, dialect](benchmark::State& state) { iCase(state, QString::fromLatin1(dialect)); })
          ->Iterations(iRuns)
          ->Unit(benchmark::kMillisecond);
  };
  for (const TItemQuery& query : kItemQueries)
    for (const char* dialect : {"sqlite", "pg"})
      for (const bool route : {true, false})
        benchmark::RegisterBenchmark(
            (std::string("items/") + query.Name + '/' + dialect + (route ? "/route" : "/select")).c_str(),
            [&query, dialect, route](benchmark::State& state) {
              (route ? ItemQueryRoute : ItemQueryReference)(state, QString::fromLatin1(dialect), query);
            })
            ->Iterations(query.Runs)
            ->Unit(benchmark::kMillisecond);
  each("items/artists/route", ArtistsRoute, 10);
  each("items/artists/select", ArtistsReference, 10);
  each("hour/save/route", HourSaveRoute, 40);
  each("hour/load/route", HourLoadRoute, 40);
  benchmark::RegisterBenchmark("hour/save/trp", HourSaveFile)->Iterations(40)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hour/load/trp", HourLoadFile)->Iterations(40)->Unit(benchmark::kMillisecond);
  each("week/route", WeekOverviewRoute, 40);
  each("week/select", WeekOverviewReference, 40);
}

}  // namespace

int main(int argc, char** argv) {
  PostgreSQLConnectionString() = TSQLTestServers::PostgreSQL();
  RegisterBenchmarks();
  PinToOneCore();
  return RunBenchmarksInterleaved(argc, argv);
}
