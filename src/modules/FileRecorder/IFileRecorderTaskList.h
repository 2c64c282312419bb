#pragma once

#include "modules/FileRecorder/IFileRecorderTask.h"
#include "Classes/Lists/IObservableList.h"

// The recording tasks of an instance: change message "RECORDTASKLIST_CHANGE", a task's change
// forwarded as "RECORDTASKLIST_ITEMCHANGE". Any thread.
class IFileRecorderTaskList : public virtual IObservableList {
public:
  static constexpr TGUID IID = "{878541AF-2084-4EB4-9043-182DD608EF77}"_guid;

  virtual Ref<IFileRecorderTask> GetItem(int iIndex) = 0;
  // Removes the tasks that no longer record (finished or failed), keeping the others' order.
  virtual void DeleteInactiveItems() = 0;
  // Stops the tasks whose recording ID is exactly iID ("*": every task).
  virtual void StopByRecordingID(const QString& iID) = 0;
};
