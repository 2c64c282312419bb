#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

// The GUI's events for background scripts: ONCARTWALLSHOW when the cartwall window is shown,
// ONCARTWALLHIDE when it is hidden, both without parameters. A script declares either, both or
// neither; one it lacks is not called. The calls run on the background script's queue.
class TCoreGUINotificationScriptPlugin : public TBaseNotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseNotificationScriptPlugin::TBaseNotificationScriptPlugin;

  // The GUI's events bring no declarations of their own.
  void OnCompile(const Ref<IScript>&) override {}
  void AfterCompile(const Ref<IScript>& iScript) override;
  void SubscribeToMessages(const Ref<IStrings>& iMessages) override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  TScriptMethod fOnCartwallShow;
  TScriptMethod fOnCartwallHide;
};
