#pragma once

#include "GUI/TBaseHelperWindowForm.h"

#include <memory>
#include <vector>

class IFileRecorderTaskList;
class QAction;
class QToolBar;
class TFileRecorderTaskListTreeView;
class TSimpleThread;

// "File Recorder": the instance's recording tasks with a toolbar to start one ("Add"), stop the
// selected ones ("Stop") and remove those no longer recording ("Clean Up"). Stopping runs on a
// worker: a recording's copy to a slow share must not hold up the window. Offered while the
// instance has the file recorder module. Main thread.
class TFileRecorderHelperWindowForm : public TBaseHelperWindowForm {
public:
  static const TFormClass& FormClassInfo();
  static bool IsAvailable(const Ref<IInstanceData>& iInstance);

  TFileRecorderHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // Waits for the stops still running, so that every copy is complete.
  ~TFileRecorderHelperWindowForm() override;

  // A fresh task configuration in its dialog; on OK the task starts and joins the list.
  void acAddExecute();
  // After "Stop selected recordings?", stops the selected tasks on a worker.
  void acStopExecute();
  void acCleanUpExecute();
  void UpdateActions();

  QToolBar* tbToolbar;
  QAction* acAdd;
  QAction* acStop;
  QAction* acCleanUp;
  TFileRecorderTaskListTreeView* lvTasks;

private:
  Ref<IFileRecorderTaskList> fTasks;
  std::vector<std::unique_ptr<TSimpleThread>> fStoppers;
};
