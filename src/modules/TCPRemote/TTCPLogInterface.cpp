/*
 * Delivers log messages over TCP: SendMessage is the transport the class hands to its base, and it
 * passes host, port and bytes on to a one-shot send with a five-second connect limit.
 */
#include "modules/TCPRemote/TTCPLogInterface.h"

#include "Classes/Net/TCPSendOnce.h"

namespace {

// How long a receiver may take to accept a connection.
constexpr int kConnectTimeoutMs = 5000;

}  // namespace

const TInstanceObjectClass& TTCPLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTCPLogInterface, TBaseNetworkLogInterface>(
      QStringLiteral("TTCPLogInterface"),
      {ClassIDAttribute(QStringLiteral("TCP")), ClassDescriptionAttribute(QStringLiteral("TCP"))});
  return info;
}

void TTCPLogInterface::SendMessage(const QByteArray& iHost, int iPort, const QByteArray& iMessage) {
  TCPSendOnce(iHost, iPort, iMessage, kConnectTimeoutMs);
}
