#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// An Icecast-like HTTP server on loopback for the network stream tests: every path serves the same
// endless stream (the audio bytes over and over, as fast as the client takes them) with ICY
// metadata every Interval bytes when the client asks for it; a path ending in ".pls" serves a
// playlist naming "/stream" ("/big.pls" one of more than 70 KiB). The test can drop every connection and refuse new ones.
class TIcyTestServer {
public:
  static constexpr int kInterval = 8192;

  // iTitle gives the title of the iBlock-th metadata block of a connection.
  TIcyTestServer(QByteArray iAudio, std::function<QByteArray(int iBlock)> iTitle);
  ~TIcyTestServer();

  int Port() const { return fPort; }
  QByteArray URL(const QByteArray& iPath) const;
  // Connections accepted so far (refused ones included).
  int Connections() const { return fConnections.load(); }
  // Closes every open connection; with Refuse, new ones are closed right after their request.
  void DropConnections();
  void SetRefusing(bool iRefuse) { fRefusing.store(iRefuse); }
  // Answers with the status line of a Shoutcast server ("ICY 200 OK") instead of HTTP's.
  void SetShoutcastStatus(bool iShoutcast) { fShoutcast.store(iShoutcast); }
  // Sends the stream one byte every 100 ms of real time, as a server that barely keeps up.
  void SetTrickling(bool iTrickle) { fTrickling.store(iTrickle); }
  // Sends a block every 250 ms of real time (32 KiB/s, twice a 128 kbit/s stream), as a live
  // source does, so that little is in flight when the connections drop.
  void SetPaced(bool iPaced) { fPaced.store(iPaced); }
  // The request head of the last connection.
  QByteArray LastRequest() const;

private:
  void Accept();
  void Serve(int iSocket);

  const QByteArray fAudio;
  const std::function<QByteArray(int)> fTitle;
  int fListener = -1;
  int fPort = 0;
  std::atomic<bool> fStopping{false};
  std::atomic<bool> fRefusing{false};
  std::atomic<bool> fShoutcast{false};
  std::atomic<bool> fTrickling{false};
  std::atomic<bool> fPaced{false};
  std::atomic<int> fConnections{0};
  mutable std::mutex fLock;
  std::vector<int> fOpen;
  std::vector<std::thread> fThreads;
  QByteArray fLastRequest;
  std::thread fAcceptor;
};
