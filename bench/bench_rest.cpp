// The REST server under load on loopback: 50 clients with keep-alive connections for 10 s
// (TREVALON_BENCH_SECONDS), one of them calling an endpoint whose handler sleeps 5 s, the other 49
// a fast endpoint, each request with a bearer token checked against the user store. Beside it the
// same two endpoints on a plain cpp-httplib server with its default thread pool, what a developer
// would pick first. Counters: requests, failed (transfer errors or a status other than 200), and
// the latency of the fast requests (fast_p50_ms, fast_p99_ms, fast_max_ms). Target: no failure,
// and fast_p99_ms of the REST server below 100 ms while the slow handler sleeps. Then a correct
// client beside 400 trickling sockets, the memory that 500 failed logins with one-megabyte user
// names leave, and the time of a password login for known and unknown user names (each below).
#include "BenchHostileClients.h"

#include "Classes/Instance/TInstanceData.h"
#include "modules/REST/TBaseRESTServer.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"
#include "modules/REST/TTrevalonAuthManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using TBenchClock = std::chrono::steady_clock;

constexpr int kBenchClients = 50;
constexpr auto kSlowHandlerTime = std::chrono::seconds(5);

int BenchRunSeconds() {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  return seconds ? std::max(1, std::atoi(seconds)) : 10;
}

size_t DiscardBody(char*, size_t iSize, size_t iCount, void*) {
  return iSize * iCount;
}

struct TLoadResult {
  std::atomic<long> Requests{0};
  std::atomic<long> Failed{0};
  std::mutex Mutex;
  std::vector<double> FastMilliseconds;
};

// kBenchClients threads, each on one libcurl handle (so its connection is kept alive), until the
// run's end; client 0 asks for "/slow", all others for "/fast".
void RunLoad(const QString& iBaseURL, const QByteArray& iAuthorization, TLoadResult& oResult) {
  const auto end = TBenchClock::now() + std::chrono::seconds(BenchRunSeconds());
  std::vector<std::thread> clients;
  for (int client = 0; client < kBenchClients; ++client)
    clients.emplace_back([&, client] {
      CURL* curl = curl_easy_init();
      const QByteArray url = (iBaseURL + (client == 0 ? "/slow" : "/fast")).toUtf8();
      curl_slist* headers =
          iAuthorization.isEmpty() ? nullptr : curl_slist_append(nullptr, iAuthorization.constData());
      curl_easy_setopt(curl, CURLOPT_URL, url.constData());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
      std::vector<double> latencies;
      while (TBenchClock::now() < end) {
        const auto started = TBenchClock::now();
        long status = 0;
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        ++oResult.Requests;
        if (result != CURLE_OK || status != 200) ++oResult.Failed;
        if (client != 0)
          latencies.push_back(
              std::chrono::duration<double, std::milli>(TBenchClock::now() - started).count());
      }
      curl_slist_free_all(headers);
      curl_easy_cleanup(curl);
      std::lock_guard lock(oResult.Mutex);
      oResult.FastMilliseconds.insert(oResult.FastMilliseconds.end(), latencies.begin(), latencies.end());
    });
  for (std::thread& client : clients) client.join();
}

void ReportLoad(benchmark::State& ioState, TLoadResult& ioResult) {
  std::vector<double>& latencies = ioResult.FastMilliseconds;
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double iQuantile) {
    return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(iQuantile * (latencies.size() - 1))];
  };
  ioState.counters["requests"] = static_cast<double>(ioResult.Requests.load());
  ioState.counters["failed"] = static_cast<double>(ioResult.Failed.load());
  ioState.counters["fast_p50_ms"] = at(0.50);
  ioState.counters["fast_p99_ms"] = at(0.99);
  ioState.counters["fast_max_ms"] = at(1.0);
}

