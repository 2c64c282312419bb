#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A streaming server on loopback that answers its HTTP requests (listener counts, titles) only once
// the test releases them: a peer that stalls. Both kinds' listener answers are in one body.
class THeldRequestServer {
public:
  THeldRequestServer() {
    fServer.Get(".*", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
      std::unique_lock lock(fLock);
      fTargets.push_back(iRequest.target);
      fChanged.notify_all();
      fChanged.wait(lock, [this] { return fReleased; });
      oResponse.set_content("<x><CURRENTLISTENERS>3</CURRENTLISTENERS><Listeners>3</Listeners></x>", "text/xml");
    });
    fPort = fServer.bind_to_any_port("127.0.0.1");
    fThread = std::thread([this] { fServer.listen_after_bind(); });
  }
  ~THeldRequestServer() {
    Release();
    fServer.stop();
    fThread.join();
  }

  int Port() const { return fPort; }
  // Waits (a minute at most) until iCount requests have come.
  bool AwaitRequests(int iCount) {
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, std::chrono::minutes(1), [&] { return int(fTargets.size()) >= iCount; });
  }
  // The paths and queries asked for, in order.
  std::vector<std::string> Targets() {
    std::lock_guard lock(fLock);
    return fTargets;
  }
  // Answers the requests held and every later one.
  void Release() {
    std::lock_guard lock(fLock);
    fReleased = true;
    fChanged.notify_all();
  }

private:
  httplib::Server fServer;
  std::thread fThread;
  int fPort = 0;
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<std::string> fTargets;
  bool fReleased = false;
};
