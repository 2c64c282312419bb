/*
 * Shows the recorder module's task list in a tree view below a toolbar whose actions work on that
 * list. The list is fetched once, in the constructor, and may be null, in which case the window
 * stays empty with its actions greyed. Adding and cleaning up run directly on the calling thread,
 * while each confirmed stop gets a worker thread that the window owns until it has finished or the
 * window closes.
 */
#include "modules/FileRecorder/GUI/TFileRecorderHelperWindowForm.h"

#include "modules/FileRecorder/GUI/TFileRecorderTaskListTreeView.h"
#include "modules/FileRecorder/IFileRecorderModule.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"
#include "modules/FileRecorder/TFileRecorderTask.h"
#include "modules/FileRecorder/TFileRecorderTaskConfig.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

const TFormClass& TFileRecorderHelperWindowForm::FormClassInfo() {
  static const auto info = Declare<TFileRecorderHelperWindowForm, TBaseHelperWindowForm>(
      QStringLiteral("TFileRecorderHelperWindowForm"),
      {ClassIDAttribute(QStringLiteral("FileRecorder")), ClassDescriptionAttribute(QStringLiteral("File Recorder"))});
  return info;
}

bool TFileRecorderHelperWindowForm::IsAvailable(const Ref<IInstanceData>& iInstance) {
  // The module serves only as a yes or no here; the constructor looks it up again for its list.
  return static_cast<bool>(GetModule<IFileRecorderModule>(iInstance, false));
}

TFileRecorderHelperWindowForm::TFileRecorderHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance),
      tbToolbar(new QToolBar(this)),
      lvTasks(new TFileRecorderTaskListTreeView(this, iInstance)) {
  setObjectName(QStringLiteral("FileRecorderHelperWindowForm"));
  setWindowTitle(Translate("File Recorder"));
  resize(760, 300);
  // The numbers given to Icon() below are positions in this list, so names and numbers must be
  // changed together.
  const std::unique_ptr<TPngImageList> images = CreatePngImageList(
      16, {QStringLiteral("listpage_add"), QStringLiteral("button_stop"), QStringLiteral("icons8__16__broom_16")},
      false, false);
  tbToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  acAdd = tbToolbar->addAction(images->Icon(0), Translate("Add"), this,
                               ShowingErrors([this] { acAddExecute(); }));
  acStop = tbToolbar->addAction(images->Icon(1), Translate("Stop"), this, [this] { acStopExecute(); });
  acCleanUp = tbToolbar->addAction(images->Icon(2), Translate("Clean Up"), this, [this] { acCleanUpExecute(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbToolbar);
  layout->addWidget(lvTasks, 1);

  if (const Ref<IFileRecorderModule> module = GetModule<IFileRecorderModule>(iInstance, false))
    fTasks = module->GetTasks();
  lvTasks->SetList(fTasks);
  connect(lvTasks->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  // Sets the initial state by hand, because selectionChanged reports only later changes; with
  // nothing selected, "Stop" starts greyed.
  UpdateActions();
}

TFileRecorderHelperWindowForm::~TFileRecorderHelperWindowForm() {
  // The view is a child widget and is destroyed only after this body and after the members, so it
  // is taken off the list first.
  lvTasks->SetList(nullptr);
  // Destroying the stoppers is what waits for their threads; this can take as long as the slowest
  // copy.
  fStoppers.clear();
}

void TFileRecorderHelperWindowForm::UpdateActions() {
  acStop->setEnabled(lvTasks->selectionModel()->hasSelection());
  acAdd->setEnabled(static_cast<bool>(fTasks));
  acCleanUp->setEnabled(static_cast<bool>(fTasks));
}

void TFileRecorderHelperWindowForm::acAddExecute() {
  if (!fTasks) return;
  const auto config = MakeRef<TFileRecorderTaskConfig>(Instance());
  // On Cancel the new configuration is simply released and no task comes into being.
  if (!ConfigureObjectByAdapter(Instance(), config, nullptr)) return;
  fTasks->Add(MakeRef<TFileRecorderTask>(Instance(), config));
}

void TFileRecorderHelperWindowForm::acStopExecute() {
  // These references are taken before the question and copied into the worker, so the tasks stay
  // alive and the choice stays fixed even if the selection or the list changes meanwhile.
  const std::vector<Ref<IFileRecorderTask>> tasks = lvTasks->SelectedTasks();
  if (tasks.empty()) return;
  if (!ConfirmYesNo(Translate("Stop selected recordings?"))) return;
  // A stopper marks itself terminated when it is done; those make room for the new one.
  std::erase_if(fStoppers, [](const std::unique_ptr<TSimpleThread>& iStopper) { return iStopper->Terminated(); });
  fStoppers.push_back(std::make_unique<TSimpleThread>(false, QStringLiteral("File Recorder Stop"), [tasks] {
    for (const Ref<IFileRecorderTask>& task : tasks) task->Stop();
    // This is the mark the erase_if above looks for at the next "Stop".
    TSimpleThread::Current()->Terminate();
  }));
}

void TFileRecorderHelperWindowForm::acCleanUpExecute() {
  if (fTasks) fTasks->DeleteInactiveItems();
}
