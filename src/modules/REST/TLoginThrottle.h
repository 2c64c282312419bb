#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <mutex>

// Failed logins counted per client address on the process clock: an address that failed
// kMaxFailures times within kWindowMSecs must wait until the oldest of those failures is
// kWindowMSecs old. Thread-safe; remembers at most kMaxAddresses addresses.
class TLoginThrottle {
public:
  static constexpr int kMaxFailures = 5;
  static constexpr std::int64_t kWindowMSecs = 60'000;
  static constexpr int kMaxAddresses = 10'000;

  // Milliseconds until the address may try again; 0 when it may try now.
  std::int64_t RetryAfter(const QString& iAddress);
  void RecordFailure(const QString& iAddress);

private:
  // Drops the failures older than the window, and addresses left without failures.
  void Prune(std::int64_t iNow);

  std::mutex fMutex;
  QHash<QString, std::deque<std::int64_t>> fFailures;
};
