#pragma once

#include "modules/REST/TRESTConnectionLimits.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The threads that serve a REST listener's connections: every admitted connection gets a thread
// of its own, started on demand and kept for the next connection, so a handler that blocks (a
// command text with a pause, a database request) holds only its own connection. At most
// MaxConnectionThreads run at once and MaxWaitingConnections wait beyond them in arrival order;
// a connection that would have to wait first asks a connection idling between keep-alive requests
// to close. Threads are named iName and run at the lowest priority.
class TRESTConnectionPool {
public:
  using TServe = std::function<void(int iSocket)>;

  TRESTConnectionPool(const QString& iName, const TRESTConnectionLimits& iLimits, TServe iServe);
  ~TRESTConnectionPool();
  TRESTConnectionPool(const TRESTConnectionPool&) = delete;
  TRESTConnectionPool& operator=(const TRESTConnectionPool&) = delete;

  // Takes an accepted connection from iAddress, to be served by iServe on a pool thread. False
  // when its address already has MaxConnectionsPerAddress open, or when no thread, no place to
  // wait and no idle keep-alive connection is left: the caller answers and closes it.
  bool Admit(int iSocket, const std::string& iAddress);
  // Lets the threads finish the connections they have and the waiting ones, and joins them.
  void Shutdown();

  // Called by the connection on a pool thread: whether it now idles between keep-alive requests,
  // and whether the pool needs its thread back (it then closes instead of waiting on).
  void SetKeepAliveIdle(bool iIdle);
  bool YieldRequested() const;

private:
  struct TWaiting {
    int Socket;
    std::string Address;
  };
  struct TThreadSlot {
    std::atomic<bool> YieldRequested{false};
    bool KeepAliveIdle = false;
  };

  void Serve(TThreadSlot& ioSlot);
  void AskIdleKeepAliveToYield();

  const QString fName;
  const TRESTConnectionLimits fLimits;
  const TServe fServe;
  std::mutex fMutex;
  std::condition_variable fWork;
  std::deque<TWaiting> fWaiting;
  std::map<std::string, std::size_t> fOpenPerAddress;
  std::list<TThreadSlot> fSlots;
  std::vector<std::thread> fThreads;
  std::size_t fIdleThreads = 0;
  bool fShutdown = false;

  static thread_local TThreadSlot* sCurrentSlot;
};
