#pragma once

#include "Playlist/IAction.h"

class IFileRecorderTaskConfig;

// The action that starts a recording task of its configuration.
class IFileRecorderStartAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{22B5B975-F869-4FE0-8A4F-328B43B421AB}"_guid;

  // The action's own configuration (sharing the action's lock); each run clones it.
  virtual Ref<IFileRecorderTaskConfig> GetTaskConfig() = 0;
};

// The action that stops the recording tasks of a recording ID ("*": all).
class IFileRecorderStopAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{FAC605F4-ED0A-40EB-9A44-7596C25B02B1}"_guid;

  virtual QString GetRecordingID() = 0;
  virtual void SetRecordingID(const QString& iValue) = 0;
};
