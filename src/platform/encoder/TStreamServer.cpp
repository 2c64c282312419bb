#include "platform/encoder/TStreamServer.h"

#include "Classes/Base/OSUtils.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

struct TStreamServer::TImpl {
  QByteArray ContentType;
  std::size_t Capacity;
  std::size_t Burst;
  httplib::Server Server;
  std::thread Acceptor;
  int Port = 0;

  mutable std::mutex Lock;
  std::condition_variable Arrived;
  std::vector<char> Ring;
  std::uint64_t Written = 0;
  bool Stopping = false;
  std::atomic<int> Listeners{0};

  // Copies the bytes from iPosition on into oData; false when the listener fell a ring behind or
  // the server stops.
  bool Take(std::uint64_t& ioPosition, std::vector<char>& oData) {
    std::unique_lock lock(Lock);
    Arrived.wait_for(lock, std::chrono::seconds(1), [&] { return Stopping || Written > ioPosition; });
    if (Stopping || Written - ioPosition > Capacity) return false;
    oData.resize(std::size_t(Written - ioPosition));
    for (std::size_t i = 0; i < oData.size(); ++i) oData[i] = Ring[(ioPosition + i) % Capacity];
    ioPosition = Written;
    return true;
  }
};

TStreamServer::TStreamServer(QByteArray iContentType, int iBufferBytes, int iBurstBytes)
    : fImpl(std::make_shared<TImpl>()) {
  fImpl->ContentType = std::move(iContentType);
  fImpl->Capacity = std::size_t(std::max(iBufferBytes, 1));
  fImpl->Burst = std::size_t(std::clamp(iBurstBytes, 0, iBufferBytes));
  fImpl->Ring.resize(fImpl->Capacity);
  // The listener's thread serves its listener; the impl outlives every handler (Stop joins them).
  TImpl* impl = fImpl.get();
  fImpl->Server.Get(".*", [impl](const httplib::Request&, httplib::Response& oResponse) {
    std::uint64_t position;
    {
      std::lock_guard lock(impl->Lock);
      position = impl->Written - std::min<std::uint64_t>(impl->Written, impl->Burst);
    }
    impl->Listeners.fetch_add(1);
    oResponse.set_header("Cache-Control", "no-cache");
    oResponse.set_content_provider(
        impl->ContentType.toStdString(),
        [impl, position, data = std::vector<char>()](std::size_t, httplib::DataSink& ioSink) mutable {
          if (!impl->Take(position, data)) return false;
          return data.empty() || ioSink.write(data.data(), data.size());
        },
        [impl](bool) { impl->Listeners.fetch_sub(1); });
  });
}

TStreamServer::~TStreamServer() {
  Stop();
}

bool TStreamServer::Listen(const QString& iAddress, int iPort, QString& oError) {
  const std::string address = iAddress.isEmpty() ? std::string("0.0.0.0") : iAddress.toStdString();
  // Without the library's SO_REUSEPORT: a second server on a port in use must fail, not share it.
  fImpl->Server.set_socket_options([](socket_t iSocket) {
    int on = 1;
    ::setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  });
  errno = 0;
  const int port = iPort == 0 ? fImpl->Server.bind_to_any_port(address)
                              : (fImpl->Server.bind_to_port(address, iPort) ? iPort : -1);
  if (port <= 0) {
    oError = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EADDRINUSE));
    return false;
  }
  fImpl->Port = port;
  fImpl->Acceptor = std::thread([impl = fImpl] {
    SetCurrentThreadName(QStringLiteral("EncoderStreamServer"));
    impl->Server.listen_after_bind();
  });
  return true;
}

int TStreamServer::Port() const {
  return fImpl->Port;
}

int TStreamServer::Push(const char* iData, std::size_t iBytes) {
  {
    std::lock_guard lock(fImpl->Lock);
    for (std::size_t i = 0; i < iBytes; ++i) fImpl->Ring[(fImpl->Written + i) % fImpl->Capacity] = iData[i];
    fImpl->Written += iBytes;
  }
  fImpl->Arrived.notify_all();
  return 0;
}

int TStreamServer::ListenerCount() const {
  return fImpl->Listeners.load();
}

void TStreamServer::Stop() {
  {
    std::lock_guard lock(fImpl->Lock);
    fImpl->Stopping = true;
  }
  fImpl->Arrived.notify_all();
  fImpl->Server.stop();
  if (fImpl->Acceptor.joinable()) fImpl->Acceptor.join();
}
