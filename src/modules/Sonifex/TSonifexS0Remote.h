#pragma once

#include "modules/Sonifex/ISonifexS0Remote.h"

#include "Classes/Remotes/TBaseComPortRemote.h"

#include <array>
#include <mutex>

// "SonifexS0": reads the mixer's lines ("#b1" PFL on, "#c1" PFL off, "#21" fader open, "#31" fader
// close, "#11" start button, channels 1 to 9), each ended by CR; a LF at the start of a line is
// dropped, so CR LF ends lines too. Keeps per channel whether the fader is open and the start
// active, and posts the commands of the events a line makes. Sends nothing to the mixer.
class TSonifexS0Remote : public TBaseComPortRemote, public virtual ISonifexS0Remote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseComPortRemote::TBaseComPortRemote;

  QString GetPort() override { return TBaseComPortRemote::GetPort(); }
  void SetPort(const QString& iValue) override { TBaseComPortRemote::SetPort(iValue); }
  QString GetEventCommand(int iChannel, TS0ChannelEvent iEvent) override;
  void SetEventCommand(int iChannel, TS0ChannelEvent iEvent, const QString& iValue) override;

  // The configuration key of a channel event's command, "Channel1FaderStartOn".
  static QString EventKey(int iChannel, TS0ChannelEvent iEvent);

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DataReceived(const QByteArray& iData) override;

private:
  using TCommands = std::array<std::array<QString, kS0ChannelEventCount>, SONIFEX_CHANNEL_COUNT>;
  struct TChannelState {
    bool FaderOpen = false;
    bool StartActive = false;
  };

  QString& Command(int iChannel, TS0ChannelEvent iEvent);
  void ProcessLine(const QByteArray& iLine);
  void Post(int iChannel, TS0ChannelEvent iEvent);

  TCommands fCommands;
  // The table the queue works with, copied at activation (every change of a command restarts the
  // remote): the queue never waits for the remote's lock.
  std::mutex fRunMutex;
  TCommands fRunCommands;
  // Touched on the remote's queue and at activation only.
  std::array<TChannelState, SONIFEX_CHANNEL_COUNT> fChannelInfo;
  QByteArray fInBuffer;
};
