#pragma once

#include "modules/REST/TRESTConnectionLimits.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The threads that serve a REST listener's connections: every admitted connection gets a thread
// of its own, started on demand and kept for the next connection, so a handler that blocks (a
// command text with a pause, a database request) holds only its own connection. At most
// MaxConnectionThreads run at once and MaxWaitingConnections wait beyond them in arrival order;
// a connection that would have to wait first asks a connection idling between keep-alive requests
// to close, or else cuts off the connection that has been reading its request the longest (a slow
// or hostile client: a correct one sends its request at once) once it read for SlowReaderMSecs,
// or at once when no place to wait is left; the new connection takes its thread. So slow clients
// cannot shut the others out. Threads are named iName and run at the lowest priority.
class TRESTConnectionPool {
public:
  // iReceived: what was read of the connection before it was admitted.
  using TServe = std::function<void(int iSocket, const QByteArray& iReceived)>;

  TRESTConnectionPool(const QString& iName, const TRESTConnectionLimits& iLimits, TServe iServe);
  ~TRESTConnectionPool();
  TRESTConnectionPool(const TRESTConnectionPool&) = delete;
  TRESTConnectionPool& operator=(const TRESTConnectionPool&) = delete;

  // Counts a new connection of iAddress as open; false when its address already has
  // MaxConnectionsPerAddress open (or the pool shuts down): the caller answers and closes it.
  bool Reserve(const std::string& iAddress);
  // A connection counted by Reserve closed before it was admitted.
  void Release(const std::string& iAddress);
  // Takes a connection counted by Reserve, with what was read of it (iReceived), to be served by
  // iServe on a pool thread. False when no thread, no place to wait and no idle keep-alive
  // connection is left (or the pool shuts down): the caller releases, answers and closes it.
  bool Admit(int iSocket, const std::string& iAddress, const QByteArray& iReceived = {});
  // Lets the threads finish the connections they have and the waiting ones, and joins them.
  void Shutdown();

  // Called by the connection on a pool thread: whether it now idles between keep-alive requests,
  // and whether the pool needs its thread back (it then closes instead of waiting on).
  void SetKeepAliveIdle(bool iIdle);
  bool YieldRequested() const;
  // Called by the connection on a pool thread: whether it now reads a request (its head, or a body
  // read before the handler), which makes it one that a new connection may displace.
  void SetReadingRequest(bool iReading);

private:
  struct TWaiting {
    int Socket;
    std::string Address;
    QByteArray Received;
  };
  struct TThreadSlot {
    std::atomic<bool> YieldRequested{false};
    bool KeepAliveIdle = false;
    // The connection served, and since when it reads its request (unset when it does not).
    int Socket = -1;
    std::optional<std::chrono::steady_clock::time_point> ReadingSince;
  };

  void Serve(TThreadSlot& ioSlot);
  void AskIdleKeepAliveToYield();
  // Cuts off the connection reading its request the longest when it has read for at least
  // iReadFor; false when none has.
  bool CutOffSlowestReader(std::chrono::milliseconds iReadFor);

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
  // Threads started that have not yet run.
  std::size_t fStartingThreads = 0;
  bool fShutdown = false;

  static thread_local TThreadSlot* sCurrentSlot;
};
