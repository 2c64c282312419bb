#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

#include <cstdint>

class ISASRemote;

// The SAS events of background scripts, for every SAS remote of the instance:
//   procedure OnSASCommand(iRemote: ISASRemote; iCommand: integer; iData: string);
//   procedure OnSASPFLOn(iRemote: ISASRemote; iSourceName: string);
//   procedure OnSASPFLOff(iRemote: ISASRemote; iSourceName: string);
//   procedure OnSASGPIOn(iRemote: ISASRemote; iNumber: integer);
//   procedure OnSASGPIOff(iRemote: ISASRemote; iNumber: integer);
// iData holds one character per data byte, iNumber counts from 1. iRemote is nil when the remote
// that sent the event is no longer configured. A script without one of them does not get that
// event.
class TSASNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseNotificationScriptPlugin::TBaseNotificationScriptPlugin;

  void OnCompile(const Ref<IScript>&) override {}
  void AfterCompile(const Ref<IScript>& iScript) override;
  void SubscribeToMessages(const Ref<IStrings>& iMessages) override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // The SAS remote of the remote controller with that object ID; none when it is gone.
  Ref<ISASRemote> FindSender(std::int64_t iObjectID);

  TScriptMethod fOnSASCommand;
  TScriptMethod fOnSASPFLOn;
  TScriptMethod fOnSASPFLOff;
  TScriptMethod fOnSASGPIOn;
  TScriptMethod fOnSASGPIOff;
};
