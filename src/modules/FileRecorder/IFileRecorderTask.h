#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

class IFileRecorderTaskConfig;

#define TREVALON_TFileRecorderTaskState(V) \
  V(tsRecording, "Recording")              \
  V(tsFinished, "Finished")                \
  V(tsError, "Error")
TREVALON_ENUM(TFileRecorderTaskState, "ts", TREVALON_TFileRecorderTaskState)

// One recording of the file recorder: it starts when it is made (or is in error from the start),
// and finishes when stopped, when its encoder ends by itself or when its duration is reached; a
// copy of the file is then made when configured. Change message "RECORDTASK_CHANGE". Any thread.
class IFileRecorderTask : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{8C35EA23-7DA1-4C3B-97C4-3CAE133B4EF2}"_guid;

  virtual TFileRecorderTaskState GetState() = 0;
  // The task's own copy of its configuration (sharing the task's lock).
  virtual Ref<IFileRecorderTaskConfig> GetConfig() = 0;
  // The instance's clock when the task was made.
  virtual TDateTime GetStartTime() = 0;
  // The file written (the expanded template, with the extension the encoder may have added).
  virtual QString GetFilename() = 0;
  // Seconds recorded: growing while recording, final once stopped.
  virtual double GetActualDuration() = 0;
  // Ends a running recording and makes its copy; does nothing (and sends nothing) otherwise.
  virtual void Stop() = 0;
};

inline const QString kRecordTaskChange = QStringLiteral("RECORDTASK_CHANGE");
