#include "support/LoopbackPorts.h"

#include <QFile>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>

namespace {

// The first port the kernel hands out to sockets that connect without binding.
int FirstEphemeralPort() {
  QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
  bool ok = false;
  const int first =
      range.open(QIODevice::ReadOnly) ? QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toInt(&ok) : 0;
  return ok && first > 2048 ? first : 32768;
}

bool Bindable(int iPort) {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(std::uint16_t(iPort));
  const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return bound;
}

}  // namespace

int FreeLoopbackPort() {
  // Below the ephemeral range: a port from the kernel's own choice could be taken by any of the
  // thousands of client sockets the suite's tests open (each gets an ephemeral port) before the
  // test's server binds it. A port is handed out once per process; other processes pick at random.
  static std::mutex mutex;
  static std::set<int> handedOut;
  static std::mt19937 random(std::random_device{}());
  const std::lock_guard lock(mutex);
  const int last = FirstEphemeralPort() - 1;
  const int first = std::max(1024, last - 12000);
  std::uniform_int_distribution<int> pick(first, last);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int port = pick(random);
    if (handedOut.count(port) == 0 && Bindable(port)) {
      handedOut.insert(port);
      return port;
    }
  }
  return 0;
}

bool Listening(int iPort) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(std::uint16_t(iPort));
  bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  // With nobody on the port, the kernel may give the probe that very port as its own and connect it
  // to itself (a TCP simultaneous open): that is not a listener.
  sockaddr_in own{};
  socklen_t length = sizeof(own);
  if (connected && ::getsockname(probe, reinterpret_cast<sockaddr*>(&own), &length) == 0 &&
      own.sin_port == address.sin_port)
    connected = false;
  ::close(probe);
  return connected;
}

