#pragma once

#include "modules/Wheatstone/IWheatstoneMixerRemote.h"
#include "modules/Wheatstone/TBaseWheatNetRemote.h"

#include <mutex>

// "WheatNetMixer": a WheatNet-IP mixer (port 55777 to start with). After every connect it
// subscribes to the ON and CUE switches of the inputs that have commands for them, and runs the
// command of each reported change at once on the receive thread. Keep-alive every 10 s.
class TWheatNetMixerRemote : public TBaseWheatNetRemote, public virtual IWheatstoneMixerRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TWheatNetMixerRemote(const Ref<IInstanceData>& iInstance);
  ~TWheatNetMixerRemote() override;

  // The configuration key of a command: "Input1ChannelOn".
  static QString CommandKey(int iInput, TWheatstoneInputCommand iCommand);

  TWheatstoneInputCommandConfig GetInputCommands() override;
  void SetInputComands(const TWheatstoneInputCommandConfig& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void AfterConnect() override;
  void ProcessMessage(const QString& iMessage) override;

private:
  TWheatstoneInputCommandConfig fCommands;
  // The table the connect and receive threads work with, copied at activation: those threads
  // never take the remote's lock.
  std::mutex fRunMutex;
  TWheatstoneInputCommandConfig fRunCommands;
};
