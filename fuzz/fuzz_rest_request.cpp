// Requests as HTTP clients send them to the REST server: request line, headers (credentials among
// them) and body, over a loopback connection to the real server with its listener and auth manager.
// Each input is one connection: sent, half-closed, and read until the server closes it.
#include "FuzzInput.h"
#include "FuzzInstance.h"

#include "modules/REST/TBaseRESTServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const int port = FuzzServerPort();
  const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) __builtin_trap();
  // The server may close early (a head it refuses): what it did not take is of no interest.
  for (std::size_t sent = 0; sent < iSize;) {
    const ssize_t written = ::send(connection, iData + sent, iSize - sent, MSG_NOSIGNAL);
    if (written <= 0) break;
    sent += std::size_t(written);
  }
  ::shutdown(connection, SHUT_WR);
  char answer[4096];
  while (::recv(connection, answer, sizeof(answer), 0) > 0) {
  }
  ::close(connection);
  return 0;
}
