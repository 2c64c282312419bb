#pragma once

#include "Actions/TBaseAction.h"

// "DummyAction": does nothing (a place holder in a list, the target of a button without a task).
class TDummyAction : public TBaseAction, public virtual IDummyAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int, int) override {}
};
