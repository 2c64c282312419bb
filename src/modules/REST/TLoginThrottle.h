#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <mutex>

// Failed logins counted per user name and client address on the process clock: a pair that failed
// kMaxFailures times within kWindowMSecs must wait until the oldest of those failures is
// kWindowMSecs old. Thread-safe. What it keeps of a client is bounded whatever the client sends:
// the name is kept as a digest, failures older than the window are dropped at least once per
// window, and at most kMaxKeys pairs are remembered.
class TLoginThrottle {
public:
  static constexpr int kMaxFailures = 5;
  static constexpr std::int64_t kWindowMSecs = 60'000;
  static constexpr int kMaxKeys = 10'000;

  // Milliseconds until the user may try again from the address; 0 when it may try now.
  std::int64_t RetryAfter(const QString& iUser, const QString& iAddress);
  void RecordFailure(const QString& iUser, const QString& iAddress);
  // The pairs remembered now.
  int KeyCount();

private:
  static QByteArray Key(const QString& iUser, const QString& iAddress);
  // Drops the failures older than the window, and pairs left without failures.
  void Prune(std::int64_t iNow);

  std::mutex fMutex;
  QHash<QByteArray, std::deque<std::int64_t>> fFailures;
  std::int64_t fLastPrune = 0;
};
