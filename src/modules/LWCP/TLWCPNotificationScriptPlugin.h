#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

// The LWCP events of background scripts:
//   procedure OnLWCPCommand(iRemote: IBaseLWCPRemote; iVerb, iObject: string;
//     iProperties: IPersistentObject);
//   procedure OnVXLineEvent(iRemote: IVXLWCPRemote; iLine, iHybrid: integer;
//     iComment, iState, iCallState: string; iTime, iCause: integer; iBusy: boolean;
//     iRemoteText, iCallerID, iDirection: string);
// The remote is nil when the sender is no longer among the instance's remotes.
class TLWCPNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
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
  TScriptMethod fOnLWCPCommand;
  TScriptMethod fOnVXLineEvent;
};
