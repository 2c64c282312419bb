#pragma once

#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateObject.h"

// The observers of the running instance: the instance answers IObservable through it and sends
// its messages with BroadcastMessage (to every observer, then to the subscribers of the type).
class TObserveAdapter : public TUpdateObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TObserveAdapter(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}

  void BroadcastMessage(const Ref<IBaseMessage>& iMessage) { NotifyObservers(iMessage); }
};
