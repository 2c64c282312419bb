#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

// "ExecuteCommand": hands its command text, expanded with the run's time offset, to the instance's
// remote controller. A "SLEEP n" in it holds the running thread; other commands are only posted.
class TExecuteCommandAction : public TBaseAction, public virtual IExecuteCommandAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TExecuteCommandAction(const Ref<IInstanceData>& iInstance);

  // "description (command)".
  QString GetCaption() override;
  QString GetCommand() override { return ReadLocked(fCommand); }
  void SetCommand(const QString& iValue) override { SetFieldDefault(fCommand, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  QString fCommand;
};
