#pragma once

// What the fake console libraries share: their call file and the event file whose lines they
// fire from a thread of their own, as the real libraries call back on theirs.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Appends the line to the file named by the environment variable (nothing without it).
inline void AppendCallLine(const char* iVariable, const std::string& iLine) {
  static std::mutex mutex;
  const char* path = std::getenv(iVariable);
  if (!path) return;
  std::lock_guard lock(mutex);
  std::ofstream(path, std::ios::app) << iLine << '\n' << std::flush;
}

// Hands each line of the file named by the environment variable to the handler, also the lines
// appended later, until stopped. Started again on the same file, it goes on where it stopped, as a
// console reports each change once.
class TEventFileFollower {
public:
  ~TEventFileFollower() { Stop(); }
  void Start(const char* iVariable, std::function<void(const std::string&)> iHandler) {
    Stop();
    const char* path = std::getenv(iVariable);
    if (!path) return;
    if (fPath != path) {
      fPath = path;
      fDone = 0;
      fPending.clear();
    }
    fStop = false;
    fThread = std::thread([this, handler = std::move(iHandler)] { Follow(handler); });
  }
  // Not from the handler itself.
  void Stop() {
    fStop = true;
    if (fThread.joinable() && fThread.get_id() != std::this_thread::get_id()) fThread.join();
  }

private:
  void Follow(const std::function<void(const std::string&)>& iHandler) {
    std::streamoff& done = fDone;
    std::string& pending = fPending;
    while (!fStop) {
      std::ifstream file(fPath, std::ios::binary);
      file.seekg(done);
      bool any = false;
      for (char c; file.get(c);) {
        ++done;
        any = true;
        if (c != '\n') {
          pending += c;
          continue;
        }
        iHandler(pending);
        pending.clear();
      }
      // A fake's own polling: the tests themselves wait for states, never for time.
      if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string fPath;
  std::streamoff fDone = 0;
  std::string fPending;
  std::atomic<bool> fStop{true};
  std::thread fThread;
};
