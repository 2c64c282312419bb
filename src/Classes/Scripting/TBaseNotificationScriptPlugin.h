#pragma once

#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"

// Base of the notification plug-ins of background scripts: a message reaches the plug-in's
// message handler under the plug-in's own lock, as any instance object's message does.
class TBaseNotificationScriptPlugin : public TUpdateObject, public virtual INotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  void ProcessMessage(const Ref<IBaseMessage>& iMessage) override { TUpdateObject::ProcessMessage(iMessage); }
};
