/*
 * Two actions that drive the file recorder module's task list: one makes a task and adds it, the
 * other passes a recording ID on to the list. Neither keeps the list; both fetch it through
 * ModuleTasks on each run. Their class information carries the class ID, category and description
 * as well as the field that is saved with the action.
 */
#include "modules/FileRecorder/TFileRecorderActions.h"

#include "modules/FileRecorder/IFileRecorderModule.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"
#include "modules/FileRecorder/TFileRecorderTask.h"
#include "modules/FileRecorder/TFileRecorderTaskConfig.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

TAttributeList FileRecorderActionAttributes(const char* iClassID, const char* iDescription) {
  return {ClassIDAttribute(QString::fromLatin1(iClassID)), ClassCategoryAttribute(QStringLiteral("File Recorder")),
          ClassDescriptionAttribute(QString::fromLatin1(iDescription))};
}

// The list is also null while the module exists but is not initialised or has finished, so that
// case raises the same message.
Ref<IFileRecorderTaskList> ModuleTasks(const Ref<IInstanceData>& iInstance) {
  const Ref<IFileRecorderTaskList> tasks = GetModule<IFileRecorderModule>(iInstance, true)->GetTasks();
  if (!tasks) throw Exception(Translate("Module not found"));
  return tasks;
}

}  // namespace

const TInstanceObjectClass& TFileRecorderStartAction::ClassInfo() {
  static const auto info = [] {
    TAttributeList attributes = FileRecorderActionAttributes("FileRecorderStart", "Start recording");
    // The configuration is saved as a nested element of this name, so the name is part of the
    // stored format.
    attributes.push_back(PersistentFieldsAttribute(
        {PersistentSerializable(&TFileRecorderStartAction::fTaskConfig, QStringLiteral("TaskConfig"))}));
    return TInstanceObjectClass::Declare<TFileRecorderStartAction, TBaseAction>(
        QStringLiteral("TFileRecorderStartAction"), std::move(attributes));
  }();
  return info;
}

TFileRecorderStartAction::TFileRecorderStartAction(const Ref<IInstanceData>& iInstance)
    : TBaseAction(iInstance), fTaskConfig(MakeRef<TFileRecorderTaskConfig>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
  fTaskConfig->SetSharedLock(Mutex());
}

// The configuration must follow the action to its new lock; otherwise the two would be guarded by
// different locks.
void TFileRecorderStartAction::SetMutex(const Ref<IMutex>& iMutex) {
  TBaseAction::SetMutex(iMutex);
  if (fTaskConfig) fTaskConfig->SetSharedLock(iMutex);
}

// Shows the template as entered: it is expanded only when a task is made, with that task's start
// time.
QString TFileRecorderStartAction::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), fTaskConfig->GetFilename()});
}

// The list is fetched before the task is made, so a missing list raises before any recording
// starts. The task records from its construction on, thus already before it is in the list, and it
// clones the configuration, so later edits of the action don't reach it.
void TFileRecorderStartAction::DoExecute(int, int) {
  ModuleTasks(Instance())->Add(MakeRef<TFileRecorderTask>(Instance(), fTaskConfig));
}

const TInstanceObjectClass& TFileRecorderStopAction::ClassInfo() {
  static const auto info = [] {
    TAttributeList attributes = FileRecorderActionAttributes("FileRecorderStop", "Stop recording");
    attributes.push_back(PersistentFieldsAttribute(
        {PersistentString(&TFileRecorderStopAction::fRecordingID, QStringLiteral("RecordingID"))}));
    return TInstanceObjectClass::Declare<TFileRecorderStopAction, TBaseAction>(
        QStringLiteral("TFileRecorderStopAction"), std::move(attributes));
  }();
  return info;
}

TFileRecorderStopAction::TFileRecorderStopAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TFileRecorderStopAction::DoExecute(int, int) {
  ModuleTasks(Instance())->StopByRecordingID(GetRecordingID());
}
