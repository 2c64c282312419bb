#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

// The voice-tracking events of background scripts: ONVTON when the first recorder opens, ONVTOFF
// when the last one closes, ONVTVOLUME(iPlayer: string; iLevel: single; iSource: string) when a
// recorder's fader moves. A script without a procedure is not called for its event.
class TVTNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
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
  TScriptMethod fOnVTOn;
  TScriptMethod fOnVTOff;
  TScriptMethod fOnVTVolume;
};
