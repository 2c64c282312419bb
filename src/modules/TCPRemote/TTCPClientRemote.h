#pragma once

#include "Classes/Remotes/TBaseTCPRemote.h"
#include "modules/TCPRemote/ITCPClientRemote.h"

#include <mutex>

// "TCPClient": connects to a TCP remote control server (port 9303 to start with), authenticates
// with "AUTH <password>" after every connect when a password is set, and runs every line it
// receives (ended by CR or LF; one beyond 16384 bytes is dropped) as a command, filtered by the
// command prefix. In dummy mode it runs
// nothing and sends no password: scripts only write through it.
class TTCPClientRemote : public TBaseTCPRemote, public virtual ITCPClientRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTCPClientRemote(const Ref<IInstanceData>& iInstance);
  ~TTCPClientRemote() override;

protected:
  void DoActivate() override;
  void AfterConnect() override;
  void ProcessInBuffer() override;
  void ConnectionRenewed() override;

private:
  QString fPassword;
  QString fCommandPrefix;
  bool fDummyMode = false;
  // The settings the connection runs with, copied at activation for the remote's threads.
  std::mutex fRunMutex;
  QString fRunPassword;
  QString fRunCommandPrefix;
  bool fRunDummyMode = false;
  // Whether the receive thread drops the rest of a line that grew beyond the limit.
  bool fSkippingLine = false;
};
