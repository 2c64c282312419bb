// The database server answering remote clients on loopback, beside the same requests to the
// in-process SQL back end on the same SQLite file (a library of 5,000 items and one stored hour of
// 25 entries): "GET /api/v1/items?limit=50" and the hour, with 1, 4 and 16 clients at once, each
// keeping its connection alive (the server's pool: MaxCachedConnections 5). Counters: requests
// per second of all clients together (rps), the p50 and p99 of single requests (p50_ms, p99_ms),
// failed requests (failures) and, for the server, the requests that found no idle back end
// (pool_misses), each the median of five runs in random order among the other cases. Goal: at one
// client at least half the direct rate; no failure at 16. Then a correct client beside 400 trickling
// sockets and the memory 500 failed logins with one-megabyte user names leave (BenchHostileClients.h).
#include "BenchCore.h"
#include "BenchHostileClients.h"
#include "BenchSupport.h"
#include "RESTTestUsers.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/SQL/ISQLConnection.h"
#include "DB/IDBBackend.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBRequest.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBServer/TDBServerSlot.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kItems = 5000;
constexpr int kHourEntries = 25;
constexpr int kRequestsPerClient = 200;
const QString kHourPath = QStringLiteral("/playlists/2030/01/15/12/0");

// The library, its connection and the slot serving it, made once for the process.
class TServedLibrary {
public:
  TServedLibrary() : fInstance({&TCoreModule::ClassInfo()}) {
    QDir().mkpath(fInstance.Get()->GetConfigFolder());
    const QString file = fRoot.filePath("library.trdb");
    const Ref<ISQLConnection> sql = TDBConnectionLite::CreateConnection(file, {}, {});
    const QString id = CreateDBSchema(*sql, QStringLiteral("sqlite"));
    sql->PrepareStatement(QStringLiteral(
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO items (title, artist, duration, totalduration, xmltype) "
                              "SELECT 'Song ' || i, 'Band ' || (i % 300), 180, 180, 'Dummy' FROM n")
                              .arg(kItems))
        ->ExecuteUpdatePrepared();
    for (int position = 0; position < kHourEntries; ++position)
      sql->PrepareStatement(QStringLiteral("INSERT INTO playlist (station, subplaylist, slot, pos, item, state, uniqueid) "
                                           "VALUES (1, 0, '2030-01-15 12:00:00', %1, %2, 'Normal', '{e%1}')")
                                .arg(position)
                                .arg(position * 7 + 1))
          ->ExecuteUpdatePrepared();
    fDatabase = MakeRef<TDBConnectionLite>(fInstance.Get());
    fDatabase->SetFilename(file);
    fDatabase->SetDatabaseID(id);
    fDatabase->SetActiveSync();
    {
      // The instance's root is its own temporary folder: the store goes there.
      TSimpleAuthManager store(fInstance.Get()->GetConfigFolder() + QStringLiteral("/auth.db"),
                               QStringLiteral("DBServer_") + fDatabase->GetUniqueID());
      AddTestUser(store, QStringLiteral("bench"), QStringLiteral("pw"), QStringLiteral(R"({"UserLevel":"Admin"})"));
    }
    fSlot = MakeRef<TDBServerSlot>(fInstance.Get(), fDatabase);
    fSlot->SetPort(0);
    fSlot->SetMaxCachedConnections(5);
    fSlot->SetEnabled(true);
    fSlot->SetActive(true);
    fToken = Login();
  }
  ~TServedLibrary() {
    fSlot->SetActive(false);
    fDatabase->SetActive(false);
  }

  int Port() const { return fSlot->BoundPort(); }
  QByteArray URL(const QString& iPath) const {
    return QStringLiteral("http://127.0.0.1:%1/api/v1%2").arg(fSlot->BoundPort()).arg(iPath).toUtf8();
  }
  const QByteArray& Token() const { return fToken; }
  Ref<IDBBackend> DirectBackend() const { return fDatabase->GetBackend(); }
  int PoolMisses() const { return fSlot->PoolMisses(); }

private:
  QByteArray Login() const {
    CURL* curl = curl_easy_init();
    QByteArray body;
    const QByteArray url = QStringLiteral("http://127.0.0.1:%1/auth/token").arg(fSlot->BoundPort()).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "grant_type=password&username=bench&password=pw");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* iData, size_t iSize, size_t iCount, void* iBody) {
      static_cast<QByteArray*>(iBody)->append(iData, static_cast<qsizetype>(iSize * iCount));
      return iSize * iCount;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return JSONBytesToPersistentStorage(body)->AsObject()->FindString(QStringLiteral("access_token"), {}).toUtf8();
  }

  QTemporaryDir fRoot;
  TBenchInstance fInstance;
  Ref<TDBConnectionLite> fDatabase;
  Ref<TDBServerSlot> fSlot;
  QByteArray fToken;
};

TServedLibrary& Library() {
  static TServedLibrary library;
  return library;
}

