#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

// The MIDI events of background scripts, for every message of every open input device:
//   procedure OnMidiMessage(iDevice, iStatus, iData1, iData2: integer);
//   procedure OnMidiSysex(iDevice: integer; iData: AnsiString);
// A script without one of them does not get that event.
class TMidiNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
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
  TScriptMethod fOnMidiMessage;
  TScriptMethod fOnMidiSysex;
};
