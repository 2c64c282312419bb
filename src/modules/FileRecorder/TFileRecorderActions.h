#pragma once

#include "modules/FileRecorder/IFileRecorderActions.h"
#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "Actions/TBaseAction.h"

// "FileRecorderStart": creates a recording task from its configuration (element "TaskConfig") and
// adds it to the file recorder module's list; a task that cannot record is added in its error
// state. "Module not found" without the module.
class TFileRecorderStartAction : public TBaseAction, public virtual IFileRecorderStartAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TFileRecorderStartAction(const Ref<IInstanceData>& iInstance);

  // "Start recording (<file name template>)".
  QString GetCaption() override;
  Ref<IFileRecorderTaskConfig> GetTaskConfig() override { return fTaskConfig; }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  Ref<IFileRecorderTaskConfig> fTaskConfig;
};

// "FileRecorderStop": stops the module's tasks of its recording ID ("*": all).
class TFileRecorderStopAction : public TBaseAction, public virtual IFileRecorderStopAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TFileRecorderStopAction(const Ref<IInstanceData>& iInstance);

  QString GetRecordingID() override { return ReadLocked(fRecordingID); }
  void SetRecordingID(const QString& iValue) override { SetFieldDefault(fRecordingID, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  QString fRecordingID;
};
