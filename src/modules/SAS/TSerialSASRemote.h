#pragma once

#include "modules/SAS/ISerialSASRemote.h"
#include "modules/SAS/TBaseSASRemote.h"

class IComPort;

// "SerialSAS": a SAS console on a serial port shared through the instance's serial port manager
// (which owns the line settings). Every activation opens the port and initialises the console;
// every deactivation resets it and forgets the fader assignments. Received bytes are parsed on the
// remote's message thread.
class TSerialSASRemote : public TBaseSASRemote, public virtual ISerialSASRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSerialSASRemote(const Ref<IInstanceData>& iInstance);
  ~TSerialSASRemote() override;

  QString GetPort() override;
  void SetPort(const QString& iValue) override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // A port the manager does not list raises "Invalid serial port: %s".
  void DoActivate() override;
  void DoDeactivate() override;
  void WriteData(const QByteArray& iBytes) override;
  // "<description> (<port>)".
  QString DoGetCaption() override;

private:
  QString fPort;
  Ref<IComPort> fComPort;
};
