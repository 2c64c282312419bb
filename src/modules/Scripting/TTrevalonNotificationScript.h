#pragma once

#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"

class IStrings;

// The engine object of a background script: besides the script plug-ins it creates the core
// notification plug-in and then one of every notification plug-in class of the factory (in the
// factory's order), collects the message types
// they subscribe to, lets them declare their functions last in the compile hook (after the IID_
// constants) and tells them when the script has compiled, so that they look up its event
// procedures.
class TTrevalonNotificationScript : public TTrevalonScript {
public:
  // iMessageHandle: the message queue of the background script that owns this engine object.
  TTrevalonNotificationScript(const Ref<IInstanceData>& iInstance, TMessageHandle iMessageHandle);
  ~TTrevalonNotificationScript() override;

  TMessageHandle MessageHandle() const { return fMessageHandle; }
  const std::vector<Ref<INotificationScriptPlugin>>& NotificationScriptPlugins() const {
    return fNotificationScriptPlugins;
  }
  // The message types the notification plug-ins want to receive.
  const Ref<IStrings>& SubscribedMessages() const { return fSubscribedMessages; }

  // Compiles (raising as TTrevalonScript does), then calls AfterCompile on every notification
  // plug-in in list order.
  void Compile() override;

  // Gives each call into the script (ONLOAD, an event procedure, ONUNLOAD) iMilliseconds (0: no
  // limit): one that runs longer is stopped, for good, and logged as "Script %s stopped: event %s
  // ran longer than %d ms".
  void SetEventBudget(int iMilliseconds);
  int EventBudget() const { return fEventBudget; }

protected:
  void DoCompileHookEnd(TScriptDeclarations& iDeclarations) override;

private:
  TMessageHandle fMessageHandle;
  std::vector<Ref<INotificationScriptPlugin>> fNotificationScriptPlugins;
  Ref<IStrings> fSubscribedMessages;
  int fEventBudget = 0;
};
