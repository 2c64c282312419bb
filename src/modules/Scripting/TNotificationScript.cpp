/*
 * Keeps a script file compiled and runs its procedures in answer to messages. Activation creates
 * the engine object, subscribes the queue and posts a load message; handling that message compiles
 * the file, publishes the engine in fScript and calls ONLOAD. Later messages go to the script's
 * plug-ins, and their outcome is counted per message type. Deactivation takes the engine out of
 * fScript and either calls ONUNLOAD or stops a call still running. fLoadSerial ties a load to its
 * activation, and fEventHealthMutex guards the failure records apart from the entry's own lock.
 */
#include "modules/Scripting/TNotificationScript.h"

#include "modules/Scripting/TCoreNotificationScriptPlugin.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TMessageCause.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"
#include "platform/script/EScriptRuntimeError.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QLatin1String kCheckFileAgeMessage("CHECK_FILEAGE");
const QLatin1String kLoadMessage("NOTIFICATIONSCRIPT_LOAD");
constexpr std::uint32_t kFileAgeCheckInterval = 1000;
constexpr int kDefaultEventTimeout = 5000;
// ONUNLOAD ends the script's run (the program's end, a reload): it gets a budget even when events
// have none.
constexpr int kUnloadTimeout = 5000;
constexpr std::uint32_t kFilenameChanged = 0x1004;
constexpr std::uint32_t kOptionsChanged = 0x2000;
// An event procedure failing this often without a call that succeeded in between is not called
// again until the script is reloaded.
constexpr int kFailuresBeforeStop = 10;

// The file's last-write time (of the file a link points to).
bool NotificationScriptFileAge(const QString& iFilename, TDateTime& oAge) {
  // QFileInfo follows links, so a link whose target is gone counts as missing. On false oAge is
  // left as the caller set it.
  const QFileInfo info(iFilename);
  if (iFilename.isEmpty() || !info.exists()) return false;
  oAge = QDateTimeToDateTime(info.lastModified());
  return true;
}

}  // namespace

const TInstanceObjectClass& TNotificationScript::ClassInfo() {
  // Built once, on the first call. The quoted field names are what the stored configuration is
  // matched by, so changing one cuts off values already saved under it.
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
  // Has to happen in this destructor: after it the members are gone and virtual calls no longer
  // reach this class's overrides, DoDeactivate among them.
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
  // Without a configuration the script gets its own thread, as it does when the setting is absent.
  // The first file check is posted to the handle of the local queue, because the queue belongs to
  // the entry only after it is returned.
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

// A single delayed message, not a repeating timer: DoProcessMessage posts the next one after each
// check. The entry's own ID goes along as the sender, by which DoProcessMessage knows the message
// as its own.
void TNotificationScript::PostFileAgeCheck(TMessageHandle iHandle) {
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      iHandle, kFileAgeCheckInterval, MakeRef<TBaseMessage>(QString(kCheckFileAgeMessage), GetObjectID()));
}

void TNotificationScript::DoActivate() {
  TConfigObject::DoActivate();
  fScript.reset();
  {
    // A reload gives every event a new start: one stopped for its failures is called again, and a
    // fed-back message is reported once more.
    std::lock_guard lock(fEventHealthMutex);
    fFailuresInARow.clear();
    fStoppedEvents.clear();
    fFedBackReported.clear();
  }
  try {
    // Held in fLoading until it has compiled, so Script() returns none and no event reaches an
    // engine that is not ready.
    fLoading = std::make_shared<TTrevalonNotificationScript>(Instance(), GetMessageHandle());
  } catch (const Exception& error) {
    LogError(FormatText(Translate("Error loading background script %s: %s"), {fFilename, error.Message()}));
    return;
  }
  // Subscribed now, so that no message sent after the activation is missed: what comes before the
  // script is loaded waits behind the load in the queue.
  const Ref<IStrings> messages = fLoading->SubscribedMessages();
  for (int i = 0; messages && i < messages->GetCount(); ++i)
    MessageQueue()->SubscribeToMessage(messages->GetItem(i));
  // Compiling and an ONLOAD that takes long hold up only the script's own thread.
  Instance()->GetMessageDispatcher()->PostMessage(
      GetMessageHandle(),
      MakeRef<TBaseMessage>(QString(kLoadMessage), QVariantList{++fLoadSerial}, GetObjectID()));
}

