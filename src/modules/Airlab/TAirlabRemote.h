#pragma once

#include "modules/Airlab/IAirlabRemote.h"

#include "Classes/Remotes/TBaseComPortRemote.h"

#include <array>
#include <mutex>

// "Airlab": reads the console's three-byte messages (0x82 channel on, 0x83 channel off, 0x84 and
// 0x85 the ON AIR signals) from its serial port, "COM1" to start with, and runs the command of
// each event at once on the remote's queue. A byte that starts no message is skipped on its own.
// Sends nothing to the console.
class TAirlabRemote : public TBaseComPortRemote, public virtual IAirlabRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAirlabRemote(const Ref<IInstanceData>& iInstance);

  QString GetPort() override { return TBaseComPortRemote::GetPort(); }
  void SetPort(const QString& iValue) override { TBaseComPortRemote::SetPort(iValue); }
  QString GetChannelCommand(int iChannel, bool iState) override;
  void SetChannelCommand(int iChannel, bool iState, const QString& iValue) override;
  QString GetOnAirCommand(int iOnAir, bool iState) override;
  void SetOnAirCommand(int iOnAir, bool iState, const QString& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DataReceived(const QByteArray& iData) override;

private:
  // [0 off, 1 on]
  using TCommands = std::array<QString, 2>;
  using TChannelCommands = std::array<TCommands, AIRLAB_CHANNEL_COUNT>;
  using TOnAirCommands = std::array<TCommands, AIRLAB_ONAIR_COUNT>;

  QString& ChannelCommand(int iChannel, bool iState);
  QString& OnAirCommand(int iOnAir, bool iState);
  void Execute(const QString& iCommand);

  TChannelCommands fChannelCommands;
  TOnAirCommands fOnAirCommands;
  // The tables the queue works with, copied at activation (every change of a command restarts the
  // remote): the queue never waits for the remote's lock.
  std::mutex fRunMutex;
  TChannelCommands fRunChannelCommands;
  TOnAirCommands fRunOnAirCommands;
  QByteArray fBuffer;
};
