#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/TInstanceObject.h"

class IActionList;

// One asynchronous run of an action list: the code handed to the instance's ExecuteAsync, run on
// its asynchronous-execution thread.
class TActionRunner : public TInstanceObject, public virtual IRunnable {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TActionRunner(const Ref<IInstanceData>& iInstance, Ref<IActionList> iActionList, int iDefaultPlaylist,
                int iTimeOffset);

  void Run() override;

private:
  const Ref<IActionList> fActionList;
  const int fDefaultPlaylist;
  const int fTimeOffset;
};
