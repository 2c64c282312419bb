#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Remotes/ITCPRemote.h"
#include "Classes/Remotes/TTCPClientLink.h"

// The base of remotes that connect to a TCP peer. The link's two threads (TTCPClientLink) run from
// construction to destruction, named after the concrete class: "<class> ConnectThread" connects
// while the remote runs and disconnects when it stops, "<class> ReceiveThread" moves arrived bytes
// into the input buffer every 10 ms and hands them to the subclass. The remote's own lock is never
// taken while the connection lock is held, so subclasses may send from their message handlers.
// The threads never take the remote's lock: what they need of the settings is copied when the
// remote starts (subclasses do the same for theirs).
//
// Subclasses call ShutDown() first in their destructor, so that no thread calls their hooks while
// they are being torn down.
class TBaseTCPRemote : public TBaseRemote, public virtual ITCPRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iPort: the port a new remote starts with (the stored default stays 12577).
  explicit TBaseTCPRemote(const Ref<IInstanceData>& iInstance, int iPort = 12577);
  ~TBaseTCPRemote() override;

  QString GetHost() override;
  void SetHost(const QString& iValue) override;
  int GetPort() override;
  void SetPort(int iValue) override;
  void SendString(const QByteArray& iString) override;
  void WriteLine(const QString& iLine) override;

protected:
  void ConstructionDone() override;
  // Wake the connect thread, which then connects or disconnects.
  void DoActivate() override;
  void DoDeactivate() override;
  // Right after each successful connect, on the connect thread.
  virtual void AfterConnect() {}
  // Every block received, on the receive thread outside the connection lock: appends it to the
  // input buffer and calls ProcessInBuffer.
  virtual void DataReceived(const QByteArray& iData);
  // Takes complete lines or frames from the front of the input buffer; nothing in the base.
  virtual void ProcessInBuffer() {}
  // On the receive thread before the first block of every new connection: empties the input
  // buffer, so that a line the connection before broke off is not continued by this one.
  virtual void ConnectionRenewed();
  // Queues bytes that the receive thread writes at its next pass when the connection is up (and
  // drops when it is not). For what only matters while connected, sent from a thread that must
  // not wait for the network (a keep-alive from the remote's queue on the shared DispatchThread).
  void SendWhenConnected(const QByteArray& iString);
  // The receive thread's buffer: touch it only from DataReceived, ProcessInBuffer and
  // ConnectionRenewed.
  QByteArray& InBuffer() { return fInBuffer; }
  // Deactivates, ends both threads and closes the connection.
  void ShutDown();

private:
  void Log(TLogCategory iCategory, const QString& iText);

  QString fHost;
  std::int32_t fPort = 12577;
  QByteArray fInBuffer;
  TTCPClientLink fLink;
};
