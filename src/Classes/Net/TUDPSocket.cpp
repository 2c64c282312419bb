/*
 * Receives and sends IPv4 datagrams on one bound socket, with a reader thread that waits on the
 * socket and on an event descriptor at once. Open prepares both descriptors and starts the reader
 * last; Close signals the event, waits for the reader and only then closes them. SendTo uses the
 * bound socket, so answers come back to its port, while SendDatagram makes a socket for a single
 * send. Both go through SendFrom, which resolves the host and turns failures into ENetError.
 */
#include "Classes/Net/TUDPSocket.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Net/ENetError.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The largest UDP payload over IPv4.
constexpr int kMaxDatagram = 65507;

QString SystemErrorText(int iError) {
  return QString::fromLocal8Bit(std::strerror(iError));
}

// Needed before the casts to 16 bits, where 65536 would silently become 0. Port 0 passes, since
// Open uses it for a free port.
void CheckPort(int iPort) {
  if (iPort < 0 || iPort > 65535)
    throw ERangeError(FormatText(Translate("Port %d is out of range (0 to 65535)"), {iPort}));
}

sockaddr_in ResolveIPv4(const QByteArray& iHost, int iPort) {
  CheckPort(iPort);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(iPort));
  // A numeric address is done here without a name lookup.
  if (::inet_pton(AF_INET, iHost.constData(), &address.sin_addr) == 1) return address;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // An empty name is refused without asking the resolver. Of several addresses found, the first is
  // used.
  const int result = iHost.isEmpty() ? EAI_NONAME : ::getaddrinfo(iHost.constData(), nullptr, &hints, &found);
  if (result != 0 || !found)
    throw ENetError(FormatText(Translate("Cannot resolve host %s: %s"),
                               {QString::fromUtf8(iHost), QString::fromLocal8Bit(::gai_strerror(result))}));
  address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return address;
}

int NewDatagramSocket() {
  const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) throw ENetError(FormatText(Translate("Cannot create socket: %s"), {SystemErrorText(errno)}));
  // Without this option the system refuses to send to a broadcast address.
  const int on = 1;
  ::setsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
  return descriptor;
}

void SendFrom(int iSocket, const QByteArray& iHost, int iPort, const QByteArray& iDatagram, int iFlags) {
  const sockaddr_in address = ResolveIPv4(iHost, iPort);
  const ssize_t sent = ::sendto(iSocket, iDatagram.constData(), std::size_t(iDatagram.size()), MSG_NOSIGNAL | iFlags,
                                reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  // A datagram is sent whole or not at all, so there is no rest to send as with TCP.
  if (sent < 0)
    throw ENetError(FormatText(Translate("Cannot send to %s:%d: %s"),
                               {QString::fromUtf8(iHost), iPort, SystemErrorText(errno)}));
}

}  // namespace

TUDPSocket::TUDPSocket(QString iName, TReadHandler iOnRead) : fName(std::move(iName)), fOnRead(std::move(iOnRead)) {}

TUDPSocket::~TUDPSocket() {
  Close();
}

void TUDPSocket::Open(int iPort) {
  // Comes before the port check, so a bad port also closes the socket that was open.
  Close();
  CheckPort(iPort);
  const int descriptor = NewDatagramSocket();
  // Both reuse options have to be set before bind to have an effect on it.
  const int on = 1;
  ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(std::uint16_t(iPort));
  // getsockname writes the actual address back, which gives the real port when 0 was asked for.
  socklen_t length = sizeof(address);
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(descriptor);
    throw ENetError(FormatText(Translate("Cannot bind UDP port %d: %s"), {iPort, SystemErrorText(error)}));
  }
  const int wakeUp = ::eventfd(0, EFD_CLOEXEC);
  if (wakeUp < 0) {
    const int error = errno;
    ::close(descriptor);
    throw ENetError(FormatText(Translate("Cannot create socket: %s"), {SystemErrorText(error)}));
  }
  // The fields are set only after every descriptor is ready, so a throw above leaves the object
  // closed, and before the reader starts, because Read uses them.
  fSocket = descriptor;
  fWakeUp = wakeUp;
  fBoundPort = ntohs(address.sin_port);
  fReader = std::make_unique<TSimpleThread>(false, fName + QStringLiteral(" UDPReader"), [this] { Read(); });
}

void TUDPSocket::Close() {
  if (fSocket < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fWakeUp, &one, sizeof(one));
  // The reader has to be gone before the descriptors are closed, else it could poll a number that
  // already belongs to something else.
  fReader.reset();
  ::close(fSocket);
  ::close(fWakeUp);
  fSocket = -1;
  fWakeUp = -1;
  fBoundPort = 0;
}

void TUDPSocket::Read() {
  // Large enough for the biggest payload, so nothing is cut off. The buffer is reused; the handler
  // gets a byte array of the received length.
  QByteArray buffer(kMaxDatagram, Qt::Uninitialized);
  pollfd descriptors[2] = {{fSocket, POLLIN, 0}, {fWakeUp, POLLIN, 0}};
  // Close wakes the reader through the event descriptor.
  for (;;) {
    if (::poll(descriptors, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so datagrams still waiting are not delivered once Close has
    // signalled.
    if (descriptors[1].revents) return;
    if (!(descriptors[0].revents & POLLIN)) continue;
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    // poll may report a datagram that the kernel then discards, for instance for a bad checksum; a
    // waiting receive would hang there and miss the wake-up.
    const ssize_t received = ::recvfrom(fSocket, buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&peer), &length);
    if (received < 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
    // A length of 0 is a valid empty datagram and reaches the handler as an empty array.
    if (fOnRead) fOnRead(buffer.left(received), QString::fromLatin1(text));
  }
}

void TUDPSocket::SendTo(const QByteArray& iHost, int iPort, const QByteArray& iDatagram) {
  const int descriptor = fSocket;
  if (descriptor < 0) throw ENetError(Translate("Not connected"));
  // Never waits: the owner's thread may be one that carries messages.
  SendFrom(descriptor, iHost, iPort, iDatagram, MSG_DONTWAIT);
}

void TUDPSocket::SendDatagram(const QByteArray& iHost, int iPort, const QByteArray& iDatagram) {
  const int descriptor = NewDatagramSocket();
  try {
    // Without MSG_DONTWAIT this send may wait for room in the buffer, unlike SendTo.
    SendFrom(descriptor, iHost, iPort, iDatagram, 0);
  } catch (...) {
    ::close(descriptor);
    throw;
  }
  ::close(descriptor);
}
