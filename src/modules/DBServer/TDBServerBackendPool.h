#pragma once

#include "DB/IDBBackend.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>


// The idle back ends of a database server, first in first out: a request takes the oldest one
// whose connection is alive (dropping dead ones) or has a new one made, and gives it back
// afterwards while fewer than the limit wait.
class TDBServerBackendPool {
public:
  using TCreateBackend = std::function<Ref<IDBBackend>()>;

  explicit TDBServerBackendPool(TCreateBackend iCreate) : fCreate(std::move(iCreate)) {}

  Ref<IDBBackend> Take();
  // Keeps the back end for the next request when fewer than iMaxCached wait; drops it otherwise.
  void Return(const Ref<IDBBackend>& iBackend, int iMaxCached);
  void Clear();
  // How many requests found no idle back end and made a new one.
  int Misses() const { return fMisses.load(); }

private:
  const TCreateBackend fCreate;
  std::mutex fMutex;
  std::deque<Ref<IDBBackend>> fIdle;
  std::atomic<int> fMisses{0};
};