// Runs on the queue's thread. The serial sorts out loads that were overtaken: a first activation
// posts 1, a deactivation raises the counter to 2 and the next activation posts 3, so message 1 is
// ignored when it arrives and message 3 loads.
void TNotificationScript::LoadAndCallOnLoad(int iLoadSerial) {
  QString filename;
  std::shared_ptr<TTrevalonNotificationScript> script;
  {
    TUpdateGuard guard(*this);
    if (!Running() || iLoadSerial != fLoadSerial || !fLoading) return;
    filename = fFilename;
    // Engine and file name are taken out under the lock, and compiling then goes on without it. If
    // Load raises, this local pointer is the last one to the engine, which is freed on return
    // while fScript stays empty.
    script = std::exchange(fLoading, nullptr);
  }
  try {
    Load(*script, filename);
  } catch (const Exception& error) {
    LogError(FormatText(Translate("Error loading background script %s: %s"), {filename, error.Message()}));
    return;
  }
  {
    TUpdateGuard guard(*this);
    // Switched off while it compiled: it never ran, so it needs no ONUNLOAD.
    if (!Running() || iLoadSerial != fLoadSerial) return;
    // Published before ONLOAD is called, so that a deactivation during a long ONLOAD finds the
    // engine and can stop it.
    fScript = script;
  }
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcInfo, FormatText(Translate("Loaded background script %s"), {filename}), false);
  // ONLOAD is optional: without one the script is simply ready for events.
  if (const TScriptMethod onLoad = script->GetProcMethod(QStringLiteral("ONLOAD"))) {
    try {
      onLoad.Call({});
    } catch (const Exception& error) {
      if (!script->Engine().StopRequested()) LogError(error.Message());
    }
    DropIfStopped(script);
  }
}

void TNotificationScript::Load(TTrevalonNotificationScript& ioScript, const QString& iFilename) {
  if (iFilename.isEmpty()) throw Exception(Translate("File name is not specified"));
  ioScript.SetScriptFilename(iFilename);
  ioScript.LoadFromFile(iFilename);
  // Noted before compiling, so that a file that fails to compile is still watched and is loaded
  // again once it has been edited.
  TDateTime age = 0;
  const bool ageKnown = NotificationScriptFileAge(iFilename, age);
  {
    TUpdateGuard guard(*this);
    fLastFileAge = age;
    fLastFileAgeSuccess = ageKnown;
  }
  // A background script holds declarations only; a main block of its own fails to compile.
  ioScript.Script().append(QStringLiteral(" begin end."));
  ioScript.Compile();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const int budget =
      config ? config->ReadInteger(QStringLiteral("scripting"), QStringLiteral("NotificationScripts"),
                                   QStringLiteral("ScriptEventTimeout"), kDefaultEventTimeout)
             : kDefaultEventTimeout;
  // A negative setting becomes 0, which means no time limit for events.
  ioScript.SetEventBudget(std::max(budget, 0));
}

void TNotificationScript::DoDeactivate() {
  TConfigObject::DoDeactivate();
  // Makes a load message still in the queue stale, and also a load that is compiling right now,
  // which compares the serial again before it publishes its engine.
  ++fLoadSerial;
  fLoading.reset();
  // Emptied before ONUNLOAD is called, so that messages handled from now on find no script.
  const std::shared_ptr<TTrevalonNotificationScript> script = std::exchange(fScript, nullptr);
  if (!script) return;
  // Still in an event (on the script's thread, while this runs elsewhere): stopped rather than
  // waited for, and without ONUNLOAD, which could only run after it.
  const QString running = script->Engine().RunningRoutine();
  if (!running.isEmpty()) {
    LogError(FormatText(Translate("Script %s stopped: unloaded while it ran %s"), {fFilename, running}));
    // The call being stopped holds its own shared pointer, so the engine lives until that call has
    // returned.
    script->Engine().RequestStop();
    return;
  }
  if (const TScriptMethod onUnload = script->GetProcMethod(QStringLiteral("ONUNLOAD"))) {
    // A budget of 0 is raised to 5000 for this last call; one of 2000 stays as it is.
    if (script->EventBudget() == 0) script->SetEventBudget(kUnloadTimeout);
    try {
      onUnload.Call({});
    } catch (const Exception& error) {
      if (!script->Engine().StopRequested()) LogError(error.Message());
    }
  }
}

void TNotificationScript::DropIfStopped(const std::shared_ptr<TTrevalonNotificationScript>& iScript) {
  if (!iScript->Engine().StopRequested()) return;
  TUpdateGuard guard(*this);
  // A reload may already have put a new engine in place while the old one was finishing its call;
  // only the engine that was stopped may be dropped.
  if (fScript == iScript) fScript.reset();
}

void TNotificationScript::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TConfigObject::DoProcessMessage(iMessage);
  // The type alone is not enough, since other background scripts use the same two message types
  // for themselves.
  if (iMessage->GetSender() == GetObjectID()) {
    if (iMessage->GetMessageType() == kCheckFileAgeMessage) {
      CheckFileAge();
      // Posted after the check, so there is one check pending at a time and none pile up behind a
      // long event.
      PostFileAgeCheck(GetMessageHandle());
      return;
    }
    if (iMessage->GetMessageType() == kLoadMessage) {
      LoadAndCallOnLoad(iMessage->GetData(0).toInt());
      return;
    }
  }
  const QString type = iMessage->GetMessageType();
  if (const TMessageCauseRef cause = MessageCauseOf(iMessage.Get()); cause && cause->FedBack(GetObjectID(), type)) {
    // The entry's own reports (of no event) go nowhere quietly.
    if (!cause->MessageType.isEmpty()) ReportFedBack(*iMessage);
    return;
  }
  // This copy keeps the engine alive through the whole dispatch, even if the entry is switched off
  // or reloaded meanwhile.
  const std::shared_ptr<TTrevalonNotificationScript> script = Script();
  if (!script || EventStopped(type)) return;
  // What the event procedure raises while it runs (lines, commands, runtime data, its errors) carries
  // its cause.
  const TMessageCauseScope cause(std::make_shared<const TMessageCause>(TMessageCause{GetObjectID(), type}));
  if (DispatchToPlugins(script, iMessage))
    CountSuccess(type);
  else
    CountFailure(*iMessage);
}