void BM_RESTServerUnderLoad(benchmark::State& ioState) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("config"));
  TInstanceArguments arguments;
  arguments.RootFolder = root.path();
  const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
  {
    TBaseRESTServer server(instance, QStringLiteral("RESTRemote"));
    TSimpleAuthAdministration users(server.AuthManager());
    const int user = users.SaveUser({0, QStringLiteral("bench"), {}, true, {}}, QStringLiteral("bench"));
    const QString token = users.AddToken(user).AccessToken;
    server.SetOnProcessRequestAuthenticated(
        [](TRESTRequestInfo& ioRequest, const TAuthInfo&, TRESTResponseInfo& oResponse) {
          if (ioRequest.Document == QLatin1String("/slow")) std::this_thread::sleep_for(kSlowHandlerTime);
          oResponse.ContentText = QStringLiteral("ok");
        });
    server.SetSettings({smHTTP, 0, 0, {}, {}, {}, QStringLiteral("127.0.0.1"), {}});
    server.SetActive(true);
    for (auto _ : ioState) {
      TLoadResult result;
      RunLoad(QStringLiteral("http://127.0.0.1:%1").arg(server.BoundPort()),
              "Authorization: Bearer " + token.toUtf8(), result);
      ReportLoad(ioState, result);
    }
    server.SetActive(false);
  }
  instance->Finalize();
}
BENCHMARK(BM_RESTServerUnderLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_HttplibDefaultPoolUnderLoad(benchmark::State& ioState) {
  httplib::Server server;
  server.Get("/fast", [](const httplib::Request&, httplib::Response& oResponse) {
    oResponse.set_content("ok", "text/plain");
  });
  server.Get("/slow", [](const httplib::Request&, httplib::Response& oResponse) {
    std::this_thread::sleep_for(kSlowHandlerTime);
    oResponse.set_content("ok", "text/plain");
  });
  // As the REST server does; without it both would measure Nagle's algorithm (40 ms per request).
  server.set_tcp_nodelay(true);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  for (auto _ : ioState) {
    TLoadResult result;
    RunLoad(QStringLiteral("http://127.0.0.1:%1").arg(port), {}, result);
    ReportLoad(ioState, result);
  }
  server.stop();
  listener.join();
}
BENCHMARK(BM_HttplibDefaultPoolUnderLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A correct client beside 400 sockets that trickle their request heads (hostile::MeasureBesideTricklers).
void BM_CorrectClientBesideTricklingSockets(benchmark::State& ioState) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("config"));
  TInstanceArguments arguments;
  arguments.RootFolder = root.path();
  const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
  {
    TBaseRESTServer server(instance, QStringLiteral("RESTRemote"));
    TSimpleAuthAdministration users(server.AuthManager());
    const int user = users.SaveUser({0, QStringLiteral("bench"), {}, true, {}}, QStringLiteral("bench"));
    const QByteArray authorization = "Authorization: Bearer " + users.AddToken(user).AccessToken.toUtf8();
    server.SetOnProcessRequestAuthenticated(
        [](TRESTRequestInfo&, const TAuthInfo&, TRESTResponseInfo& oResponse) {
          oResponse.ContentText = "ok";
        });
    server.SetSettings({smHTTP, 0, 0, {}, {}, {}, QStringLiteral("127.0.0.1"), {}});
    server.SetActive(true);
    const QString url = QStringLiteral("http://127.0.0.1:%1/fast").arg(server.BoundPort());
    for (auto _ : ioState)
      hostile::MeasureBesideTricklers(ioState, server.BoundPort(), url, authorization, static_cast<int>(ioState.range(0)));
    server.SetActive(false);
  }
  instance->Finalize();
}
// The argument: how many client addresses the trickling sockets come from.
BENCHMARK(BM_CorrectClientBesideTricklingSockets)
    ->Arg(1)
    ->Arg(200)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The memory 500 failed logins with one-megabyte user names leave (hostile::MeasureFailedLogins).
void BM_FailedLoginsWithHugeNames(benchmark::State& ioState) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("config"));
  TInstanceArguments arguments;
  arguments.RootFolder = root.path();
  const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
  {
    TBaseRESTServer server(instance, QStringLiteral("RESTRemote"));
    TSimpleAuthAdministration users(server.AuthManager());
    const int user = users.SaveUser({0, QStringLiteral("bench"), {}, true, {}}, QStringLiteral("bench"));
    const QByteArray authorization = "Authorization: Bearer " + users.AddToken(user).AccessToken.toUtf8();
    server.SetOnProcessRequestAuthenticated(
        [](TRESTRequestInfo&, const TAuthInfo&, TRESTResponseInfo& oResponse) { oResponse.ContentText = "ok"; });
    server.SetSettings({smHTTP, 0, 0, {}, {}, {}, QStringLiteral("127.0.0.1"), {}});
    server.SetActive(true);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.BoundPort());
    for (auto _ : ioState) hostile::MeasureFailedLogins(ioState, base + "/auth/token", base + "/fast", authorization);
    server.SetActive(false);
  }
  instance->Finalize();
}
BENCHMARK(BM_FailedLoginsWithHugeNames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// One password login through the user store: a known user with the right and with a wrong password,
// and a user name that does not exist. Target: the three within 20 % of each other, so that the
// time does not tell which names exist.
void BM_PasswordLogin(benchmark::State& ioState) {
  QTemporaryDir root;
  TSimpleAuthManager manager(QDir(root.path()).filePath(QStringLiteral("auth.db")),
                             QStringLiteral("RESTRemote"));
  TSimpleAuthAdministration users(manager);
  users.SaveUser({0, QStringLiteral("bench"), {}, true, {}}, QStringLiteral("right"));
  const QString user = ioState.range(0) == 2 ? QStringLiteral("nobody") : QStringLiteral("bench");
  const QString password = ioState.range(0) == 0 ? QStringLiteral("right") : QStringLiteral("wrong");
  for (auto _ : ioState) {
    TAuthInfo info;
    benchmark::DoNotOptimize(manager.AuthUserEx(user, password, info));
  }
  ioState.SetLabel(ioState.range(0) == 0   ? "known user, right password"
                   : ioState.range(0) == 1 ? "known user, wrong password"
                                           : "unknown user");
}
BENCHMARK(BM_PasswordLogin)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
