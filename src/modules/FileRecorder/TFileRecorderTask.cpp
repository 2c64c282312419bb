/*
 * Carries one recording from its start to the finished file and its copy. The constructor fixes
 * the configuration, start time and file names and then starts the encoder handler, ending in
 * tsRecording or tsError. Stop is the one way from tsRecording to tsFinished, whether it is called
 * from outside or by the message that the encoder has ended. Under the task's lock, tsRecording
 * means that fHandler is set, and the methods that read duration and levels rely on this.
 */
#include "modules/FileRecorder/TFileRecorderTask.h"

#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/FileRecorder/TBassFileEncoderHandler.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/IFileEncoder.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Tools/TextTemplates.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Without a logger the text is dropped.
void LogRecorder(const Ref<IInstanceData>& iInstance, TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    logger->SystemLog(iCategory, Translate("File Recorder") + QStringLiteral(": ") + iText, false);
}

// The given time goes in as the template's value. An empty template stays empty, which for the
// copy's name means that no copy is made.
QString ExpandAt(const QString& iTemplate, const Ref<IInstanceData>& iInstance, TDateTime iTime) {
  if (iTemplate.isEmpty()) return {};
  TTemplateInputs inputs;
  inputs.Value = iTime;
  return ExpandTextTemplate(iTemplate, iInstance, nullptr, inputs);
}

}  // namespace

const TInstanceObjectClass& TFileRecorderTask::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFileRecorderTask, TUpdateObject>(QStringLiteral("TFileRecorderTask"), {});
  return info;
}

// Works on a clone, so changes to the caller's configuration after the start don't affect this
// recording.
TFileRecorderTask::TFileRecorderTask(const Ref<IInstanceData>& iInstance,
                                     const Ref<IFileRecorderTaskConfig>& iConfig)
    : TUpdateObject(iInstance), fConfig(Supports<IFileRecorderTaskConfig>(iConfig->Clone())) {
  fChangeMessage = kRecordTaskChange;
  fConfig->SetSharedLock(Mutex());
  TUpdateGuard guard(*this);
  // Taken once and used for both names, so time parts in the recording's and the copy's name agree
  // even if the clock moves on between the two expansions.
  fStartTime = iInstance->FakeNow();
  fFilename = ExpandAt(fConfig->GetFilename(), iInstance, fStartTime);
  fCopyFilename = ExpandAt(fConfig->GetCopyFilename(), iInstance, fStartTime);
  StartRecording();
}

TFileRecorderTask::~TFileRecorderTask() {
  MarkDeleting();
}

// Failures end here as tsError and a log entry instead of leaving the constructor, so the caller
// still gets a task it can put in the list.
void TFileRecorderTask::StartRecording() {
  try {
    const Ref<IBassFileEncoderSettings> settings = fConfig->GetEncoderSettingsOverride()
                                                       ? fConfig->GetEncoderSettings()
                                                       : GetBassAudioModule(Instance())->GetDefaultFileEncoderSettings();
    // Must give the IDs that TFileRecorderModule declares: input 2 looks for
    // "FileRecorder_Input2".
    const QString inputID = FormatText(QStringLiteral("FileRecorder_Input%d"), {fConfig->GetInputNumber()});
    const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
    const Ref<IBassRecordDevice> device =
        devices ? Supports<IBassRecordDevice>(devices->GetRecordDevice(inputID)) : nullptr;
    // Reached without a device configuration, without a device for the ID, or when the device is
    // not an IBassRecordDevice.
    if (!device) throw Exception(FormatText(Translate("Record device %s not found"), {inputID}));
    TFileEncoderHandlerSetup setup;
    // With a duration of 90 the encoder ends after 90 seconds of audio, and its message then leads
    // to Stop; 0 sets no limit. Paused and NonStop keep their default of false.
    setup.Limit = fConfig->GetDuration();
    const auto handler = MakeRef<TBassFileEncoderHandler>(Instance(), device, fFilename, settings, setup);
    // The name as written: the encoder adds the format's extension to a name without one.
    fFilename = handler->GetFilename();
    handler->AddObserver(GetMessageHandle());
    // Set before the state becomes tsRecording, since readers use the handler without a null test
    // in that state.
    fHandler = handler;
    LogRecorder(Instance(), lcInfo, FormatText(Translate("Started recording into %s"), {fFilename}));
    fState = tsRecording;
  } catch (const std::exception& error) {
    fState = tsError;
    LogRecorder(Instance(), lcError,
                FormatText(Translate("Error recording to %s: %s"), {fFilename, QString::fromUtf8(error.what())}));
  }
}

