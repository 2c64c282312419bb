#pragma once

#include "modules/TCPRemote/TBaseNetworkLogInterface.h"

// "TCP": every message is the whole content of one TCP connection to the receiver; nothing is read
// from it.
class TTCPLogInterface : public TBaseNetworkLogInterface, public virtual ITCPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseNetworkLogInterface::TBaseNetworkLogInterface;

  // Connects, writes all bytes and closes; raises with the reason.
  static void SendMessage(const QByteArray& iHost, int iPort, const QByteArray& iMessage);

protected:
  TNetworkLogSender::TTransport Transport() const override { return &TTCPLogInterface::SendMessage; }
};
