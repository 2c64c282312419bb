// Requests as HTTP clients send them to the REST server: request line, headers (credentials among
// them) and body, over a loopback connection to the real server with its listener and auth manager.
// Each input is one connection: sent, half-closed, and read until the server closes it.
#include "FuzzInput.h"
#include "FuzzInstance.h"

#include "modules/REST/TBaseRESTServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int FuzzServerPort() {
  static const int port = [] {
    static TBaseRESTServer server(FuzzInstance(), QStringLiteral("fuzz"));
    TRESTServerSettings settings;
    settings.BindAddress = QStringLiteral("127.0.0.1");
    server.SetSettings(settings);
    server.SetOnProcessRequestAuthenticated(
        [](TRESTRequestInfo&, const TAuthInfo&, TRESTResponseInfo& oResponse) { oResponse.ResponseNo = 200; });
    server.SetActive(true);
    return server.BoundPort();
  }();
  return port;
}

// libFuzzer's timeout alarm interrupts system calls now and then: each call here carries on.
void ConnectOrTrap(int iConnection, int iPort) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(iConnection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return;
  // An interrupted connect goes on in the background: wait until it has ended, then ask how.
  if (errno == EINTR) {
    pollfd ready{iConnection, POLLOUT, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(iConnection, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return;
    errno = error;
  }
  std::perror("fuzz_rest_request: connect");
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
  ConnectOrTrap(connection, FuzzServerPort());
  // The server may close early (a head it refuses): what it did not take is of no interest.
  for (std::size_t sent = 0; sent < iSize;) {
    const ssize_t written = ::send(connection, iData + sent, iSize - sent, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    sent += std::size_t(written);
  }
  ::shutdown(connection, SHUT_WR);
  char answer[4096];
  for (;;) {
    const ssize_t read = ::recv(connection, answer, sizeof(answer), 0);
    if (read > 0 || (read < 0 && errno == EINTR)) continue;
    break;
  }
  // Our half-close made this side the first to close, so each connection would otherwise wait in
  // TIME_WAIT for a minute holding its port: at over 500 inputs a second, the loopback's ephemeral
  // ports run out and connect() fails. Everything has been read, so a reset loses nothing.
  const linger resetOnClose{1, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof(resetOnClose));
  ::close(connection);
  return 0;
}
