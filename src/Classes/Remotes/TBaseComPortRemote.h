#pragma once

#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Remotes/IBaseComPortRemote.h"

#include <QByteArray>

class IComPort;

// The base of remotes on a serial port: while running it holds the port of its name from the
// instance's serial port manager, open and observed, and hands every received block to
// DataReceived on the remote's queue. The port's line settings belong to the manager; stopping
// releases the port, which stays open for its other users.
class TBaseComPortRemote : public TBaseRemote, public virtual IBaseComPortRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseComPortRemote(const Ref<IInstanceData>& iInstance);
  // A new remote on the port of that name.
  TBaseComPortRemote(const Ref<IInstanceData>& iInstance, const QString& iPort);
  ~TBaseComPortRemote() override;

  QString GetPort() override;
  void SetPort(const QString& iValue) override;

protected:
  // A port the manager does not list raises "Invalid serial port: %s".
  void DoActivate() override;
  void DoDeactivate() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // "<description> (<port>)".
  QString DoGetCaption() override;
  // Every block received while running, on the remote's queue; nothing in the base.
  virtual void DataReceived(const QByteArray& iData);
  // Sends the bytes while running; nothing while stopped. Under the remote's lock.
  void SendToPort(const QByteArray& iData);

private:
  QString fPort;
  Ref<IComPort> fComPort;
};