struct TClientResult {
  std::vector<double> Milliseconds;
  int Failures = 0;
};

// One client of the server: one connection kept alive for all its requests.
TClientResult RunServerClient(const QByteArray& iURL) {
  TClientResult result;
  CURL* curl = curl_easy_init();
  const QByteArray header = "Authorization: Bearer " + Library().Token();
  curl_slist* headers = curl_slist_append(nullptr, header.constData());
  curl_easy_setopt(curl, CURLOPT_URL, iURL.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  QByteArray body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* iData, size_t iSize, size_t iCount, void* iBody) {
    static_cast<QByteArray*>(iBody)->append(iData, static_cast<qsizetype>(std::min<size_t>(iSize * iCount, 512)));
    return iSize * iCount;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (int i = 0; i < kRequestsPerClient; ++i) {
    const auto start = std::chrono::steady_clock::now();
    long status = 0;
    body.clear();
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
      // What failed, once per client: the figures alone do not say why.
      if (result.Failures++ == 0)
        std::fprintf(stderr, "request failed: %s, status %ld: %s\n", curl_easy_strerror(code), status,
                     body.left(200).constData());
    }
    result.Milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

// One caller of the back end in the process: a back end of its own, as the pool gives one.
TClientResult RunDirectClient(const QString& iPath, const QStringList& iParameters) {
  TClientResult result;
  const Ref<IDBBackend> backend = Library().DirectBackend();
  TDBRequest request;
  request.Method = QStringLiteral("GET");
  request.Document = iPath;
  request.Parameters = MakeRef<TStringsAdapter>();
  for (const QString& line : iParameters) request.Parameters->Add(line);
  for (int i = 0; i < kRequestsPerClient; ++i) {
    const auto start = std::chrono::steady_clock::now();
    try {
      backend->ProcessRequest(request, {})->AsJSon(true, true);
    } catch (...) {
      ++result.Failures;
    }
    result.Milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return result;
}

// iServer: through the server, else directly; iHour: the stored hour, else the items.
void BM_DBServer(benchmark::State& ioState, bool iServer, bool iHour) {
  const int clients = static_cast<int>(ioState.range(0));
  TServedLibrary& library = Library();
  const int missesBefore = library.PoolMisses();
  std::vector<double> all;
  int failures = 0;
  double seconds = 0;
  for (auto _ : ioState) {
    std::vector<TClientResult> results(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        results[static_cast<std::size_t>(c)] =
            iServer ? RunServerClient(library.URL(iHour ? kHourPath : QStringLiteral("/items?limit=50")))
                    : RunDirectClient(iHour ? kHourPath : QStringLiteral("/items"),
                                      iHour ? QStringList() : QStringList{QStringLiteral("limit=50")});
      });
    for (std::thread& thread : threads) thread.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const TClientResult& result : results) {
      all.insert(all.end(), result.Milliseconds.begin(), result.Milliseconds.end());
      failures += result.Failures;
    }
  }
  std::sort(all.begin(), all.end());
  const auto percentile = [&](double iShare) {
    return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(iShare * double(all.size())))];
  };
  ioState.counters["rps"] = seconds > 0 ? double(all.size()) / seconds : 0;
  ioState.counters["p50_ms"] = percentile(0.5);
  ioState.counters["p99_ms"] = percentile(0.99);
  ioState.counters["failures"] = failures;
  if (iServer) ioState.counters["pool_misses"] = library.PoolMisses() - missesBefore;
}

BENCHMARK_CAPTURE(BM_DBServer, ItemsServer, true, false)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_DBServer, ItemsDirect, false, false)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_DBServer, HourServer, true, true)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_DBServer, HourDirect, false, true)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime();

// The argument: how many client addresses the trickling sockets come from.
void BM_DBServerBesideTricklingSockets(benchmark::State& ioState) {
  TServedLibrary& library = Library();
  for (auto _ : ioState)
    hostile::MeasureBesideTricklers(ioState, library.Port(), QString::fromUtf8(library.URL(QStringLiteral("/items/1"))),
                                    "Authorization: Bearer " + library.Token(), static_cast<int>(ioState.range(0)));
}
BENCHMARK(BM_DBServerBesideTricklingSockets)->Arg(1)->Arg(200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_DBServerFailedLoginsWithHugeNames(benchmark::State& ioState) {
  TServedLibrary& library = Library();
  for (auto _ : ioState)
    hostile::MeasureFailedLogins(ioState, QStringLiteral("http://127.0.0.1:%1/auth/token").arg(library.Port()),
                                 QString::fromUtf8(library.URL(QStringLiteral("/items/1"))),
                                 "Authorization: Bearer " + library.Token());
}
BENCHMARK(BM_DBServerFailedLoginsWithHugeNames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Server and direct cases in random order, five times each, medians reported: one after the
  // other, their ratio followed the machine's minutes.
  const int result = RunBenchmarksInterleaved(argc, argv);
  curl_global_cleanup();
  return result;
}
