#pragma once

#include "modules/REST/TBaseRESTPlugin.h"

// POST "/execute": hands the parameter "command" as a text command to the remote controller on the
// request's thread (a pause in the text pauses only this request) and answers "ok" once every
// command of the text is sent, before they take effect.
class TExecuteCommandRESTPlugin : public TBaseRESTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TExecuteCommandRESTPlugin(const Ref<IInstanceData>& iInstance);
};
