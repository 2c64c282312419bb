#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Calls a function when a deadline passes unless the deadline was withdrawn first: the engines'
// call budgets. One thread for the process, started with the first deadline; it sleeps until the
// earliest one. Expiry functions run on that thread and must be short.
class TScriptWatchdog {
public:
  using TTicket = std::uint64_t;
  using TTime = std::chrono::steady_clock::time_point;

  static TScriptWatchdog& Instance();
  ~TScriptWatchdog();

  TTicket Watch(TTime iDeadline, std::function<void()> iOnExpiry);
  // After it returns, the ticket's function neither runs nor will run.
  void Withdraw(TTicket iTicket);

private:
  TScriptWatchdog() = default;
  void Run();

  struct TWatch {
    TTime Deadline;
    std::function<void()> OnExpiry;
  };
  std::mutex fLock;
  std::condition_variable fChanged;
  std::map<TTicket, TWatch> fWatches;
  TTicket fNextTicket = 1;
  TTicket fExpiring = 0;  // the ticket whose function runs now
  bool fEnding = false;
  std::thread fThread;
};
