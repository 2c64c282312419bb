#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

// The threads that serve a REST listener's connections: every accepted connection gets a thread
// of its own, started on demand and kept for the next connection, so a handler that blocks (a
// command text with a pause, a database request) holds only its own connection. At most
// iMaxThreads run at once; up to iMaxWaiting connections beyond wait in arrival order until a
// thread is free, and further ones are refused: run at once as refused, which closes them (so a
// flood of connections cannot use up the process's file handles). Threads are named iName and run
// at the lowest priority.
class TRESTConnectionPool : public httplib::TaskQueue {
public:
  TRESTConnectionPool(const QString& iName, std::size_t iMaxThreads, std::size_t iMaxWaiting);
  ~TRESTConnectionPool() override;

  void enqueue(std::function<void()> iConnection) override;
  // Whether the connection that the calling thread runs is one the pool refused.
  static bool Refusing() { return sRefusing; }
  // Lets the threads finish the connections they have and the waiting ones, and joins them.
  void shutdown() override;

private:
  void Serve();

  const QString fName;
  const std::size_t fMaxThreads;
  const std::size_t fMaxWaiting;
  std::mutex fMutex;
  std::condition_variable fWork;
  std::deque<std::function<void()>> fConnections;
  std::vector<std::thread> fThreads;
  std::size_t fIdleThreads = 0;
  bool fShutdown = false;

  static thread_local bool sRefusing;
};
