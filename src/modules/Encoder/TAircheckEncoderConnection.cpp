#include "modules/Encoder/TAircheckEncoderConnection.h"

#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kEncoderEnded = QStringLiteral("AIRCHECK_ENCODER_ENDED");
// An encoder that ends sooner than this after its start has died: no new file follows.
constexpr std::int64_t kShortestFileMilliseconds = 999;

}  // namespace

const TInstanceObjectClass& TAircheckEncoderConnection::ClassInfo() {
  using T = TAircheckEncoderConnection;
  static const auto info = TInstanceObjectClass::Declare<T, TBaseEncoderConnection>(
      QStringLiteral("TAircheckEncoderConnection"),
      {ClassIDAttribute(QStringLiteral("Aircheck")), ClassDescriptionAttribute(QStringLiteral("Record to file")),
       PersistentFieldsAttribute({PersistentString(&T::fDirectory, QStringLiteral("Directory")),
                                  PersistentString(&T::fFilenameFormat, QStringLiteral("FilenameFormat")),
                                  PersistentInteger(&T::fSplitDuration, QStringLiteral("SplitDuration"), 0)})});
  return info;
}

TAircheckEncoderConnection::TAircheckEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnection(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  fDirectory = QDir(iInstance->GetRootFolder()).filePath(QStringLiteral("Aircheck"));
  fFilenameFormat = QStringLiteral("Aircheck-%Y-%M-%D-%h-%m-%s");
  fEncoderSettings = MakeRef<TBassFileEncoderSettings>(iInstance);
  fEncoder = MakeRef<TBassFileEncoder>(iInstance);
}

TAircheckEncoderConnection::~TAircheckEncoderConnection() {
  StopBeforeDestruction();
}

std::unique_ptr<TMessageQueue> TAircheckEncoderConnection::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

Ref<IFileEncoderSettings> TAircheckEncoderConnection::GetEncoderSettings() {
  return Ref<IFileEncoderSettings>(fEncoderSettings);
}

void TAircheckEncoderConnection::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseEncoderConnection::SaveToConfigValues(oValues);
  oValues->WriteValues(QString(), fEncoderSettings->GetEmbeddedConfig());
}

void TAircheckEncoderConnection::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseEncoderConnection::LoadFromConfigValues(iValues);
  fEncoderSettings->SetConfig(iValues);
}

void TAircheckEncoderConnection::StartConnection() {
  StartFile();
}

void TAircheckEncoderConnection::StopConnection() {
  if (fEncoderStream) fEncoderStream->Stop();
  fEncoderStream.reset();
  SetState(ecsDisconnected);
}

void TAircheckEncoderConnection::WaitForEncoder() {
  TReadGuard guard(*this);
  if (fEncoderStream) fEncoderStream->WaitForRoom(0);
}

void TAircheckEncoderConnection::StartFile() {
  try {
    TTemplateInputs inputs;
    inputs.Value = Clock().Now();
    const QString name = ExpandTextTemplate(fFilenameFormat, Instance(), nullptr, inputs);
    QString path = QDir(fDirectory).filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      throw Exception(FormatText(QStringLiteral("Cannot create folder %s"), {QFileInfo(path).absolutePath()}));
    const int file = ++fFile;
    const std::int64_t sender = GetObjectID();
    const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
    const TMessageHandle queue = GetMessageHandle();
    fEncoderStream = fEncoder->SetupEncoder(
        Ref<IFileEncoderSettings>(fEncoderSettings), DownmixChannel(), path, double(fSplitDuration) * 60.0, false,
        [dispatcher, queue, file, sender](int iStatus) {
          if (iStatus == kEncodeNotifyEnded)
            dispatcher->PostMessage(queue, MakeRef<TBaseMessage>(kEncoderEnded, QVariantList{file, qlonglong(Clock().Ticks())},
                                                                 sender));
        });
    fEncodeStartTime = Clock().Ticks();
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcInfo, FormatText(QStringLiteral("Encoding into %s"), {path}), false);
    SetState(ecsConnected);
  } catch (const std::exception& e) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, QString::fromUtf8(e.what()), false);
    SetState(ecsError);
  }
}

void TAircheckEncoderConnection::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseEncoderConnection::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kEncoderEnded)
    EncoderWasNotified(iMessage->GetData(0).toInt(), iMessage->GetData(1).toLongLong());
}

void TAircheckEncoderConnection::EncoderWasNotified(int iFile, std::int64_t iTicks) {
  TUpdateGuard guard(*this);
  if (!fEncoderStream || iFile != fFile) return;
  fEncoderStream->Stop();
  fEncoderStream.reset();
  if (iTicks - fEncodeStartTime > kShortestFileMilliseconds) {
    StartFile();
    return;
  }
  // Staying "connected" here would record nothing while saying it records.
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcError, QStringLiteral("Aircheck: Encoder process died"), false);
  SetState(ecsError);
}
