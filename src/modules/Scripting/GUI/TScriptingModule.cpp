/*
 * Runs script files on command and holds the configured background scripts. Remote commands arrive
 * as messages in DoProcessMessage, which hands them to StartScriptCommand or StopScriptCommand; a
 * started script then calls RunScript on its worker. The runners object is the shared register
 * through which scripts are started, found by file name and stopped, so all these paths use
 * ResolveScriptFilename to agree on the name. Initialize has to run before the background scripts
 * are available, and Finalize stops everything again.
 */
#include "modules/Scripting/GUI/TScriptingModule.h"

#include "modules/Scripting/GUI/TNotificationScriptConfigForm.h"
#include "modules/Scripting/GUI/TNotificationScriptsConfigPageForm.h"
#include "modules/Scripting/GUI/TScriptDatabaseConfigForm.h"
#include "modules/Scripting/TNotificationScript.h"
#include "modules/Scripting/TNotificationScriptList.h"
#include "modules/Scripting/TRunScriptAction.h"
#include "modules/Scripting/TScriptDatabase.h"
#include "modules/Scripting/TScriptingRESTPlugin.h"
#include "modules/Scripting/TScriptRunners.h"
#include "modules/Scripting/TTrevalonScript.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IAction.h"

#include <QDir>

namespace {

// How long the program's end waits for stopped scripts to finish what they do.
constexpr int kScriptsEndWait = 10000;

// Takes the instance rather than the module, so that a worker's code can use it as well. Without a
// logger the message is dropped.
void LogScriptingModule(const Ref<IInstanceData>& iInstance, TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = iInstance->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

}  // namespace

const TInstanceObjectClass& TScriptingModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TScriptingModule, TModule>(
      QStringLiteral("TScriptingModule"),
      {ClassIDAttribute(QStringLiteral("Scripting")), ClassDescriptionAttribute(QStringLiteral("Scripting")),
       ProvidesClassAttribute(IDatabase::IID, TScriptDatabase::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TRunScriptAction::ClassInfo(), 0),
       ProvidesClassAttribute(INotificationScript::IID, TNotificationScript::ClassInfo(), 0),
       ProvidesClassAttribute(IRESTPlugin::IID, TScriptingRESTPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TNotificationScriptConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TScriptDatabaseConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TNotificationScriptsConfigPageForm::FormClassInfo(),
                             110)});
  return info;
}

// The runners exist from construction on and are never replaced, so commands and Finalize can use
// them without a null check, unlike the background script list.
TScriptingModule::TScriptingModule(const Ref<IInstanceData>& iInstance)
    : TModule(iInstance), fRunners(std::make_shared<TScriptRunners>()) {}

TScriptingModule::~TScriptingModule() = default;

std::unique_ptr<TMessageQueue> TScriptingModule::CreateMessageQueue() {
  return std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
}

TCommandDeclarations TScriptingModule::Commands() {
  return {{QStringLiteral("RUNSCRIPT <file>"), QStringLiteral("Runs a script file to its end")},
          {QStringLiteral("STOPSCRIPT <file>"),
           QStringLiteral("Stops the scripts run from that file (ALL: every script RUNSCRIPT started)")}};
}

void TScriptingModule::Initialize() {
  TModule::Initialize();
  // Without a remote controller no commands reach the module, but the background scripts are still
  // set up.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
    MessageQueue()->BeginObserve(controller.Get());
    controller->DeclareCommands(QStringLiteral("Scripts"), Commands());
  }
  // Created even when there is no configuration, so that after Initialize callers get an empty
  // list rather than null.
  fNotificationScripts = MakeRef<TNotificationScriptList>(Instance(), false);
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    fNotificationScripts->SetConfig(
        config->ReadMultiSectionValues(QStringLiteral("scripting"), QStringLiteral("NotificationScript")));
}

void TScriptingModule::Finalize() {
  // The check covers a Finalize without a completed Initialize, when the list was never made.
  // Background scripts go first, then the scripts run by command are stopped and waited for.
  if (fNotificationScripts) fNotificationScripts->Clear();
  const QStringList stillRunning = fRunners->StopAll(kScriptsEndWait);
  // Scripts that did not end within the wait are only named in the log; the shutdown goes on
  // without them.
  if (!stillRunning.isEmpty())
    LogScriptingModule(Instance(), lcError,
                       FormatText(Translate("Scripts still running at the end: %s"),
                                  {stillRunning.join(QStringLiteral(", "))}));
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    MessageQueue()->EndObserve(controller.Get());
  TModule::Finalize();
}

Ref<INotificationScriptList> TScriptingModule::GetNotificationScripts() {
  // Hands out the module's own list, so changes made by the caller, such as the configuration
  // page, act on the live scripts. Null until Initialize has run.
  return fNotificationScripts;
}

void TScriptingModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // The controller's other messages are ignored; for "EXECUTE" the first data item is the command
  // text.
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE")) return;
  const QString command = iMessage->GetData(0).toString();
  Ref<IStrings> match;
  // Everything after the first white space is the file name, so "RUNSCRIPT my file.pas" gives "my
  // file.pas" without quotes. A command without an argument separator matches neither pattern and
  // does nothing.
  if (RegExprMatchToStrings(QStringLiteral("^RUNSCRIPT\\s(.*)"), command, match))
    StartScriptCommand(match->GetItem(1));
  else if (RegExprMatchToStrings(QStringLiteral("^STOPSCRIPT\\s(.*)"), command, match))
    StopScriptCommand(match->GetItem(1));
}

// Registers the run under the resolved name, while the worker passes the name as given and
// RunScript resolves it again. The worker holds copies of all it needs, since this method does not
// wait for it.
void TScriptingModule::StartScriptCommand(const QString& iFilename) {
  // The worker counts its reference to the module: a script that outlives the module's end (see
  // Finalize) still finds it.
  const bool started = fRunners->Start(
      ResolveScriptFilename(iFilename),
      [module = Ref<IScriptingModule>(this), instance = Instance(), iFilename] {
        try {
          // Nobody waits for the worker's result, so a script's failure has to be caught and
          // logged here to be noticed.
          module->RunScript(iFilename, {}, nullptr);
        } catch (const std::exception& error) {
          // An Exception carries its message as a QString; for other standard exceptions the text
          // of what() is read as UTF-8.
          const auto* exception = dynamic_cast<const Exception*>(&error);
          const QString text = exception ? exception->Message() : QString::fromUtf8(error.what());
          LogScriptingModule(instance, lcError,
                             FormatText(Translate("Error running script %s: %s"), {iFilename, text}));
        }
      });
  if (!started)
    LogScriptingModule(
        Instance(), lcError,
        FormatText(Translate("Cannot run script %s: too many scripts are running already"), {iFilename}));
}

void TScriptingModule::StopScriptCommand(const QString& iFilename) {
  // The word is compared exactly, so "all" in small letters counts as a file name. For every
  // script, an empty name is passed to Stop.
  const bool all = iFilename == QLatin1String("ALL");
  // Resolved just as at the start, so a script started by its relative name can also be stopped by
  // its full path.
  const QStringList stopped = fRunners->Stop(all ? QString() : ResolveScriptFilename(iFilename));
  for (const QString& filename : stopped)
    LogScriptingModule(Instance(), lcInfo, FormatText(Translate("Stopped script %s"), {filename}));
  // Tells the sender of a mistyped name, or of a command that came too late, that nothing was
  // stopped.
  if (stopped.isEmpty())
    LogScriptingModule(Instance(), lcWarning,
                       all ? Translate("STOPSCRIPT: no script is running")
                           : FormatText(Translate("STOPSCRIPT: script %s is not running"), {iFilename}));
}

// With "/srv/scripts" as the default folder, "jingle.pas" becomes "/srv/scripts/jingle.pas", while
// an absolute name skips that step. Without a configured folder a relative name stays relative.
// This also runs on the scripts' workers, through RunScript, so it must not change the module's
// state.
QString TScriptingModule::ResolveScriptFilename(const QString& iFilename) {
  QString filename = ToNativePath(iFilename);
  if (QDir::isRelativePath(filename)) {
    const Ref<IConfiguration> config = Instance()->GetConfig();
    const QString folder = config ? GetDefaultDirectory(*config, ddRunScript, {}) : QString();
    if (!folder.isEmpty()) filename = QDir(ToNativePath(folder)).absoluteFilePath(filename);
  }
  // Done last, on the completed path, so that a name typed in different case can still find its
  // file.
  return ResolveFileNameIgnoringCase(filename);
}

void TScriptingModule::RunScript(const QString& iFilename, const QString&,
                                 const Ref<IInterface>& iCurrentPlaylist) {
  const QString filename = ResolveScriptFilename(iFilename);
  TTrevalonScript script(Instance(), iCurrentPlaylist);
  // Declared after the script, so it is destroyed before it, also when an exception is thrown: the
  // register never keeps an engine that is already gone. Registering before loading lets a stop
  // request find the script while it is still being loaded or compiled.
  const TScriptRunners::TRegistration registration(*fRunners, filename, script.Engine());
  script.SetScriptFilename(filename);
  // Loading, compiling and executing build on each other; an exception in one skips the rest and
  // goes to the caller.
  script.LoadFromFile(filename);
  script.Compile();
  script.Execute();
}
