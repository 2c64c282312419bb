#pragma once

#include "Actions/TFileActions.h"

// "RunScript": runs the script file (its name may hold text template codes) to its end on the
// thread that runs the action, through the scripting module; a failure reaches the action's
// caller. STOPSCRIPT stops it like a script of RUNSCRIPT.
class TRunScriptAction : public TBaseFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileAction::TBaseFileAction;

  // The program's script files.
  QString GetFilter() override;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};
