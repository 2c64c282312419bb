/*
 * Offers the start and stop actions, declares the recorder's inputs in the device configuration
 * and owns the task list between Initialize and Finalize. The actions reach the list through
 * GetTasks.
 */
#include "modules/FileRecorder/TFileRecorderModule.h"

#include "modules/FileRecorder/TFileRecorderActions.h"
#include "modules/FileRecorder/TFileRecorderTaskList.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/ModuleAttributes.h"

namespace {

// Matches the input numbers 1 to 8 a task configuration can name.
constexpr int kFileRecorderInputCount = 8;

}  // namespace

const TInstanceObjectClass& TFileRecorderModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TFileRecorderModule, TModule>(
      QStringLiteral("TFileRecorderModule"),
      {ClassIDAttribute(QStringLiteral("FileRecorder")), ClassDescriptionAttribute(QStringLiteral("File Recorder")),
       ProvidesClassAttribute(IAction::IID, TFileRecorderStartAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TFileRecorderStopAction::ClassInfo(), 0)});
  return info;
}

TFileRecorderModule::~TFileRecorderModule() {
  MarkDeleting();
}

void TFileRecorderModule::Initialize() {
  TModule::Initialize();
  {
    TUpdateGuard guard(*this);
    fTasks = MakeRef<TFileRecorderTaskList>(Instance());
  }
  // The list is made before this return: without a device configuration tasks can still be added,
  // but they end in their error state because no record device is found.
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config) return;
  // Input 3 gets the ID "FileRecorder_Input3", which TFileRecorderTask builds the same way to find
  // its device. The ID is therefore not translated, while the caption is.
  for (int input = 1; input <= kFileRecorderInputCount; ++input)
    config->AddNode(adtRecording, 6, FormatText(QStringLiteral("FileRecorder_Input%d"), {input}), kNoAudioDeviceID,
                    Translate("File Recorder") + QLatin1Char('\\') +
                        FormatText(Translate("File Recorder Input %d"), {input}),
                    IBassRecordDevice::IID, false, false);
  config->UpdateDevices();
}

void TFileRecorderModule::Finalize() {
  TModule::Finalize();
  // Released outside the module's lock: the tasks still recording stop their encoders.
  Ref<IFileRecorderTaskList> tasks;
  {
    TUpdateGuard guard(*this);
    tasks = std::move(fTasks);
  }
}

// The caller gets its own reference, so a list already fetched outlives Finalize for as long as it
// is held.
Ref<IFileRecorderTaskList> TFileRecorderModule::GetTasks() {
  return ReadLocked(fTasks);
}
