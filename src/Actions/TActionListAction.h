#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"
#include "Playlist/IActionList.h"

// "ActionContainer": runs its nested action list (element "Actions") now, on the same thread, with
// the run's default playlist and the run's time offset plus its own. Failures stay inside the
// nested run, which switches to its own emergency actions; the container itself never fails.
class TActionListAction : public TBaseAction, public virtual IActionListAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TActionListAction(const Ref<IInstanceData>& iInstance);

  Ref<IActionList> GetActionList() override { return ReadLocked(fActionList); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  Ref<IActionList> fActionList;
};

// "EmergencyActionContainer": the container that runs only after an earlier action of its list
// failed; its nested list starts a run of its own with no failure.
class TEmergencyActionListAction : public TActionListAction, public virtual IEmergencyAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TActionListAction::TActionListAction;
};
