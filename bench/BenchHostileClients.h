#pragma once

// Hostile clients of an HTTP server on loopback and what a correct client gets beside them, shared
// by the benchmarks of the REST remote and the database server: sockets that trickle their request
// heads from one or many 127.0.0.x addresses, and password logins with one-megabyte user names.

#include "BenchProcessStat.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <malloc.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostile {

using TClock = std::chrono::steady_clock;

constexpr int kTricklingSockets = 400;
constexpr int kCorrectRequests = 200;
constexpr int kHugeNameLogins = 500;

// Twice TREVALON_BENCH_SECONDS (10).
inline int TrickleRunSeconds() {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  return 2 * (seconds ? std::max(1, std::atoi(seconds)) : 10);
}

inline size_t Discard(char*, size_t iSize, size_t iCount, void*) {
  return iSize * iCount;
}

// A socket that does not block, from iSource to the loopback port; -1 when it could not connect.
inline int ConnectFrom(int iPort, const QByteArray& iSource) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, iSource.constData(), &source.sin_addr);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<std::uint16_t>(iPort));
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
      ::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    return socket;
  }
  ::close(socket);
  return -1;
}

struct TTrickleResult {
  long Connections = 0;
  long CutOff = 0;
  long Refused = 0;
};

// Keeps kTricklingSockets open until iStop, from iAddresses addresses (127.0.0.2 and up), each
// sending one more header byte every 200 ms and reconnecting when the server cuts it off or
// answers 503.
inline void Trickle(int iPort, int iAddresses, const std::atomic<bool>& iStop, TTrickleResult& oResult) {
  struct TTrickler {
    QByteArray Source;
    int Socket = -1;
    bool Answered = false;
  };
  std::vector<TTrickler> tricklers(kTricklingSockets);
  for (int i = 0; i < kTricklingSockets; ++i)
    tricklers[i].Source = "127.0.0." + QByteArray::number(2 + i % iAddresses);
  while (!iStop) {
    for (TTrickler& trickler : tricklers) {
      if (trickler.Socket < 0) {
        trickler.Socket = ConnectFrom(iPort, trickler.Source);
        trickler.Answered = false;
        if (trickler.Socket < 0) continue;
        ++oResult.Connections;
        const QByteArray start = "GET /slow HTTP/1.1\r\nHost: bench\r\nX-Trickle: ";
        [[maybe_unused]] const ssize_t sent = ::send(trickler.Socket, start.constData(), start.size(), MSG_NOSIGNAL);
      }
      char answer[256];
      const ssize_t received = ::recv(trickler.Socket, answer, sizeof answer, 0);
      if (received > 0 && !trickler.Answered) {
        trickler.Answered = true;
        ++(QByteArray(answer, received).startsWith("HTTP/1.1 503") ? oResult.Refused : oResult.CutOff);
      }
      const bool closed = received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                          ::send(trickler.Socket, "x", 1, MSG_NOSIGNAL) < 0;
      if (closed) {
        if (!trickler.Answered) ++oResult.CutOff;
        ::close(trickler.Socket);
        trickler.Socket = -1;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (const TTrickler& trickler : tricklers)
    if (trickler.Socket >= 0) ::close(trickler.Socket);
}

struct TCorrectResult {
  // Of the requests made, sorted.
  std::vector<double> Milliseconds;
  long Failed = 0;
  long Refused = 0;
};

// Up to kCorrectRequests GET requests on fresh connections, iPause apart, none started after iUntil.
inline TCorrectResult CorrectRequests(const QString& iURL, const QByteArray& iAuthorization,
                                      std::chrono::milliseconds iPause, TClock::time_point iUntil) {
  CURL* curl = curl_easy_init();
  const QByteArray url = iURL.toUtf8();
  curl_slist* headers = curl_slist_append(nullptr, iAuthorization.constData());
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  TCorrectResult result;
  for (int i = 0; i < kCorrectRequests && TClock::now() < iUntil; ++i) {
    const auto started = TClock::now();
    long status = 0;
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.Milliseconds.push_back(std::chrono::duration<double, std::milli>(TClock::now() - started).count());
    if (code != CURLE_OK || status != 200) ++result.Failed;
    if (status == 503) ++result.Refused;
    std::this_thread::sleep_for(iPause);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  std::sort(result.Milliseconds.begin(), result.Milliseconds.end());
  return result;
}

// Rounded up, so that the p99 of a few requests is their slowest, not their fastest.
inline double Quantile(const std::vector<double>& iSorted, double iQuantile) {
  return iSorted.empty() ? 0.0 : iSorted[static_cast<std::size_t>(std::ceil(iQuantile * double(iSorted.size() - 1)))];
}

// The correct client's requests to iURL alone, then beside kTricklingSockets from iAddresses
// addresses for TrickleRunSeconds (one every 100 ms at the default). Counters: its latency alone
// (idle_p50_ms, idle_p99_ms, idle_failed) and beside them (requests, p50_ms, p99_ms, max_ms,
// failed, refused_503), p99_ratio (p99 beside them over p99 alone; target at most 2), and the
// tricklers' connections, how many the server cut off and how many it answered 503.
inline void MeasureBesideTricklers(benchmark::State& ioState, int iPort, const QString& iURL,
                                   const QByteArray& iAuthorization, int iAddresses) {
  const TCorrectResult idle = CorrectRequests(iURL, iAuthorization, std::chrono::milliseconds(0), TClock::time_point::max());
  std::atomic<bool> stop{false};
  TTrickleResult trickled;
  std::thread tricklers([&] { Trickle(iPort, iAddresses, stop, trickled); });
  // The tricklers take their places first.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const TCorrectResult beside =
      CorrectRequests(iURL, iAuthorization, std::chrono::milliseconds(TrickleRunSeconds() * 1000 / kCorrectRequests),
                      TClock::now() + std::chrono::seconds(TrickleRunSeconds()));
  stop = true;
  tricklers.join();
  ioState.counters["idle_p50_ms"] = Quantile(idle.Milliseconds, 0.5);
  ioState.counters["idle_p99_ms"] = Quantile(idle.Milliseconds, 0.99);
  ioState.counters["idle_failed"] = static_cast<double>(idle.Failed);
  ioState.counters["requests"] = static_cast<double>(beside.Milliseconds.size());
  ioState.counters["p50_ms"] = Quantile(beside.Milliseconds, 0.5);
  ioState.counters["p99_ms"] = Quantile(beside.Milliseconds, 0.99);
  ioState.counters["max_ms"] = Quantile(beside.Milliseconds, 1.0);
  ioState.counters["p99_ratio"] = Quantile(beside.Milliseconds, 0.99) / std::max(0.001, Quantile(idle.Milliseconds, 0.99));
  ioState.counters["failed"] = static_cast<double>(beside.Failed);
  ioState.counters["refused_503"] = static_cast<double>(beside.Refused);
  ioState.counters["trickle_conns"] = static_cast<double>(trickled.Connections);
  ioState.counters["trickle_cut"] = static_cast<double>(trickled.CutOff);
  ioState.counters["trickle_503"] = static_cast<double>(trickled.Refused);
}

// A password login with a wrong password as a form post to iURL on a fresh connection; the status
// (0 without an answer).
inline long WrongLogin(const QByteArray& iURL, const QByteArray& iName) {
  CURL* curl = curl_easy_init();
  const QByteArray body = "grant_type=password&password=wrong&username=" + iName;
  curl_easy_setopt(curl, CURLOPT_URL, iURL.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return status;
}

// kHugeNameLogins logins to iLoginURL with a user name of one megabyte each (a new name every time,
// so each is a failure of its own) from one address, then correct requests to iCorrectURL for a
// second. Counters: resident memory before and after (rss_start_mb, rss_after_mb, rss_growth_mb;
// target: growth within 20; rss_trimmed_mb after the allocator gave back what it kept free), the answers (answered_4xx: a client error, as a failed login is;
// answered_other: anything else, no answer included) and the correct client's failures
// (correct_failed).
inline void MeasureFailedLogins(benchmark::State& ioState, const QString& iLoginURL, const QString& iCorrectURL,
                                const QByteArray& iAuthorization) {
  const QByteArray url = iLoginURL.toUtf8();
  // One login first, so that what the server keeps anyway (its pools, the store's cache) is counted
  // in the start.
  WrongLogin(url, "warmup");
  const double start = ResidentMegabytes();
  long refused = 0;
  long other = 0;
  for (int i = 0; i < kHugeNameLogins; ++i) {
    QByteArray name(1 << 20, 'a');
    name.replace(0, 8, QByteArray::number(10000000 + i));
    const long status = WrongLogin(url, name);
    ++(status >= 400 && status < 500 ? refused : other);
  }
  const double after = ResidentMegabytes();
  // What the allocator kept for its threads' arenas, given back: the rest is held by someone.
  ::malloc_trim(0);
  const double trimmed = ResidentMegabytes();
  const TCorrectResult correct = CorrectRequests(iCorrectURL, iAuthorization, std::chrono::milliseconds(0),
                                                 TClock::now() + std::chrono::seconds(1));
  ioState.counters["rss_start_mb"] = start;
  ioState.counters["rss_after_mb"] = after;
  ioState.counters["rss_growth_mb"] = after - start;
  ioState.counters["rss_trimmed_mb"] = trimmed;
  ioState.counters["answered_4xx"] = static_cast<double>(refused);
  ioState.counters["answered_other"] = static_cast<double>(other);
  ioState.counters["correct_failed"] = static_cast<double>(correct.Failed);
}

}  // namespace hostile