QString TNotificationScript::EventName(const IBaseMessage& iMessage) {
  const QString procedure = TCoreNotificationScriptPlugin::EventProcedure(iMessage);
  return procedure.isEmpty() ? iMessage.GetMessageType() : procedure;
}

bool TNotificationScript::EventStopped(const QString& iMessageType) {
  std::lock_guard lock(fEventHealthMutex);
  return fStoppedEvents.contains(iMessageType);
}

void TNotificationScript::ReportFedBack(const IBaseMessage& iMessage) {
  {
    // Test and insert share one lock, so a type is reported once. The lock is released before the
    // line is logged.
    std::lock_guard lock(fEventHealthMutex);
    if (fFedBackReported.contains(iMessage.GetMessageType())) return;
    fFedBackReported.insert(iMessage.GetMessageType());
  }
  // Nothing this line causes reaches the script either.
  const TMessageCauseScope cause(std::make_shared<const TMessageCause>(TMessageCause{GetObjectID(), {}}));
  LogError(FormatText(Translate("Background script %s: %s is not called with what it caused itself"),
                      {GetFilename(), EventName(iMessage)}));
}

void TNotificationScript::CountSuccess(const QString& iMessageType) {
  std::lock_guard lock(fEventHealthMutex);
  // Only an unbroken run of failures counts: nine failures, a success and nine more failures do
  // not stop the event.
  fFailuresInARow.remove(iMessageType);
}

void TNotificationScript::CountFailure(const IBaseMessage& iMessage) {
  {
    std::lock_guard lock(fEventHealthMutex);
    // A type seen for the first time starts at 0. Failures 1 to 9 return here; the tenth moves the
    // type to fStoppedEvents, so the line below is logged once per load.
    if (++fFailuresInARow[iMessage.GetMessageType()] < kFailuresBeforeStop) return;
    fFailuresInARow.remove(iMessage.GetMessageType());
    fStoppedEvents.insert(iMessage.GetMessageType());
  }
  LogError(FormatText(Translate("Background script %s: %s stopped after failing %d times in a row"),
                      {GetFilename(), EventName(iMessage), kFailuresBeforeStop}));
}

void TNotificationScript::CheckFileAge() {
  {
    // The usual case, an unchanged file, needs only the read lock. Any difference in time counts,
    // so a restored older file is loaded too. A file that is missing at the moment is no change,
    // and the loaded script runs on.
    TReadGuard guard(*this);
    TDateTime age = 0;
    if (!fOptions.Contains(nsoAutoReload) || !Running() || !fLastFileAgeSuccess ||
        !NotificationScriptFileAge(fFilename, age) || age == fLastFileAge)
      return;
  }
  TUpdateGuard guard(*this);
  // Blocks further reloads until Load has noted the new file's time; otherwise a check handled
  // before the load would still see the old time and restart the entry again.
  fLastFileAgeSuccess = false;
  SetEnabled(false);
  SetEnabled(true);
}

bool TNotificationScript::DispatchToPlugins(const std::shared_ptr<TTrevalonNotificationScript>& iScript,
                                            const Ref<IBaseMessage>& iMessage) {
  try {
    // The first plug-in that raises ends the loop, so those after it do not get this message.
    for (const Ref<INotificationScriptPlugin>& plugin : iScript->NotificationScriptPlugins())
      plugin->ProcessMessage(iMessage);
  } catch (const EScriptRuntimeError& error) {
    // A stopped script was logged by whoever stopped it.
    if (iScript->Engine().StopRequested()) return DropIfStopped(iScript), true;
    LogRuntimeError(
        FormatText(
            Translate(
                "Runtime error \"%s\" in background script %s (line %d, column %d) handling message: %s"),
            {error.Message(), iScript->ScriptFilename(), error.Row(), error.Col(), iMessage->GetInfo()}),
        error);
    return false;
  } catch (const Exception& error) {
    // A stop is not the event's own failure: the result is true, so it is not counted towards the
    // ten.
    if (iScript->Engine().StopRequested()) return DropIfStopped(iScript), true;
    LogRuntimeError(
        FormatText(Translate("Runtime error \"%s\" in background script %s, handling message: %s"),
                   {error.Message(), iScript->ScriptFilename(), iMessage->GetInfo()}),
        error);
    return false;
  }
  // A stop may also have been requested without the call raising anything, so it is checked on
  // this path too.
  DropIfStopped(iScript);
  return true;
}

void TNotificationScript::LogRuntimeError(const QString& iText, const Exception& iError) {
  LogError(iText);
  SaveExceptionBugReport(Instance(), iError);
}

void TNotificationScript::LogError(const QString& iText) {
  // Without a logger the text is dropped, and the caller goes on either way.
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcError, iText, false);
}
