#pragma once

#include "Classes/Remotes/TBaseTCPRemote.h"

#include <cstdint>

// The base of the WheatNet-IP remotes: messages "<…>" without line ends in both directions, each
// received one written to the debug log and handed to ProcessMessage, and "<SYS?MODEL>" sent as a
// keep-alive at a fixed interval of the program's clock while connected ("WHEATSTONE_KEEPALIVE" on
// the remote's queue, from its creation to its destruction).
class TBaseWheatNetRemote : public TBaseTCPRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseWheatNetRemote(const Ref<IInstanceData>& iInstance, int iPort, std::uint32_t iKeepAliveInterval);

protected:
  void ConstructionDone() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void ProcessInBuffer() override;
  // One received message without its brackets, on the receive thread.
  virtual void ProcessMessage(const QString& iMessage) = 0;
  void SendMessage(const QString& iMessage);

private:
  void PostKeepAlive();

  const std::uint32_t fKeepAliveInterval;
};
