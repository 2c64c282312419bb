#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

// The encoder's event for background scripts: OnEncoderInputToggle(iInput: TEncoderInput;
// iNewState: boolean) after an input was really switched (switching it to the state it has sends
// nothing). A script without the procedure is not called.
class TEncoderNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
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
  TScriptMethod fOnEncoderInputToggle;
};
