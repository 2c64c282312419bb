#pragma once

#include "modules/SAS/IIPSASRemote.h"
#include "modules/SAS/TBaseSASRemote.h"

#include "Classes/Net/TTCPClientSocket.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class TSimpleThread;

// "IPSAS": a SAS console over TCP. Two threads run for the remote's whole life. "IPSASRemote
// ConnectThread" connects while the remote runs (a failed attempt is retried 2 s later), sends the
// keep-alive every 10 s and on every wake-up, initialises the console on each new connection and
// resets it before it disconnects a remote that stopped. "IPSASRemote ReceiveThread" takes what
// arrived every 100 ms and parses it.
//
// Locks: the remote's update lock is always taken before the connection lock, never after it. The
// client reports its status changes while the connection lock is held, so they are only noted
// there and handled by the connect thread once the lock is released.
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
  void ConnectPass();
  void ReceivePass();
  void HandleStatusChanges();
  void Log(TLogCategory iCategory, const QString& iText);

  QString fHost;
  std::int32_t fPort = 18512;
  std::recursive_mutex fConnectionMutex;
  // While the connect thread is inside a connect (and holds the connection lock).
  std::atomic<bool> fConnecting{false};
  TTCPClientSocket fClient;
  std::mutex fStatusMutex;
  QStringList fStatusChanges;
  std::unique_ptr<TSimpleThread> fConnectThread;
  std::unique_ptr<TSimpleThread> fReceiveThread;
};
