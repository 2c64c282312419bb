#pragma once

#include "modules/SAS/IIPSASRemote.h"
#include "modules/SAS/TBaseSASRemote.h"

#include "Classes/Remotes/TTCPClientLink.h"

#include <functional>

// "IPSAS": a SAS console over TCP, through the TCP link of the remotes (TTCPClientLink), whose two
// threads run for the remote's whole life: "IPSASRemote ConnectThread" connects while the remote
// runs (a failed attempt is retried 2 s later, then after pauses doubling up to 30 s), initialises the console on each new connection,
// sends the keep-alive every 10 s and on every wake-up, and resets the console before it
// disconnects a remote that stopped; "IPSASRemote ReceiveThread" takes what arrived every 10 ms
// and parses it. Host and port are handed to the link when they change and when the remote starts;
// a change is taken up at the next connection.
//
// Locks: the remote's update lock is always taken before the connection lock, never after it (the
// link calls the remote outside the connection lock). The link's threads give up waiting for the
// update lock once the remote is being destroyed.
class TIPSASRemote : public TBaseSASRemote, public virtual IIPSASRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TIPSASRemote(const Ref<IInstanceData>& iInstance);
  ~TIPSASRemote() override;

  QString GetHost() override;
  void SetHost(const QString& iValue) override;
  int GetPort() override;
  void SetPort(int iValue) override;

protected:
  void ConstructionDone() override;
  // A "Port" outside 0 to 65535 raises ERangeError.
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // Wake the connect thread, which then connects or resets and disconnects.
  void DoActivate() override;
  void DoDeactivate() override;
  // Raises "SAS: Not connected" without a connection.
  void WriteData(const QByteArray& iBytes) override;

private:
  // The hooks of the link, on its threads.
  // "Connected" initialises the console, "Disconnected" forgets the fader assignments.
  void LinkStatusChanged(const QString& iStatus);
  // The keep-alive.
  void LinkIdle();
  void LinkClosing();
  void LinkFailed(const QString& iMessage);
  void LinkReceived(const QByteArray& iData);
  void LinkReceiveFailed(const QString& iMessage);
  // Runs the hook of a link thread under the remote's update lock; not at all once the remote is
  // being destroyed (whoever frees it may hold the lock while it waits for the thread).
  void UnlessDestroyed(const std::function<void()>& iHook);
  void Log(TLogCategory iCategory, const QString& iText);

  QString fHost;
  std::int32_t fPort = 18512;
  TTCPClientLink fLink;
};