std::unique_ptr<TMessageQueue> TFileRecorderTask::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TFileRecorderTask::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  // Stop releases the handler, which waits for the encoder's thread, so it must not run on that
  // thread; that is why the end arrives as a message. If the task was stopped in the meantime, the
  // message has no effect.
  if (iMessage->GetMessageType() == kEncoderDiedMessage && fState == tsRecording) Stop();
}

// Waits without the task's lock, so readers are not held up meanwhile; the local reference keeps
// the handler alive. A task that has finished or failed has no handler and returns at once.
void TFileRecorderTask::WaitForEncoder() {
  Ref<TBassFileEncoderHandler> handler;
  {
    TReadGuard guard(*this);
    handler = fHandler;
  }
  if (handler) handler->WaitForEncoder();
}

// Asks the handler while recording; afterwards the handler is gone and the value saved by Stop is
// returned.
double TFileRecorderTask::GetActualDuration() {
  TReadGuard guard(*this);
  return fState == tsRecording ? fHandler->GetDuration() : fFinalDuration;
}

void TFileRecorderTask::GetLevels(TLevelArray& oLevels) {
  TReadGuard guard(*this);
  if (fState == tsRecording)
    fHandler->GetLevels(oLevels);
  else
    oLevels.clear();
}

void TFileRecorderTask::Stop() {
  QString recording;
  QString copy;
  {
    TUpdateGuard guard(*this);
    // Tested under the lock, so if a caller and the encoder's message both ask for a stop, only
    // the first one ends the recording and makes the copy.
    if (fState != tsRecording) return;
    // The encoder may not have written all it took yet: the final duration is what the file holds.
    fHandler->WaitForEncoder();
    // Must be read before the handler is released, as the byte count goes with it.
    fFinalDuration = fHandler->GetDuration();
    // The last reference: the encoder stops and the file is complete.
    fHandler = nullptr;
    fState = tsFinished;
    LogRecorder(Instance(), lcInfo, FormatText(Translate("Stopped recording into %s"), {fFilename}));
    AddChanged(kAllChanged);
    // Local copies of the names, because the copying below runs without the lock.
    recording = fFilename;
    copy = fCopyFilename;
  }
  // Outside the task's lock: a copy to a slow share takes as long as it takes, while the task's
  // readers (the list view repainting its duration and level) go on.
  if (!copy.isEmpty()) CopyRecording(recording, copy);
}

// The copy is written under a temporary name and renamed: a failed copy leaves an older file of
// that name as it was. Its folder is made as the recording's is.
void TFileRecorderTask::CopyRecording(const QString& iRecording, const QString& iCopy) {
  // A failed copy is only logged: the recording itself is complete, so the task stays tsFinished.
  try {
    const QString folder = QFileInfo(iCopy).absolutePath();
    if (!QDir().mkpath(folder)) throw Exception(FormatText(Translate("Cannot create folder %s"), {folder}));
    CopyFileOrRaise(iRecording, iCopy, true);
    LogRecorder(Instance(), lcInfo, FormatText(Translate("Copied %s to %s"), {iRecording, iCopy}));
  } catch (const std::exception& error) {
    LogRecorder(Instance(), lcError,
                FormatText(Translate("Error copying %s to %s: %s"), {iRecording, iCopy, QString::fromUtf8(error.what())}));
  }
}
