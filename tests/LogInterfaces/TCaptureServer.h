#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// One request as the server saw it.
struct TCapturedRequest {
  QString Method;
  // Path and query exactly as sent.
  QString Target;
  QByteArray ContentType;
  QByteArray Authorization;
  QByteArray Body;
  // The fields of a multipart body: name, content type and value.
  QList<QStringList> Parts;
};

// An HTTP server on loopback that records every request and answers with the status it is given.
class TCaptureServer {
public:
  TCaptureServer();
  ~TCaptureServer();

  int Port() const { return fPort; }
  QString URL(const QString& iPath) const;
  void SetStatus(int iStatus);
  // Waits (real time, at most a minute) until iCount requests have come; all of them so far.
  std::vector<TCapturedRequest> WaitForRequests(std::size_t iCount);
  std::vector<TCapturedRequest> Requests();

private:
  std::unique_ptr<httplib::Server> fServer;
  std::thread fThread;
  int fPort = 0;
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::vector<TCapturedRequest> fRequests;
  int fStatus = 200;
};
