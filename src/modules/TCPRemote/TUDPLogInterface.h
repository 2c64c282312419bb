#pragma once

#include "modules/TCPRemote/TBaseNetworkLogInterface.h"

// "UDP": every message is one datagram to the receiver; no answer is expected.
class TUDPLogInterface : public TBaseNetworkLogInterface, public virtual IUDPLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseNetworkLogInterface::TBaseNetworkLogInterface;

protected:
  TNetworkLogSender::TTransport Transport() const override;
};
