/*
 * Runs an httplib server on its own thread and keeps a copy of each GET or POST it handles. The
 * handler runs on the server's threads while the test reads from its own, so fRequests and fStatus
 * are touched only under fMutex, and fArrived wakes a waiting test.
 */
#include "TCaptureServer.h"

#include <httplib.h>

#include <chrono>

TCaptureServer::TCaptureServer() : fServer(std::make_unique<httplib::Server>()) {
  const auto capture = [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    TCapturedRequest request;
    request.Method = QString::fromStdString(iRequest.method);
    request.Target = QString::fromStdString(iRequest.target);
    request.ContentType = QByteArray::fromStdString(iRequest.get_header_value("Content-Type"));
    request.Authorization = QByteArray::fromStdString(iRequest.get_header_value("Authorization"));
    request.Body = QByteArray::fromStdString(iRequest.body);
    // The files are a multimap keyed by field name, so Parts is in name order, not in the order
    // sent.
    for (const auto& [name, part] : iRequest.files)
      request.Parts.append({QString::fromStdString(part.name), QString::fromStdString(part.content_type),
                            QString::fromStdString(part.content)});
    std::lock_guard lock(fMutex);
    fRequests.push_back(std::move(request));
    oResponse.status = fStatus;
    oResponse.set_content("ok", "text/plain");
    fArrived.notify_all();
  };
  fServer->Get(".*", capture);
  fServer->Post(".*", capture);
  // Binding before the thread starts means that fPort, and with it URL(), is valid as soon as the
  // constructor returns.
  fPort = fServer->bind_to_any_port("127.0.0.1");
  fThread = std::thread([this] { fServer->listen_after_bind(); });
}

TCaptureServer::~TCaptureServer() {
  // stop() makes listen_after_bind() return; without it join() would wait forever.
  fServer->stop();
  fThread.join();
}

QString TCaptureServer::URL(const QString& iPath) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(fPort).arg(iPath);
}

void TCaptureServer::SetStatus(int iStatus) {
  std::lock_guard lock(fMutex);
  fStatus = iStatus;
}

std::vector<TCapturedRequest> TCaptureServer::WaitForRequests(std::size_t iCount) {
  std::unique_lock lock(fMutex);
  // The predicate covers requests that came before the call. A timeout is not reported, so callers
  // must check the size of the result.
  fArrived.wait_for(lock, std::chrono::minutes(1), [&] { return fRequests.size() >= iCount; });
  return fRequests;
}

std::vector<TCapturedRequest> TCaptureServer::Requests() {
  std::lock_guard lock(fMutex);
  return fRequests;
}
