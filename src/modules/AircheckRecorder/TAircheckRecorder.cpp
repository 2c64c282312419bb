/*
 * Runs one recording at a time as a small state machine: opening goes from asNotInitialized to
 * asPaused, starting and pausing switch between asPaused and asActive, and closing leads back to
 * asNotInitialized. Commands come in as queue messages once Listen has been called, or directly
 * through ExecuteCommand, and end in the same four methods as a button click. Those methods change
 * the state under an update guard and return false when it does not fit, which ExecuteCommand
 * turns into a log entry. Outside asNotInitialized, fRecording is set.
 */
#include "modules/AircheckRecorder/TAircheckRecorder.h"

#include "modules/FileRecorder/TBassFileEncoderHandler.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Tools/TextTemplates.h"

#include <QRegularExpression>

#include <algorithm>

const TInstanceObjectClass& TAircheckRecorder::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAircheckRecorder, TUpdateObject>(QStringLiteral("TAircheckRecorder"), {});
  return info;
}

TAircheckRecorder::TAircheckRecorder(const Ref<IInstanceData>& iInstance)
    : TUpdateObject(iInstance), fEncoderSettings(MakeRef<TBassFileEncoderSettings>(iInstance)) {}

TAircheckRecorder::~TAircheckRecorder() {
  MarkDeleting();
  // Only a recorder that found a controller in Listen has anything to take back.
  if (fListening)
    if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
      // The queue is gone once the object is being destroyed (asking for its handle then would
      // reach through a null queue); the controller forgets observers whose queue is gone.
      if (TMessageQueue* queue = MessageQueue()) controller->RemoveObserver(queue->GetHandle());
      // An empty list under the same owner name withdraws what Listen declared.
      controller->DeclareCommands(CommandOwner(), {});
    }
  CloseRecording();
}

void TAircheckRecorder::SetConfig(const Ref<IConfigValues>& iValues) {
  TUpdateGuard guard(*this);
  // Out-of-range numbers are pulled to the nearest end: 0 becomes 1 and 12 becomes 8. A missing
  // key keeps the present number.
  fInputNumber = std::clamp(iValues->ReadInteger(QStringLiteral("InputNumber"), fInputNumber), 1, 8);
  // Unlike the input number, name format and remote ID, a missing folder does not keep the present
  // one but empties it; file names are then built without a folder.
  fDefaultFolder = iValues->ReadString(QStringLiteral("DefaultFolder"), QString());
  fFilenameFormat = iValues->ReadString(QStringLiteral("FilenameFormat"), fFilenameFormat);
  fRemoteID = iValues->ReadString(QStringLiteral("RemoteID"), fRemoteID);
  fEncoderSettings->SetConfig(iValues);
}

void TAircheckRecorder::SetInputNumber(int iValue) {
  SetFieldDefault(fInputNumber, std::clamp(iValue, 1, 8));
}

Ref<IConfigValues> TAircheckRecorder::GetConfig() {
  TReadGuard guard(*this);
  const Ref<IConfigValues> values = CreateConfigValues();
  values->WriteInteger(QStringLiteral("InputNumber"), fInputNumber);
  values->WriteString(QStringLiteral("DefaultFolder"), fDefaultFolder);
  values->WriteString(QStringLiteral("FilenameFormat"), fFilenameFormat);
  values->AddStrings(fEncoderSettings->GetEmbeddedConfig());
  return values;
}

// Declares the commands for the remote ID held at this moment, so SetConfig has to come first.
// Without a remote controller nothing is registered and fListening stays false.
void TAircheckRecorder::Listen() {
  const Ref<IRemoteController> controller = Instance()->GetRemoteController();
  if (!controller) return;
  TUpdateGuard guard(*this);
  controller->AddObserver(GetMessageHandle());
  controller->DeclareCommands(CommandOwner(), Commands(fRemoteID));
  fListening = true;
}

