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

namespace {

const QString kCommandOwner = QStringLiteral("AircheckRecorder");

}  // namespace

const TInstanceObjectClass& TAircheckRecorder::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAircheckRecorder, TUpdateObject>(QStringLiteral("TAircheckRecorder"), {});
  return info;
}

TAircheckRecorder::TAircheckRecorder(const Ref<IInstanceData>& iInstance)
    : TUpdateObject(iInstance), fEncoderSettings(MakeRef<TBassFileEncoderSettings>(iInstance)) {}

TAircheckRecorder::~TAircheckRecorder() {
  MarkDeleting();
  if (fListening)
    if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
      // The queue is gone once the object is being destroyed (asking for its handle then would
      // reach through a null queue); the controller forgets observers whose queue is gone.
      if (TMessageQueue* queue = MessageQueue()) controller->RemoveObserver(queue->GetHandle());
      controller->DeclareCommands(kCommandOwner, {});
    }
  CloseRecording();
}

void TAircheckRecorder::SetConfig(const Ref<IConfigValues>& iValues) {
  TUpdateGuard guard(*this);
  fInputNumber = std::clamp(iValues->ReadInteger(QStringLiteral("InputNumber"), fInputNumber), 1, 8);
  fDefaultFolder = iValues->ReadString(QStringLiteral("DefaultFolder"), QString());
  fFilenameFormat = iValues->ReadString(QStringLiteral("FilenameFormat"), fFilenameFormat);
  fRemoteID = iValues->ReadString(QStringLiteral("RemoteID"), fRemoteID);
  fEncoderSettings->SetConfig(iValues);
}

void TAircheckRecorder::Listen() {
  const Ref<IRemoteController> controller = Instance()->GetRemoteController();
  if (!controller) return;
  TUpdateGuard guard(*this);
  controller->AddObserver(GetMessageHandle());
  controller->DeclareCommands(kCommandOwner, Commands(fRemoteID));
  fListening = true;
}

TCommandDeclarations TAircheckRecorder::Commands(const QString& iRemoteID) {
  return {{iRemoteID + QStringLiteral(" {OPEN|ON|OFF|CLOSE}"),
           QStringLiteral("Opens a new file in the recorder's folder with recording paused, starts or resumes "
                          "recording, pauses it, or closes the file")},
          {iRemoteID + QStringLiteral(" OPEN <file>"),
           QStringLiteral("Opens that file (its name may hold date and time codes) with recording paused")}};
}

std::unique_ptr<TMessageQueue> TAircheckRecorder::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TAircheckRecorder::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() < 1) return;
  const QString text = iMessage->GetData(0).toString();
  const QString address = fRemoteID + QLatin1Char(' ');
  // Only the address is compared in upper case: a remote ID with small letters never matches.
  if (text.left(address.size()).toUpper() != address) return;
  try {
    ExecuteCommand(text.mid(address.size()).trimmed());
  } catch (const std::exception& error) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Aircheck: %s"), {QString::fromUtf8(error.what())}), false);
  }
}

void TAircheckRecorder::ExecuteCommand(const QString& iCommand) {
  static const QRegularExpression openNamed(QStringLiteral("^OPEN\\s+(.*)$"));
  if (iCommand == QLatin1String("ON")) {
    StartRecording();
  } else if (iCommand == QLatin1String("OFF")) {
    PauseRecording();
  } else if (iCommand == QLatin1String("CLOSE")) {
    CloseRecording();
  } else if (iCommand == QLatin1String("OPEN")) {
    QString name;
    {
      TReadGuard guard(*this);
      name = fDefaultFolder;
      if (!name.isEmpty() && !name.endsWith(QLatin1Char('/'))) name += QLatin1Char('/');
      name += fFilenameFormat + QLatin1Char('.') + fEncoderSettings->GetExtension();
    }
    SetupMixerAndRecording(name);
  } else if (const QRegularExpressionMatch match = openNamed.match(iCommand); match.hasMatch()) {
    SetupMixerAndRecording(match.captured(1));
  }
}

void TAircheckRecorder::SetupMixerAndRecording(const QString& iFilenameTemplate) {
  TUpdateGuard guard(*this);
  if (fState != asNotInitialized) return;
  TTemplateInputs inputs;
  inputs.Value = Instance()->FakeNow();
  const QString filename = ExpandTextTemplate(iFilenameTemplate, Instance(), nullptr, inputs);
  const QString inputID = FormatText(QStringLiteral("Aircheck_Input%d"), {fInputNumber});
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  const Ref<IBassRecordDevice> device =
      devices ? Supports<IBassRecordDevice>(devices->GetRecordDevice(inputID)) : nullptr;
  if (!device) throw Exception(FormatText(Translate("Record device %s not found"), {inputID}));
  TFileEncoderHandlerSetup setup;
  setup.Paused = true;
  setup.NonStop = true;
  fRecording = MakeRef<TBassFileEncoderHandler>(Instance(), device, filename, fEncoderSettings, setup);
  fCurrentFilename = fRecording->GetFilename();
  fState = asPaused;
}

void TAircheckRecorder::StartRecording() {
  TUpdateGuard guard(*this);
  if (fState != asPaused) return;
  fRecording->SetPaused(false);
  fState = asActive;
}

void TAircheckRecorder::PauseRecording() {
  TUpdateGuard guard(*this);
  if (fState != asActive) return;
  fRecording->SetPaused(true);
  fState = asPaused;
}

void TAircheckRecorder::CloseRecording() {
  TUpdateGuard guard(*this);
  PauseRecording();
  if (fState != asPaused) return;
  fCurrentFilename.clear();
  // The last reference: the encoder stops, the file is complete and the chain is freed.
  fRecording = nullptr;
  fState = asNotInitialized;
}

double TAircheckRecorder::GetRecordedDuration() {
  TReadGuard guard(*this);
  return fRecording ? fRecording->GetDuration() : 0;
}

void TAircheckRecorder::WaitForEncoder() {
  Ref<TBassFileEncoderHandler> recording;
  {
    TReadGuard guard(*this);
    recording = fRecording;
  }
  if (recording) recording->WaitForEncoder();
}
