#include "modules/Scripting/TNotificationScript.h"

#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"
#include "platform/script/EScriptRuntimeError.h"

#include <QFileInfo>

namespace {

const QLatin1String kCheckFileAgeMessage("CHECK_FILEAGE");
constexpr std::uint32_t kFileAgeCheckInterval = 1000;
constexpr std::uint32_t kFilenameChanged = 0x1004;
constexpr std::uint32_t kOptionsChanged = 0x2000;

// The file's last-write time (of the file a link points to).
bool NotificationScriptFileAge(const QString& iFilename, TDateTime& oAge) {
  const QFileInfo info(iFilename);
  if (iFilename.isEmpty() || !info.exists()) return false;
  oAge = QDateTimeToDateTime(info.lastModified());
  return true;
}

}  // namespace

const TInstanceObjectClass& TNotificationScript::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNotificationScript, TConfigObject>(
      QStringLiteral("TNotificationScript"),
      {ClassIDAttribute(QStringLiteral("NotificationScript")),
       ClassDescriptionAttribute(QStringLiteral("Background Script")),
       PersistentXMLNodeNameAttribute(QStringLiteral("NotificationScript")),
       PersistentFieldsAttribute(
           {PersistentString(&TNotificationScript::fFilename, QStringLiteral("Filename")),
            PersistentEnumSet(&TNotificationScript::fOptions, QStringLiteral("Options"),
                              QStringLiteral("Option"), QStringLiteral("All"))})});
  return info;
}

TNotificationScript::TNotificationScript(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TNotificationScript::~TNotificationScript() {
  StopBeforeDestruction();
}

QString TNotificationScript::GetFilename() {
  return ReadLocked(fFilename);
}

void TNotificationScript::SetFilename(const QString& iValue) {
  SetField(fFilename, kFilenameChanged, iValue);
}

TNotificationScriptOptions TNotificationScript::GetOptions() {
  return ReadLocked(fOptions);
}

void TNotificationScript::SetOptions(const TNotificationScriptOptions& iValue) {
  SetField(fOptions, kOptionsChanged, iValue);
}

std::shared_ptr<TTrevalonNotificationScript> TNotificationScript::Script() {
  return ReadLocked(fScript);
}

QString TNotificationScript::DoGetCaption() {
  return fFilename;
}

std::unique_ptr<TMessageQueue> TNotificationScript::CreateMessageQueue() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const bool threading =
      !config || config->ReadOnOff(QStringLiteral("scripting"), QStringLiteral("NotificationScripts"),
                                   QStringLiteral("Threading"), true);
  std::unique_ptr<TMessageQueue> queue;
  if (threading)
    queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  else
    queue = std::make_unique<TMainThreadMessageQueue>(Instance(), false, ClassType().Name());
  // The file is watched from creation to destruction, loaded or not.
  PostFileAgeCheck(queue->GetHandle());
  return queue;
}

void TNotificationScript::PostFileAgeCheck(TMessageHandle iHandle) {
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      iHandle, kFileAgeCheckInterval, MakeRef<TBaseMessage>(QString(kCheckFileAgeMessage), GetObjectID()));
}

void TNotificationScript::DoActivate() {
  TConfigObject::DoActivate();
  fScript.reset();
  try {
    Load();
  } catch (const Exception& error) {
    fScript.reset();
    LogError(FormatText(Translate("Error loading background script %s: %s"), {fFilename, error.Message()}));
    return;
  }
  if (const TScriptMethod onLoad = fScript->GetProcMethod(QStringLiteral("ONLOAD"))) {
    try {
      onLoad.Call({});
    } catch (const Exception& error) {
      LogError(error.Message());
    }
  }
}

void TNotificationScript::Load() {
  if (fFilename.isEmpty()) throw Exception(Translate("File name is not specified"));
  auto script = std::make_shared<TTrevalonNotificationScript>(Instance(), GetMessageHandle());
  script->SetScriptFilename(fFilename);
  script->LoadFromFile(fFilename);
  fLastFileAgeSuccess = NotificationScriptFileAge(fFilename, fLastFileAge);
  // A background script holds declarations only; a main block of its own fails to compile.
  script->Script().append(QStringLiteral(" begin end."));
  script->Compile();
  fScript = script;
  const Ref<IStrings> messages = script->SubscribedMessages();
  for (int i = 0; messages && i < messages->GetCount(); ++i)
    MessageQueue()->SubscribeToMessage(messages->GetItem(i));
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcInfo, FormatText(Translate("Loaded background script %s"), {fFilename}), false);
}

void TNotificationScript::DoDeactivate() {
  TConfigObject::DoDeactivate();
  const std::shared_ptr<TTrevalonNotificationScript> script = std::exchange(fScript, nullptr);
  if (!script) return;
  if (const TScriptMethod onUnload = script->GetProcMethod(QStringLiteral("ONUNLOAD"))) {
    try {
      onUnload.Call({});
    } catch (const Exception& error) {
      LogError(error.Message());
    }
  }
}

void TNotificationScript::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TConfigObject::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kCheckFileAgeMessage && iMessage->GetSender() == GetObjectID()) {
    CheckFileAge();
    PostFileAgeCheck(GetMessageHandle());
    return;
  }
  if (iMessage->GetMessageType() == kLoggerSystemLogMessage && !fLastLoggedError.isEmpty() &&
      iMessage->GetData(1).toString() == fLastLoggedError)
    return;
  if (const std::shared_ptr<TTrevalonNotificationScript> script = Script())
    DispatchToPlugins(script, iMessage);
}

void TNotificationScript::CheckFileAge() {
  {
    TReadGuard guard(*this);
    TDateTime age = 0;
    if (!fOptions.Contains(nsoAutoReload) || !Running() || !fLastFileAgeSuccess ||
        !NotificationScriptFileAge(fFilename, age) || age == fLastFileAge)
      return;
  }
  TUpdateGuard guard(*this);
  fLastFileAgeSuccess = false;
  SetEnabled(false);
  SetEnabled(true);
}

void TNotificationScript::DispatchToPlugins(const std::shared_ptr<TTrevalonNotificationScript>& iScript,
                                            const Ref<IBaseMessage>& iMessage) {
  try {
    for (const Ref<INotificationScriptPlugin>& plugin : iScript->NotificationScriptPlugins())
      plugin->ProcessMessage(iMessage);
  } catch (const EScriptRuntimeError& error) {
    LogRuntimeError(
        FormatText(
            Translate(
                "Runtime error \"%s\" in background script %s (line %d, column %d) handling message: %s"),
            {error.Message(), iScript->ScriptFilename(), error.Row(), error.Col(), iMessage->GetInfo()}),
        *iMessage, error);
  } catch (const Exception& error) {
    LogRuntimeError(
        FormatText(Translate("Runtime error \"%s\" in background script %s, handling message: %s"),
                   {error.Message(), iScript->ScriptFilename(), iMessage->GetInfo()}),
        *iMessage, error);
  }
}

void TNotificationScript::LogRuntimeError(const QString& iText, const IBaseMessage& iMessage,
                                          const Exception& iError) {
  // An error on a system log line would come back as the next one.
  if (iMessage.GetMessageType() == kLoggerSystemLogMessage) fLastLoggedError = iText;
  LogError(iText);
  SaveExceptionBugReport(Instance(), iError);
}

void TNotificationScript::LogError(const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcError, iText, false);
}
