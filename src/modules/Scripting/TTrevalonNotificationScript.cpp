/*
 * Connects a background script with its notification plug-ins. The constructor creates the
 * plug-ins and gathers their subscriptions, the compile hook lets each declare its functions, and
 * Compile tells them when the script is ready. All three steps go through the plug-ins in the same
 * order, the core one first.
 */
#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "modules/Scripting/TCoreNotificationScriptPlugin.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

TTrevalonNotificationScript::TTrevalonNotificationScript(const Ref<IInstanceData>& iInstance,
                                                         TMessageHandle iMessageHandle)
    : TTrevalonScript(iInstance, nullptr), fMessageHandle(iMessageHandle) {
  const Ref<IFactory> factory = iInstance ? iInstance->GetFactory() : nullptr;
  // Without a factory there are no plug-ins and SubscribedMessages stays null.
  if (!factory) return;
  fSubscribedMessages = factory->CreateStrings();
  // The core plug-in always comes first, whatever the priorities of the modules' plug-ins.
  auto core = MakeRef<TCoreNotificationScriptPlugin>(iInstance, fMessageHandle);
  fNotificationScriptPlugins.push_back(core);
  core->SubscribeToMessages(fSubscribedMessages);
  for (const Ref<IFactoryClass>& pluginClass : factory->GetClasses(INotificationScriptPlugin::IID)) {
    auto plugin = Supports<INotificationScriptPlugin>(pluginClass->CreateInstance(iInstance));
    // A class whose object lacks the interface is left out.
    if (!plugin) continue;
    fNotificationScriptPlugins.push_back(plugin);
    plugin->SubscribeToMessages(fSubscribedMessages);
  }
}

TTrevalonNotificationScript::~TTrevalonNotificationScript() = default;

void TTrevalonNotificationScript::Compile() {
  // An error raised here skips AfterCompile, so plug-ins never look up procedures in a script that
  // failed to compile.
  TTrevalonScript::Compile();
  for (const Ref<INotificationScriptPlugin>& plugin : fNotificationScriptPlugins)
    plugin->AfterCompile(Ref<IScript>(this));
}

void TTrevalonNotificationScript::DoCompileHookEnd(TScriptDeclarations&) {
  for (const Ref<INotificationScriptPlugin>& plugin : fNotificationScriptPlugins)
    plugin->OnCompile(Ref<IScript>(this));
}

void TTrevalonNotificationScript::SetEventBudget(int iMilliseconds) {
  fEventBudget = iMilliseconds;
  const Ref<ILogger> logger = Instance() ? Instance()->GetLogger() : nullptr;
  Engine().SetCallBudget(
      iMilliseconds, [logger, file = ScriptFilename(), iMilliseconds](const QString& iRoutine) {
        if (logger)
          logger->SystemLog(lcError,
                            FormatText(Translate("Script %s stopped: event %s ran longer than %d ms"),
                                       {file, iRoutine, iMilliseconds}),
                            false);
      });
}
