/*
 * Sends log messages as UDP datagrams: the class only supplies TUDPSocket's send function as the
 * transport that its base class asks for.
 */
#include "modules/TCPRemote/TUDPLogInterface.h"

#include "Classes/Net/TUDPSocket.h"

const TInstanceObjectClass& TUDPLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TUDPLogInterface, TBaseNetworkLogInterface>(
      QStringLiteral("TUDPLogInterface"),
      {ClassIDAttribute(QStringLiteral("UDP")), ClassDescriptionAttribute(QStringLiteral("UDP"))});
  return info;
}

TNetworkLogSender::TTransport TUDPLogInterface::Transport() const {
  return &TUDPSocket::SendDatagram;
}
