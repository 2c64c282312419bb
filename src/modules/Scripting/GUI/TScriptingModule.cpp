#include "modules/Scripting/GUI/TScriptingModule.h"

#include "modules/Scripting/GUI/TNotificationScriptConfigForm.h"
#include "modules/Scripting/GUI/TNotificationScriptsConfigPageForm.h"
#include "modules/Scripting/TNotificationScript.h"
#include "modules/Scripting/TNotificationScriptList.h"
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

#include <QDir>

const TInstanceObjectClass& TScriptingModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TScriptingModule, TModule>(
      QStringLiteral("TScriptingModule"),
      {ClassIDAttribute(QStringLiteral("Scripting")), ClassDescriptionAttribute(QStringLiteral("Scripting")),
       ProvidesClassAttribute(INotificationScript::IID, TNotificationScript::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TNotificationScriptConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TNotificationScriptsConfigPageForm::FormClassInfo(),
                             110)});
  return info;
}

TScriptingModule::TScriptingModule(const Ref<IInstanceData>& iInstance) : TModule(iInstance) {}

TScriptingModule::~TScriptingModule() = default;

std::unique_ptr<TMessageQueue> TScriptingModule::CreateMessageQueue() {
  return std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
}

void TScriptingModule::Initialize() {
  TModule::Initialize();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    MessageQueue()->BeginObserve(controller.Get());
  fNotificationScripts = MakeRef<TNotificationScriptList>(Instance(), false);
  if (const Ref<IConfiguration> config = Instance()->GetConfig())
    fNotificationScripts->SetConfig(
        config->ReadMultiSectionValues(QStringLiteral("scripting"), QStringLiteral("NotificationScript")));
}

void TScriptingModule::Finalize() {
  if (fNotificationScripts) fNotificationScripts->Clear();
  {
    std::unique_lock<std::mutex> lock(fRunningLock);
    fStopping = true;
    for (TScriptEngine* engine : fRunning) engine->RequestStop();
    fRunningEnded.wait(lock, [this] { return fRunning.empty() && fCommandsRunning == 0; });
  }
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    MessageQueue()->EndObserve(controller.Get());
  TModule::Finalize();
}

Ref<INotificationScriptList> TScriptingModule::GetNotificationScripts() {
  return fNotificationScripts;
}

void TScriptingModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE")) return;
  Ref<IStrings> match;
  if (!RegExprMatchToStrings(QStringLiteral("^RUNSCRIPT\\s(.*)"), iMessage->GetData(0).toString(), match))
    return;
  const QString filename = match->GetItem(1);
  {
    std::lock_guard<std::mutex> lock(fRunningLock);
    ++fCommandsRunning;
  }
  struct TCommandEnd {
    TScriptingModule& Module;
    ~TCommandEnd() {
      std::lock_guard<std::mutex> lock(Module.fRunningLock);
      --Module.fCommandsRunning;
      Module.fRunningEnded.notify_all();
    }
  } commandEnd{*this};
  try {
    RunScript(filename, {}, nullptr);
  } catch (const std::exception& error) {
    const auto* exception = dynamic_cast<const Exception*>(&error);
    const QString text = exception ? exception->Message() : QString::fromUtf8(error.what());
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Error running script %s: %s"), {filename, text}),
                        false);
  }
}

void TScriptingModule::RunScript(const QString& iFilename, const QString&,
                                 const Ref<IInterface>& iCurrentPlaylist) {
  QString filename = ToNativePath(iFilename);
  if (QDir::isRelativePath(filename)) {
    const Ref<IConfiguration> config = Instance()->GetConfig();
    const QString folder = config ? GetDefaultDirectory(*config, ddRunScript, {}) : QString();
    if (!folder.isEmpty()) filename = QDir(ToNativePath(folder)).absoluteFilePath(filename);
  }
  filename = ResolveFileNameIgnoringCase(filename);
  TTrevalonScript script(Instance(), iCurrentPlaylist);
  TScriptEngine* engine = &script.Engine();
  {
    std::lock_guard<std::mutex> lock(fRunningLock);
    fRunning.insert(engine);
    if (fStopping) engine->RequestStop();
  }
  struct TUnregister {
    TScriptingModule& Module;
    TScriptEngine* Engine;
    ~TUnregister() {
      std::lock_guard<std::mutex> lock(Module.fRunningLock);
      Module.fRunning.erase(Engine);
      Module.fRunningEnded.notify_all();
    }
  } unregister{*this, engine};
  script.SetScriptFilename(filename);
  script.LoadFromFile(filename);
  script.Compile();
  script.Execute();
}