QString TAircheckRecorder::CommandOwner() {
  // One name per recorder: a second recorder's declarations must not replace the first one's.
  return QStringLiteral("Aircheck recorder %1").arg(GetObjectID());
}

TCommandDeclarations TAircheckRecorder::Commands(const QString& iRemoteID) {
  // The address is compared upper-cased: a remote ID with small letters is never addressed.
  if (iRemoteID != iRemoteID.toUpper()) return {};
  return {{iRemoteID + QStringLiteral(" {OPEN|ON|OFF|CLOSE}"),
           QStringLiteral("Opens a new file in the recorder's folder with recording paused, starts or resumes "
                          "recording, pauses it, or closes the file"),
           iRemoteID.size()},
          {iRemoteID + QStringLiteral(" OPEN <file>"),
           QStringLiteral("Opens that file (its name may hold date and time codes) with recording paused"),
           iRemoteID.size()}};
}

std::unique_ptr<TMessageQueue> TAircheckRecorder::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TAircheckRecorder::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() < 1) return;
  const QString text = iMessage->GetData(0).toString();
  // The blank belongs to the address, so that one remote ID cannot match the start of a longer
  // one: with AIRCHECK, the first nine characters of "AIRCHECK2 ON" are "AIRCHECK2", not "AIRCHECK
  // ".
  const QString address = fRemoteID + QLatin1Char(' ');
  // Only the address is compared in upper case: a remote ID with small letters never matches.
  if (text.left(address.size()).toUpper() != address) return;
  // The command keeps its letter case: "aircheck ON" passes as "ON" and is carried out, while
  // "aircheck on" passes as "on", which ExecuteCommand does not know.
  ExecuteCommandLogged(text.mid(address.size()).trimmed());
}

// Catches what the open may throw, such as a record device that is not found, so that it does not
// escape into the message processing.
void TAircheckRecorder::ExecuteCommandLogged(const QString& iCommand) {
  try {
    ExecuteCommand(iCommand);
  } catch (const std::exception& error) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Aircheck: %s"), {QString::fromUtf8(error.what())}), false);
  }
}

void TAircheckRecorder::ExecuteCommand(const QString& iCommand) {
  // At least one blank has to follow the word, so "OPENING" is no match. A plain "OPEN" does not
  // match either and is tested for separately; its captured name is then empty.
  static const QRegularExpression openNamed(QStringLiteral("^OPEN\\s+(.*)$"));
  if (iCommand == QLatin1String("ON")) {
    if (!StartRecording()) LogRefusal(iCommand);
  } else if (iCommand == QLatin1String("OFF")) {
    if (!PauseRecording()) LogRefusal(iCommand);
  } else if (iCommand == QLatin1String("CLOSE")) {
    if (!CloseRecording()) LogRefusal(iCommand);
  } else if (const QRegularExpressionMatch match = openNamed.match(iCommand);
             iCommand == QLatin1String("OPEN") || match.hasMatch()) {
    QString name = match.captured(1);
    // Without a name, the file goes to the default folder: D:/air, the initial format and an mp3
    // encoder give D:/air/%Y%M%D-%h%m%s.mp3, still to be expanded. A name given with the command
    // passes on as it is, with no folder or extension added here.
    if (name.isEmpty()) {
      TReadGuard guard(*this);
      name = fDefaultFolder;
      if (!name.isEmpty() && !name.endsWith(QLatin1Char('/'))) name += QLatin1Char('/');
      name += fFilenameFormat + QLatin1Char('.') + fEncoderSettings->GetExtension();
    }
    if (!SetupMixerAndRecording(name)) LogRefusal(iCommand);
  }
}

