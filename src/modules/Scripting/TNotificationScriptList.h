#pragma once

#include "Classes/Config/TConfigObjectList.h"
#include "Classes/Scripting/INotificationScriptList.h"

// The background scripts of the scripting module. Its queue (on the shared dispatch thread)
// observes the instance: a playout instance's start ("INSTANCE_STARTUP") switches the list and so
// every enabled entry on, its shutdown ("INSTANCE_SHUTDOWN") off. Other front ends never start it.
class TNotificationScriptList : public TConfigObjectList, public virtual INotificationScriptList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // Its queue observes from the start.
  bool CreatesQueueOnDemand() const override { return false; }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
};
