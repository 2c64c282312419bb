#pragma once

#include "modules/Wheatstone/IWheatstoneBladeRemote.h"
#include "modules/Wheatstone/TBaseWheatNetRemote.h"
#include "modules/Wheatstone/WheatstoneTypes.h"

#include <array>
#include <mutex>

// "WheatNetBlade": a WheatNet-IP BLADE (port 55776 to start with). After every connect it
// subscribes to the level of the SLIO ports that have commands, and posts the On command of a
// level 1 and the Off command of any other level. Keep-alive every 30 s.
class TWheatNetBladeRemote : public TBaseWheatNetRemote, public virtual IWheatstoneBladeRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TWheatNetBladeRemote(const Ref<IInstanceData>& iInstance);
  ~TWheatNetBladeRemote() override;

  // The configuration key of a command: "SLIO12On".
  static QString CommandKey(int iIndex, bool iState);

  QString GetSLIOCommand(int iIndex, bool iState) override;
  void SetSLIOCommand(int iIndex, bool iState, const QString& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void AfterConnect() override;
  void ProcessMessage(const QString& iMessage) override;

private:
  // [SLIO - 1][0 off, 1 on]
  using TCommands = std::array<std::array<QString, 2>, WHEATSTONE_MAX_SLIO>;

  QString& Command(int iIndex, bool iState);

  TCommands fCommands;
  // The table the connect and receive threads work with, copied at activation.
  std::mutex fRunMutex;
  TCommands fRunCommands;
};