// The members are set only after the steps that can throw, so a failure leaves the recorder in
// asNotInitialized with no recording and no file name.
bool TAircheckRecorder::SetupMixerAndRecording(const QString& iFilenameTemplate) {
  TUpdateGuard guard(*this);
  if (fState != asNotInitialized) return false;
  TTemplateInputs inputs;
  inputs.Value = Instance()->FakeNow();
  // The whole path is expanded, so time codes in the folder part count as well.
  const QString filename = ExpandTextTemplate(iFilenameTemplate, Instance(), nullptr, inputs);
  const QString inputID = FormatText(QStringLiteral("Aircheck_Input%d"), {fInputNumber});
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  // A missing device configuration and a device of another kind both end as null, and so in the
  // same exception below.
  const Ref<IBassRecordDevice> device =
      devices ? Supports<IBassRecordDevice>(devices->GetRecordDevice(inputID)) : nullptr;
  if (!device) throw Exception(FormatText(Translate("Record device %s not found"), {inputID}));
  TFileEncoderHandlerSetup setup;
  // The file starts out paused, matching asPaused below; audio goes in only once StartRecording
  // lifts the pause.
  setup.Paused = true;
  setup.NonStop = true;
  fRecording = MakeRef<TBassFileEncoderHandler>(Instance(), device, filename, fEncoderSettings, setup);
  // Taken from the handler rather than from the expanded text, so the name shown is the one the
  // handler reports.
  fCurrentFilename = fRecording->GetFilename();
  fState = asPaused;
  return true;
}

// Derives the reason from the state, as the refused methods return only false. With no file open,
// ON, OFF and CLOSE all give "no file is open"; OPEN during a recording gives the name of the open
// file.
void TAircheckRecorder::LogRefusal(const QString& iCommand) {
  QString reason;
  {
    // The block ends the read guard before the logger is called.
    TReadGuard guard(*this);
    switch (fState) {
      case asNotInitialized:
        reason = Translate("no file is open");
        break;
      case asPaused:
        reason = iCommand == QLatin1String("OFF") ? Translate("recording is paused already")
                                                  : FormatText(Translate("%s is open"), {fCurrentFilename});
        break;
      case asActive:
        reason = iCommand == QLatin1String("ON") ? Translate("recording already")
                                                 : FormatText(Translate("%s is open"), {fCurrentFilename});
        break;
    }
  }
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcWarning, FormatText(Translate("Aircheck: %s ignored: %s"), {iCommand, reason}), false);
}

bool TAircheckRecorder::StartRecording() {
  TUpdateGuard guard(*this);
  if (fState != asPaused) return false;
  fRecording->SetPaused(false);
  fState = asActive;
  return true;
}

bool TAircheckRecorder::PauseRecording() {
  TUpdateGuard guard(*this);
  if (fState != asActive) return false;
  fRecording->SetPaused(true);
  fState = asPaused;
  return true;
}

bool TAircheckRecorder::CloseRecording() {
  TUpdateGuard guard(*this);
  // Turns asActive into asPaused, so one test below covers both states with an open file. The
  // result is ignored on purpose: false just means that nothing was running. The guard is taken a
  // second time in there, so it has to allow nesting.
  PauseRecording();
  if (fState != asPaused) return false;
  fCurrentFilename.clear();
  // The last reference: the encoder stops, the file is complete and the chain is freed.
  fRecording = nullptr;
  fState = asNotInitialized;
  return true;
}

double TAircheckRecorder::GetRecordedDuration() {
  TReadGuard guard(*this);
  // 0 also stands for no open file, so callers need not check the state first.
  return fRecording ? fRecording->GetDuration() : 0;
}

Ref<ILevelInfo> TAircheckRecorder::GetLevelInfo() {
  TReadGuard guard(*this);
  // This is the recording object itself, not a snapshot: a caller that keeps it also keeps the
  // encoder alive, and has to let go of it after a close.
  return fRecording;
}

void TAircheckRecorder::WaitForEncoder() {
  // The reference is copied under the guard but the wait happens outside it, so other threads can
  // use the recorder meanwhile. The copy also keeps the handler alive should CloseRecording run
  // during the wait.
  Ref<TBassFileEncoderHandler> recording;
  {
    TReadGuard guard(*this);
    recording = fRecording;
  }
  if (recording) recording->WaitForEncoder();
}
